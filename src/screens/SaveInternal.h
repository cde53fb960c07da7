// What the save unit's files share: the save folder's files, the slot bookkeeping and the
// thumbnail. Internal to src/screens/Save*.cpp and the save tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/SaveFormat.h"

std::string SystemSavePath();
// "saveNN.sav" with at least two digits.
std::string SlotSavePath(int slot);

// "tolv: problem: path" on stderr, once a run (from the opening of the save folder) for each.
void ReportSaveProblem(const std::string& problem, const std::string& path);
// A save that could not be written, moved or deleted, with the reason when there is one; said
// as above, and only while the save folder is not known to be unwritable, which the start has
// said once already.
void ReportSaveWriteProblem(const std::string& problem, const std::string& path, const std::string& reason);

// The settings of the latest save (its slot, kept within 0 to 200, and its page), read from
// the settings file the first time only; the slot's is written through here so that the two
// stay the same.
int ReadLatestSaveSetting();
int ReadLatestSavePageSetting();
void WriteLatestSaveSetting(int slot);
// The next read goes to the settings file again: a start may have chosen other folders.
void ForgetLatestSaveSettings();

// What SaveGame does before a slot is written: false when the play-through may not be saved
// now; else the system save was written, `*systemSaved` telling whether it could be.
bool StartSave(int slot, bool* systemSaved);
// The slot file of a save of the play-through made now, and its date line; false, said, when
// it cannot be made.
bool MakeSlotSave(int slot, std::vector<uint8_t>* bytes, std::string* dateLine);
// The bookkeeping of a slot file just written.
void MarkSlotSaved(int slot, const std::string& dateLine);

// Slots per page from the game definition; a page count of 0 means 10 and is stored back.
void DeriveSlotLayout();
// The thumbnail's size in bytes, 0 when the saves hold none; -1 when the game definition's
// size is not one.
int64_t ThumbnailByteCount();
// The thumbnail of a save made now, from the first source that applies.
std::vector<uint8_t> MakeSlotThumbnail(int width, int height);

// Writes the system save; merge ORs the flag areas into those of the old file. Skipped for
// the rest of the run once a system save was found that could not be read: it may hold the
// player's flags and settings, and a fresh file would take its place.
bool WriteSystemSave(bool merge);
void LoadSystemSave();
// 0 loaded; 1 when the slot is empty or its file was refused.
int LoadSlot(int slot);
// What a save in the slot is to the player ("the quick save", "the save in slot 4"), as a
// failure names it.
std::string SaveKind(int slot);
// The first slot of a page counted from 1.
int FirstSlotOfPage(int page);
// The auto-save or the quick-save page (counted from 1), where only the rotations save.
bool IsRotationPage(int page);
// Removes a slot file for good; false, reported, when it is still there.
bool DeleteSaveFile(const std::string& path);
// Every name the save unit writes in the save folder (a damaged system save's copy is made
// under a temporary name of the system save's).
std::vector<std::string> SaveFileNames();
