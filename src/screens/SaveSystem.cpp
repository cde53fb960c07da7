#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/Global.h"
#include "core/Init.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "kit/format/Serializer.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

namespace {

// B30000..B39999 in the B array, which starts at B10000.
uint8_t* SystemBytes() {
    return gVarB + 20000;
}

void MergeOrAssign(std::vector<uint8_t>& file, const uint8_t* memory, bool merge) {
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = merge ? file[i] | memory[i] : memory[i];
}

void MergeIntoMemory(uint8_t* memory, const std::vector<uint8_t>& file) {
    for (size_t i = 0; i < file.size(); ++i)
        memory[i] |= file[i];
}

void ApplyDefaultSettings() {
    TakeSettingDefaults();
    gVarG[SoundWhenInactive] = gGameConfig[kCfgDefaultSoundWhenInactive];
}

// Set when the system save at start could not be read: it stays as the player left it.
bool gSystemSaveHeld = false;

void HoldSystemSave(const std::string& why) {
    if (gSystemSaveHeld) return;
    gSystemSaveHeld = true;
    ReportSaveProblem(
        "the system save cannot be read (" + why +
            "); it is left as it is and the game's flags and settings are not saved in this run",
        SystemSavePath());
}

// One byte past the format's size shows a file that is too long.
FileRead ReadSystemSaveBytes(std::vector<uint8_t>* bytes, std::string* problem) {
    if (!IsNameInUse(SystemSavePath())) return FileRead::kMissing;
    return ReadRegularFile(SystemSavePath(), kSystemSaveSize + 1, {}, bytes, problem);
}

// Whether the bytes are a system save as a game writes it, read into `save`. The checksum
// starts at 0 and is not complemented, so a file of zeros passes it: such a file was never
// written by a game, and taken as read it would set every setting to 0.
bool ParseSystemSave(const std::vector<uint8_t>& bytes, SystemSave* save) {
    if (bytes.size() != kSystemSaveSize) return false;
    ByteReader reader(bytes);
    Serializer in(reader);
    SerializeSystemSave(in, *save);
    const bool zeroed = std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
    return !zeroed && save->crc == SystemSaveCrc(bytes);
}

// The old file's fields, or a new file's zeros when there is none that reads whole: a damaged
// one that a player's link kept in place is not merged. False when a file is there that cannot
// be read.
bool ReadOldSystemSave(SystemSave* save) {
    std::vector<uint8_t> bytes;
    std::string problem;
    const FileRead read = ReadSystemSaveBytes(&bytes, &problem);
    if (read == FileRead::kRefused) {
        HoldSystemSave(problem);
        return false;
    }
    if (!ParseSystemSave(bytes, save)) *save = SystemSave{};
    return true;
}

// A damaged file goes to the first free name of save00.bad, save00-2.bad, ..., so that an
// earlier kept one is never replaced; a player's link stays, and the next save is written
// through it. When no name can be had the file stays where it is, unwritten.
void KeepDamagedSystemSave() {
    const std::string path = SystemSavePath();
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = n == 1 ? "save00.bad" : "save00-" + std::to_string(n) + ".bad";
        if (IsNameInUse(gSaveDir + "/" + name)) continue;
        const FileResult kept = KeepFileAsideDurably(path, gSaveDir + "/" + name);
        if (kept) {
            ReportSaveProblem("the system save is damaged and was kept as " + name, path);
            return;
        }
        HoldSystemSave("damaged, and it could not be kept aside: " + kept.Reason());
        return;
    }
    HoldSystemSave("damaged, and every name to keep it aside as is taken");
}

} // namespace

bool WriteSystemSave(bool merge) {
    // No save folder is known before the start found it: there is nothing to write to.
    if (gSaveDir.empty()) return false;
    if (gSystemSaveHeld) return true;
    SystemSave save;
    if (!ReadOldSystemSave(&save)) return false;
    MergeOrAssign(save.readFlags, gReadFlags, merge);
    MergeOrAssign(save.seenFlags, gSeenFlags, merge);
    MergeOrAssign(save.reservedFlags, gReservedFlags, merge);
    MergeOrAssign(save.flagE, gFlagE, merge);
    std::copy(gVarG, gVarG + 100, save.settings);
    save.systemBytes.assign(SystemBytes(), SystemBytes() + kSystemByteCount);

    std::vector<uint8_t> bytes;
    ByteWriter writer(&bytes);
    Serializer out(writer);
    SerializeSystemSave(out, save);
    if (!out.Ok() || !writer.PutU32(kSystemSaveCrcOffset, SystemSaveCrc(bytes))) return false;
    const FileResult written = WriteFileAtomically(SystemSavePath(), bytes.data(), bytes.size());
    if (!written)
        ReportSaveWriteProblem("the system save could not be written", SystemSavePath(), written.Reason());
    return bool(written);
}

void LoadSystemSave() {
    gSystemSaveHeld = false;
    std::vector<uint8_t> bytes;
    std::string problem;
    const FileRead read = ReadSystemSaveBytes(&bytes, &problem);
    if (read != FileRead::kRead) {
        if (read == FileRead::kRefused) HoldSystemSave(problem);
        ClearPlayerAreas();
        ApplyDefaultSettings();
        return;
    }
    SystemSave save;
    if (!ParseSystemSave(bytes, &save)) {
        KeepDamagedSystemSave();
        ClearPlayerAreas();
        std::memset(SystemBytes(), 0, kSystemByteCount);
        ApplyDefaultSettings();
        return;
    }
    MergeIntoMemory(gReadFlags, save.readFlags);
    MergeIntoMemory(gSeenFlags, save.seenFlags);
    MergeIntoMemory(gReservedFlags, save.reservedFlags);
    MergeIntoMemory(gFlagE, save.flagE);
    std::copy(save.settings, save.settings + 100, gVarG);
    std::copy(save.systemBytes.begin(), save.systemBytes.end(), SystemBytes());
}

void SaveSystemData() {
    WriteSystemSave(false);
}
