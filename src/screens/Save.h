// Save files and the save and load screen.
#pragma once

#include <string>

// The folder of the save files, a file-system path (UTF-8) in the player's data folder.
extern std::string gSaveDir;
// Makes gSaveDir that folder, creating it where it is missing. One line on stderr when it
// cannot be written; the saves that then fail to be written say nothing more.
void OpenSaveFolder(const std::string& utf8Path);

// Slots per page (columns x rows), from the game definition.
extern int gSlotsPerPage;
// The slot of the last save made on an ordinary page, 0 for none.
extern int gLatestSave;
// The page the save and load screen shows, from 0.
extern int gSavePage;
// Per slot 1 to 200 (index slot - 1): its header's date line, and whether its file exists.
extern std::string gSlotHeaderTexts[200];
extern int gSlotExists[200];
// 1 while LoadGame restores a slot.
extern int gLoadInProgress;
// The thumbnail preview: a soft image of the thumbnail size and its graph.
extern int gPreviewSoft;
extern int gPreviewGraph;

// The save unit's run state back to a program start's: no save folder, no latest save, page 0,
// nothing listed, the save and load screens' remembered pages the first, their pictures freed.
void ResetSaveState();

// 0 writes the system save only (its flag areas merged with the file's); 1 to 200 a slot
// save as well. 0 when saved, 1 when refused or not written (the old files stay as they were).
int SaveGame(int slot);
// Slot 0 reads the system save; 1 to 200 restore a play-through. 0 when loaded, 1 when
// nothing was (the slot is empty, or its file was refused before anything was touched).
int LoadGame(int slot);
// Writes the system save with the flag areas as they are in memory.
void SaveSystemData();
// NoSaveExists (S[24]) := 1 when no slot save exists, else 0.
void CheckAnySaveExists();
// 1 when the slot's thumbnail is now in the preview; else the preview is cleared (slot > 0).
int LoadSlotThumbnail(int slot);
// 0 when saved on the quick-save page (newest first, the ten newest kept), 1 when refused.
int QuickSave();
// Loads the newest quick save; nothing when there is none.
void QuickLoad();

// mode 1 save, 0 load; noTransition 1 opens the screen without its transition.
void OpenSaveLoadScreen(int mode, int noTransition);
void CloseSaveLoadScreen();
// The screen's pictures freed without a sound or a change of mode.
void FreeSaveScreenParts();
// The compositor's drawing of the screen while it is open.
void DrawSaveLoadScreen();
// The graph DrawSaveLoadScreen draws first, over the whole game area.
int SaveLoadScreenCover();
// Per frame while the screen is open: the blinking marks of the copy, move and delete modes.
void StepSaveLoadScreen();
void HandleSaveScreenClick(int pressed);
void UpdateSaveScreenHover();
// Makes the screen's graphs again from its pictures after every graph was thrown away.
void RecreateSaveScreenGraphs();
// The yes answer of the screen's questions (overwrite, delete, load, overwrite copy), by the
// type of the panel that asked (gConfirmPanelType).
void ConfirmSaveScreenAction();
