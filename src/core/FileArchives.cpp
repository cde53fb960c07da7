/*
 * Reads the index tables of the numbered archive families in the game's data folder (scripts,
 * pictures, music), notes the voice, effect and PNG archives that the kit serves, and reads
 * compiled scripts out of the script archives. OpenArchives fills the global tables through
 * OpenIndex, ExamineIndex, ReadArchiveIndex and ParseArchiveIndex. A later load finds a name with
 * FindArchiveInFamily, opens the archive again, and reads, unscrambles and parses the entry's
 * bytes. No file stays open between calls. The script key is read once from the engine settings
 * and kept until SetScriptArchiveKey replaces or clears it.
 */
#include "core/FileArchives.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Init.h"
#include "core/ScriptImage.h"
#include "core/ScriptReporter.h"
#include "kit/KitFiles.h"
#include "kit/Sjis.h"

namespace {

// A record is the name field followed by three 4-byte fields; 13 leaves at least one name byte,
// which the name's terminating zero needs.
constexpr int kArchiveMinRecordSize = 13;

// The key the archive tool scrambles with unless the engine setting names another.
const char kDefaultScriptArchiveKey[] = "Tolv-Quill-7c3e9a1b";
// sizeof counts the terminating zero, hence the + 1.
static_assert(sizeof kDefaultScriptArchiveKey == kScriptArchiveKeyLength + 1);

// Empty means not read yet; GetScriptArchiveKey fills it on first use.
std::string& CurrentScriptKey() {
    static std::string key;
    return key;
}

void Report(const std::string& text) {
    ReportScriptMessage(kRunTimeMessage, text);
}

// "qv_scr.qvx", then "qv_scr2.qvx", "qv_scr3.qvx" ...
std::string FamilyFileName(const std::string& base, int index) {
    // The second file is numbered 2, so no family file name ends in 1.
    return base + (index == 0 ? std::string() : std::to_string(index + 1)) + ".qvx";
}

// Leaves the file at its start, where the callers read from next.
bool FileSize(FILE* file, uint64_t* size) {
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    off_t end = ftello(file);
    if (end < 0) return false;
    *size = static_cast<uint64_t>(end);
    return fseeko(file, 0, SEEK_SET) == 0;
}

// kMissing: the file cannot be opened; kRead: its index parsed; kIgnored: the file is there but
// its index cannot be used.
enum class ArchiveOpening { kMissing, kRead, kIgnored };

const char* FamilyKind(ArchiveHeaderTest test) {
    switch (test) {
    case ArchiveHeaderTest::kScripts:
        return "a script archive";
    case ArchiveHeaderTest::kPictures:
        return "a picture archive";
    case ArchiveHeaderTest::kNone:
        break;
    }
    return "an archive";
}

// Reads the index of one archive file without keeping it; *problem says why it cannot be used.
ArchiveOpening ExamineIndex(const std::string& fileName, ArchiveHeaderTest test, ArchiveIndexTable* table,
                            std::string* problem) {
    *table = ArchiveIndexTable{};
    // The name is set even for a missing file, so DescribeScriptArchiveFault can still name it.
    table->fileName = fileName;
    FILE* file = OpenGameFileForReading(fileName);
    if (!file) return ArchiveOpening::kMissing;
    table->present = 1;
    ArchiveIndexResult result = ReadArchiveIndex(file, test, table, problem);
    std::fclose(file);
    // ParseArchiveIndex writes no problem text for a wrong header, so the text is made here.
    if (result == ArchiveIndexResult::kNotThisKind)
        *problem = std::string("its header is not that of ") + FamilyKind(test);
    // A damaged index and a wrong header both come out as kIgnored.
    return result == ArchiveIndexResult::kRead ? ArchiveOpening::kRead : ArchiveOpening::kIgnored;
}

// Opens one archive of a family into *table; a missing or damaged file leaves it empty.
ArchiveOpening OpenIndex(const std::string& fileName, ArchiveHeaderTest test, ArchiveIndexTable* table) {
    std::string problem;
    ArchiveOpening opening = ExamineIndex(fileName, test, table, &problem);
    // A missing file is not reported here; OpenArchives decides whether that matters.
    if (opening == ArchiveOpening::kIgnored) Report(fileName + ": " + problem + "; the archive is ignored");
    return opening;
}

// The music archive's header is never tested, so another archive in its place reads well:
// only its names, "M" and the track number, tell.
bool HoldsMusicTrack(const ArchiveIndexTable& table) {
    // "M01" and "M123" count; "M1" is too short and "MA1" has a non-digit.
    return std::any_of(table.names.begin(), table.names.end(), [](const std::string& name) {
        return name.size() >= 3 && name[0] == 'M' &&
               std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

// The key index counts from the entry's first byte, so byte 16 takes key character 16 and
// byte 19 takes character 0; the 16-byte header stays plain.
void UnscrambleScriptEntry(std::vector<uint8_t>& entry) {
    // The key is fetched on each call. Entry byte 20 takes key character 20 % 19 = 1. The addition
    // wraps modulo 256, which makes ScrambleScriptEntry's subtraction its exact inverse.
    const std::string& key = GetScriptArchiveKey();
    for (size_t p = kArchiveHeaderSize; p < entry.size(); ++p)
        entry[p] = static_cast<uint8_t>(entry[p] + static_cast<uint8_t>(key[p % kScriptArchiveKeyLength]));
}

// The compiled script `name` as the archives hold it, unscrambled and read; false with
// *problem naming the file, the entry and the damage (empty when no archive has it).
bool ReadCompiledScript(const std::string& name, CompiledScript* image, uint32_t* lineBase,
                        std::string* problem) {
    int entry = -1;
    // The family is searched from its last archive down, so a name in a later archive hides the
    // same name in an earlier one.
    int index = FindArchiveInFamily(gScriptArchives, kScriptArchiveCount, name, &entry);
    // Not found leaves *problem untouched, which callers read as the script being absent rather
    // than damaged.
    if (index < 0) return false;
    const ArchiveIndexTable& archive = gScriptArchives[index];
    const std::string what = archive.fileName + ": script " + archive.names[entry];
    std::vector<uint8_t> bytes;
    if (!ReadArchiveRecordBytes(archive, entry, bytes)) {
        *problem = what + " cannot be read";
        return false;
    }
    // Only scripts in a "QVE" archive are scrambled; "QVN" entries are read as they stand.
    if (archive.scrambled) UnscrambleScriptEntry(bytes);
    if (!ReadScriptImage(bytes.data(), bytes.size(), image, problem)) {
        *problem = what + ": " + *problem;
        return false;
    }
    *lineBase = archive.lineBases[entry];
    return true;
}

// As ReadCompiledScript, with the damage reported.
bool ReadReportedScript(const std::string& name, CompiledScript* image, uint32_t* lineBase) {
    std::string problem;
    if (ReadCompiledScript(name, image, lineBase, &problem)) return true;
    // An empty problem means no archive holds the script; the caller decides what that means.
    if (!problem.empty()) Report(problem);
    return false;
}

} // namespace

// The table is cleared first and the records are built in a local table that is moved in only at
// the end, so any failure leaves the table empty. Scripts need "QV", then 'E' or 'N', then '0';
// pictures need "QV" and '1' in byte 3 with byte 2 free; kNone tests nothing.
ArchiveIndexResult ParseArchiveIndex(const ByteReader& in, uint64_t fileSize, ArchiveHeaderTest test,
                                     ArchiveIndexTable* table, std::string* problem) {
    table->names.clear();
    table->offsets.clear();
    table->sizes.clear();
    table->lineBases.clear();
    table->firstRecord.clear();
    table->count = 0;
    table->scrambled = 0;

    const uint8_t* header = nullptr;
    // With a header test, a file too short for a header is simply not this kind and gets no
    // problem text.
    if (!in.Bytes(0, kArchiveHeaderSize, &header)) {
        if (test != ArchiveHeaderTest::kNone) return ArchiveIndexResult::kNotThisKind;
        *problem = "the file is shorter than an archive header";
        return ArchiveIndexResult::kDamaged;
    }
    bool letters = header[0] == 'Q' && header[1] == 'V';
    if (test == ArchiveHeaderTest::kScripts &&
        !(letters && (header[2] == 'E' || header[2] == 'N') && header[3] == '0'))
        return ArchiveIndexResult::kNotThisKind;
    if (test == ArchiveHeaderTest::kPictures && !(letters && header[3] == '1'))
        return ArchiveIndexResult::kNotThisKind;

    uint16_t recordSize = 0, recordCount = 0;
    // The return values are not checked: the header's 16 bytes are known to be there.
    in.U16(4, &recordSize);
    in.U16(6, &recordCount);
    if (recordSize < kArchiveMinRecordSize) {
        *problem = "record size " + std::to_string(recordSize) + " is below " +
                   std::to_string(kArchiveMinRecordSize);
        return ArchiveIndexResult::kDamaged;
    }
    // Widened first: 65535 records of 65535 bytes overflow 32 bits. Example: record size 20 and 3
    // records need 16 + 60 = 76 bytes in the file.
    uint64_t recordBytes = uint64_t{recordSize} * recordCount;
    if (!in.Has(kArchiveHeaderSize, recordBytes) || kArchiveHeaderSize + recordBytes > fileSize) {
        *problem = std::to_string(recordCount) + " records of " + std::to_string(recordSize) +
                   " bytes pass the end of the file";
        return ArchiveIndexResult::kDamaged;
    }

    ArchiveIndexTable read;
    const uint64_t nameWidth = recordSize - 12u;
    for (int j = 0; j < recordCount; ++j) {
        uint64_t at = kArchiveHeaderSize + uint64_t{recordSize} * j;
        const uint8_t* nameBytes = nullptr;
        uint32_t lineBase = 0, size = 0, offset = 0;
        // These reads lie within the record bytes that Has confirmed above, so their results are
        // not checked.
        in.Bytes(at, nameWidth, &nameBytes);
        in.U32(at + nameWidth, &lineBase);
        in.U32(at + nameWidth + 4, &size);
        in.U32(at + nameWidth + 8, &offset);
        // The name ends at its first zero byte; whatever follows it in the field is ignored.
        const void* nul = std::memchr(nameBytes, 0, nameWidth);
        if (!nul) {
            *problem = "the name of record " + std::to_string(j) + " has no end";
            return ArchiveIndexResult::kDamaged;
        }
        std::string name = SjisUpper(std::string(reinterpret_cast<const char*>(nameBytes),
                                                 static_cast<const uint8_t*>(nul) - nameBytes));
        // Summed in 64 bits, so two large 32-bit values cannot wrap round to a small end.
        if (uint64_t{offset} + size > fileSize) {
            *problem = "entry " + name + " passes the end of the file";
            return ArchiveIndexResult::kDamaged;
        }
        // emplace keeps an existing key, so for a duplicate name the lookup gives the first record
        // while names and offsets keep every record.
        read.firstRecord.emplace(name, j);
        read.names.push_back(std::move(name));
        read.offsets.push_back(offset);
        read.sizes.push_back(size);
        // Only script tables get line bases; picture and music tables leave lineBases empty.
        if (test == ArchiveHeaderTest::kScripts) read.lineBases.push_back(lineBase);
    }
    table->names = std::move(read.names);
    table->offsets = std::move(read.offsets);
    table->sizes = std::move(read.sizes);
    table->lineBases = std::move(read.lineBases);
    table->firstRecord = std::move(read.firstRecord);
    table->count = recordCount;
    table->scrambled = test == ArchiveHeaderTest::kScripts && header[2] == 'E';
    return ArchiveIndexResult::kRead;
}

// Reads the 16-byte header, then only as many record bytes as both the header and the file size
// allow. When the records are cut short, the buffer is shorter than the header promises and
// ParseArchiveIndex's length check reports the damage.
ArchiveIndexResult ReadArchiveIndex(FILE* file, ArchiveHeaderTest test, ArchiveIndexTable* table,
                                    std::string* problem) {
    uint64_t fileSize = 0;
    if (!FileSize(file, &fileSize)) {
        *problem = "the file cannot be read";
        return ArchiveIndexResult::kDamaged;
    }
    // Read no more than the header promises and the file holds: a wild record count must not
    // turn into a huge allocation.
    std::vector<uint8_t> bytes(std::min<uint64_t>(kArchiveHeaderSize, fileSize));
    // A failed header read empties the buffer, which ParseArchiveIndex treats as a file too short
    // for a header.
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    ByteReader header(bytes);
    uint16_t recordSize = 0, recordCount = 0;
    if (bytes.size() == kArchiveHeaderSize && header.U16(4, &recordSize) && header.U16(6, &recordCount)) {
        uint64_t wanted =
            std::min<uint64_t>(kArchiveHeaderSize + uint64_t{recordSize} * recordCount, fileSize);
        bytes.resize(wanted);
        // Zero when the header promises no records; that fread then reads nothing and succeeds.
        size_t more = bytes.size() - kArchiveHeaderSize;
        if (std::fread(bytes.data() + kArchiveHeaderSize, 1, more, file) != more) {
            *problem = "the records cannot be read";
            return ArchiveIndexResult::kDamaged;
        }
    }
    return ParseArchiveIndex(ByteReader(bytes), fileSize, test, table, problem);
}

int FindArchiveRecord(const ArchiveIndexTable& archive, const std::string& name) {
    // The name is passed through SjisUpper, as the stored names are, before the lookup; the first
    // record of a duplicated name wins.
    auto it = archive.firstRecord.find(SjisUpper(name));
    return it == archive.firstRecord.end() ? -1 : it->second;
}

int FindArchiveInFamily(const ArchiveIndexTable* family, int count, const std::string& name, int* record) {
    // When no archive holds the name and count is positive, *record is left at the last lookup's
    // -1.
    for (int i = count - 1; i >= 0; --i) {
        *record = FindArchiveRecord(family[i], name);
        if (*record >= 0) return i;
    }
    return -1;
}

// The archive is opened again and the entry is checked against the file's current size, since the
// file may have changed after its index was read. Failures are reported here, and bytes may
// already be resized when false comes back.
bool ReadArchiveRecordBytes(const ArchiveIndexTable& archive, int record, std::vector<uint8_t>& bytes) {
    const std::string what = archive.fileName + ": entry " + archive.names[record];
    FILE* file = OpenGameFileForReading(archive.fileName);
    if (!file) {
        Report(what + " cannot be read: the archive is gone");
        return false;
    }
    uint64_t fileSize = 0;
    uint64_t offset = archive.offsets[record], size = archive.sizes[record];
    bool ok = FileSize(file, &fileSize) && offset + size <= fileSize;
    if (ok) {
        bytes.resize(size);
        ok = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 &&
             std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    // One text covers every failure after the file opened, including a failed seek or read.
    if (!ok) Report(what + " passes the end of the file");
    return ok;
}

// Clears every table and flag, so a later OpenArchives starts from nothing.
void ResetArchives() {
    for (ArchiveIndexTable& t : gScriptArchives)
        t = ArchiveIndexTable{};
    for (ArchiveIndexTable& t : gGraphicArchives)
        t = ArchiveIndexTable{};
    gBgmArchive = ArchiveIndexTable{};
    gBgmFromBgmArchive = 0;
    for (int i = 0; i < kKitArchiveCount; ++i) {
        gVoiceArchivePresent[i] = 0;
        gPngArchivePresent[i] = 0;
        gVoiceFolders[i].clear();
        gSeFolders[i].clear();
        gPngFolders[i].clear();
    }
}

int OpenArchives() {
    // A data folder without its first script archive keeps nothing of the folder read before.
    ResetArchives();
    // Only a first script archive that cannot be opened ends the call with 1, and the tables after
    // it stay cleared. A damaged one is reported and ignored, and the call goes on.
    for (int i = 0; i < kScriptArchiveCount; ++i)
        if (OpenIndex(FamilyFileName("qv_scr", i), ArchiveHeaderTest::kScripts, &gScriptArchives[i]) ==
                ArchiveOpening::kMissing &&
            i == 0)
            return 1;
    for (int i = 0; i < kGraphicArchiveCount; ++i)
        if (OpenIndex(FamilyFileName("qv_gra", i), ArchiveHeaderTest::kPictures, &gGraphicArchives[i]) ==
                ArchiveOpening::kMissing &&
            i == 0)
            Report("qv_gra.qvx is missing; pictures come only from the PNG archives and folders");
    const ArchiveOpening music = OpenIndex("qv_bgm.qvx", ArchiveHeaderTest::kNone, &gBgmArchive);
    // Any music file that opens sets the flag, whether its index was read or ignored.
    if (music != ArchiveOpening::kMissing) gBgmFromBgmArchive = 1;
    // Ogg music wins over the music archive when both ship. A game without music is no fault:
    // a track it asks for and lacks is told by its own line.
    if (GameFileExists("qv_ogm.qvx")) {
        // With the Ogg archive present, the music archive's contents are not checked.
        gBgmFromBgmArchive = 0;
    } else if (music == ArchiveOpening::kRead && !HoldsMusicTrack(gBgmArchive)) {
        Report("qv_bgm.qvx holds no music track (M01, M02 ...): it is another kind of archive");
    }

    // A folder entry plus a file name is a path that the kit serves from that archive.
    auto folderOf = [](const std::string& fileName) {
        // Cuts the 4-character extension and adds a backslash: "qv_cv2.qvx" gives "qv_cv2\".
        return fileName.substr(0, fileName.size() - 4) + "\\";
    };
    for (int i = 0; i < kKitArchiveCount; ++i) {
        std::string voices = FamilyFileName("qv_cv", i), effects = FamilyFileName("qv_se", i),
                    pictures = FamilyFileName("qv_pg", i);
        // Presence is recorded for voices and PNG pictures only; the effect folders are set
        // whether or not their archive exists.
        gVoiceArchivePresent[i] = GameFileExists(voices);
        gPngArchivePresent[i] = GameFileExists(pictures);
        gVoiceFolders[i] = folderOf(voices);
        gSeFolders[i] = folderOf(effects);
        gPngFolders[i] = folderOf(pictures);
    }
    return 0;
}

// 1 for a slot outside the slots or a script that cannot be read; a script loaded into slot 0 also
// sets gScriptReadFlagBase to its archive line base.
int LoadCompiledScript(const std::string& name, int slot) {
    if (slot < 0 || slot >= kScriptSlotCount) return 1;
    CompiledScript image;
    uint32_t lineBase = 0;
    if (!ReadReportedScript(name, &image, &lineBase)) return 1;
    if (slot == 0) gScriptReadFlagBase = static_cast<int>(lineBase);
    StoreScriptImageInSlot(image, slot);
    return 0;
}

int LoadDefinitionLines(const std::string& name, std::vector<std::string>* lines) {
    CompiledScript image;
    uint32_t lineBase = 0;
    if (!ReadReportedScript(name, &image, &lineBase)) return 1;
    *lines = std::move(image.strings);
    return 0;
}

// Opens the first script archive afresh. The result is empty when the file is missing or its index
// reads well; only an ignored file is described, for example "qv_scr.qvx: its header is not that
// of a script archive".
std::string DescribeScriptArchiveFault() {
    ArchiveIndexTable table;
    std::string problem;
    if (ExamineIndex(FamilyFileName("qv_scr", 0), ArchiveHeaderTest::kScripts, &table, &problem) !=
        ArchiveOpening::kIgnored)
        return {};
    return table.fileName + ": " + problem;
}

// Repeats the read without reporting the parse damage itself. The result is empty both when the
// script reads well and when no archive holds it.
std::string DescribeScriptFault(const std::string& name) {
    CompiledScript image;
    uint32_t lineBase = 0;
    std::string problem;
    ReadCompiledScript(name, &image, &lineBase, &problem);
    return problem;
}

const std::string& GetScriptArchiveKey() {
    std::string& key = CurrentScriptKey();
    // An empty key means not read yet. A setting of the wrong length is reported and the built-in
    // key is used instead.
    if (key.empty()) {
        key = ReadEngineSettingText("QV_SCRIPT_KEY", kDefaultScriptArchiveKey);
        if (key.size() != kScriptArchiveKeyLength) {
            Report("QV_SCRIPT_KEY does not hold 19 characters; the built-in script key is used");
            key = kDefaultScriptArchiveKey;
        }
    }
    return key;
}

// An empty key is accepted and clears the kept key, so the next GetScriptArchiveKey reads the
// setting again; any other wrong length is refused and leaves the key as it was.
bool SetScriptArchiveKey(const std::string& key) {
    if (!key.empty() && key.size() != kScriptArchiveKeyLength) return false;
    CurrentScriptKey() = key;
    return true;
}

// The inverse of UnscrambleScriptEntry, with byte arithmetic modulo 256: 0x05 - 0x10 gives 0xF5,
// and adding 0x10 back gives 0x05.
void ScrambleScriptEntry(std::vector<uint8_t>& entry) {
    const std::string& key = GetScriptArchiveKey();
    for (size_t p = kArchiveHeaderSize; p < entry.size(); ++p)
        entry[p] = static_cast<uint8_t>(entry[p] - static_cast<uint8_t>(key[p % kScriptArchiveKeyLength]));
}
