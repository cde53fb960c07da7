#include <algorithm>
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
    for (size_t i = 0; i < file.size(); ++i) file[i] = merge ? file[i] | memory[i] : memory[i];
}

void MergeIntoMemory(uint8_t* memory, const std::vector<uint8_t>& file) {
    for (size_t i = 0; i < file.size(); ++i) memory[i] |= file[i];
}

void ApplyDefaultSettings() {
    TakeSettingDefaults();
    gVarG[SoundWhenInactive] = gGameConfig[kCfgDefaultSoundWhenInactive];
}

// The old file's fields, or a new file's zeros when there is none that reads whole.
SystemSave ReadOldSystemSave() {
    SystemSave save;
    std::vector<uint8_t> bytes;
    if (!ReadSaveFile(SystemSavePath(), &bytes) || bytes.size() < kSystemSaveSize) return save;
    ByteReader reader(bytes);
    Serializer in(reader);
    SerializeSystemSave(in, save);
    return save;
}

} // namespace

bool WriteSystemSave(bool merge) {
    SystemSave save = ReadOldSystemSave();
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
    if (gSaveFileWriter(SystemSavePath(), bytes.data(), bytes.size())) return true;
    ReportSaveProblem("the system save could not be written", SystemSavePath());
    return false;
}

void LoadSystemSave() {
    std::string path = SystemSavePath();
    std::vector<uint8_t> bytes;
    if (!ReadSaveFile(path, &bytes)) {
        ClearPlayerAreas();
        ApplyDefaultSettings();
        return;
    }
    SystemSave save;
    if (bytes.size() >= kSystemSaveSize) {
        ByteReader reader(bytes);
        Serializer in(reader);
        SerializeSystemSave(in, save);
    }
    if (bytes.size() < kSystemSaveSize || save.crc != SystemSaveCrc(bytes)) {
        // Kept aside for the player; the next save writes a sound file in its place.
        std::string kept = gSaveDir + "/save00.bad";
        ReportSaveProblem("the system save is damaged and was kept as save00.bad", path);
        RenameFileDurably(path, kept);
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
