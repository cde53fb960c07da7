// Engine archives ("QV" files): the record index of every archive family, the compiled-script
// loader with its unscrambling, and the music entries. The kit-format archives of voices,
// sound effects and PNG pictures are only located here; the kit reads them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Global.h"
#include "kit/format/ByteReader.h"

constexpr int kArchiveHeaderSize = 16;
constexpr int kScriptArchiveKeyLength = 19;

// Reads the index of every archive of the data folder. 1 when "qv_scr.qvx" is missing
// (nothing else is examined then), else 0; a damaged archive is reported and left empty, and
// a missing "qv_gra.qvx" is reported, as is a music archive that is missing (without Ogg
// music) or holds no track.
int OpenArchives();
// Forgets every archive read, as before the first OpenArchives.
void ResetArchives();
// Loads the compiled script `name` (any case) into script slot `slot` (0, 1 or 3). 1, with the
// slot unchanged, when no script archive has it or its entry is damaged (reported).
int LoadCompiledScript(const std::string& name, int slot);
// The lines of the definition list `name` (any case), read without touching a script slot,
// so that a CALL2 sub-script running in slot 1 goes on. 1 when no script archive has it or
// its entry is damaged (reported).
int LoadDefinitionLines(const std::string& name, std::vector<std::string>* lines);
// For the message of a start that cannot go on: what is damaged in "qv_scr.qvx", or in the
// entry of script `name`, naming the file; empty when it is missing or sound.
std::string DescribeScriptArchiveFault();
std::string DescribeScriptFault(const std::string& name);

// The record of `name` in one archive, ignoring case; the first record wins. -1 when absent.
int FindArchiveRecord(const ArchiveIndexTable& archive, const std::string& name);
// Searches a family from its last-numbered archive down: the archive's index, with its record
// in *record, or -1.
int FindArchiveInFamily(const ArchiveIndexTable* family, int count, const std::string& name, int* record);
// Reads the entry of one record exactly. False, reported, when the file is gone or no longer
// holds the entry.
bool ReadArchiveRecordBytes(const ArchiveIndexTable& archive, int record, std::vector<uint8_t>& bytes);

// How an index is told apart from other files: script archives need "QV", 'E' or 'N' and '0';
// picture archives "QV" and '1'; the music archive is taken as it is.
enum class ArchiveHeaderTest { kScripts, kPictures, kNone };
enum class ArchiveIndexResult { kRead, kNotThisKind, kDamaged };
// Parses the header and records held in `in` of a file of `fileSize` bytes into the lists of
// *table (left empty unless kRead). *problem says what is damaged.
ArchiveIndexResult ParseArchiveIndex(const ByteReader& in, uint64_t fileSize, ArchiveHeaderTest test,
                                     ArchiveIndexTable* table, std::string* problem);
// The same, reading the header and the records from an open file.
ArchiveIndexResult ReadArchiveIndex(FILE* file, ArchiveHeaderTest test, ArchiveIndexTable* table,
                                    std::string* problem);

// The key of the additive scrambling of script entries: the engine setting QV_SCRIPT_KEY when
// it holds 19 characters, else the key this engine is built with.
const std::string& GetScriptArchiveKey();
// Replaces the key for this process; an empty key goes back to the setting. False, and
// nothing changed, for any other length than 19.
bool SetScriptArchiveKey(const std::string& key);
// Entry bytes from offset 16 on: byte p loses key[p mod 19] (reading adds it back).
void ScrambleScriptEntry(std::vector<uint8_t>& entry);

// Writing archives (the packer and test fixtures).
enum class ArchiveFamily { kScripts, kScrambledScripts, kPictures, kMusic };
struct ArchiveSourceEntry {
    std::string name; // Shift-JIS, stored as given; lookups ignore case
    std::vector<uint8_t> bytes;
};
// The bytes of an archive, entries in the order given. Script entries must be compiled
// images: their line bases are the running sum of the images' source-line counts.
bool BuildArchiveBytes(ArchiveFamily family, const std::vector<ArchiveSourceEntry>& entries,
                       std::vector<uint8_t>* archive, std::string* problem);
// The same, written atomically.
bool WriteArchiveFile(const std::string& utf8Path, ArchiveFamily family,
                      const std::vector<ArchiveSourceEntry>& entries, std::string* problem);
