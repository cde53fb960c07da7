#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "scene/Makescr.h"
#include "scene/WindowMenu.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

namespace {

constexpr int kRotationLength = 10;

// The slot files of a rotation, the newest first.
std::vector<std::string> RotationSlotPaths(int first) {
    std::vector<std::string> paths;
    for (int slot = first; slot < first + kRotationLength; ++slot)
        paths.push_back(SlotSavePath(slot));
    return paths;
}

// The listing follows the files: each moved one slot on, and the newest is in the first.
void MarkRotated(int first, size_t end, const std::string& dateLine) {
    for (int slot = first + int(end); slot > first; --slot) {
        gSlotHeaderTexts[slot - 1] = gSlotHeaderTexts[slot - 2];
        gSlotExists[slot - 1] = 1;
    }
    MarkSlotSaved(first, dateLine);
}

// The newest save of a rotation is the page's first slot. The new save is written whole, beside
// where the first slot leads, before any older one moves: a save that cannot be made leaves
// every slot as it was, however often the player tries.
bool RotateAndSave(int page) {
    DeriveSlotLayout();
    const int first = FirstSlotOfPage(page);
    if (first < 1 || first + kRotationLength - 1 > kSaveSlotCapacity) return false;
    bool systemSaved = false;
    std::vector<uint8_t> bytes;
    std::string dateLine;
    if (!StartSave(first, &systemSaved) || !MakeSlotSave(first, &bytes, &dateLine)) return false;
    const std::vector<std::string> paths = RotationSlotPaths(first);
    const std::string notMade = SaveKind(first) + " was not made";
    AtomicFileWriter newest(paths[0]);
    if (!newest.Write(bytes.data(), bytes.size())) {
        ReportSaveWriteProblem(notMade, paths[0], newest.Result().Reason());
        return false;
    }
    const size_t end = RotationEnd(paths);
    const FileResult rotated = RotateFilesKeepingLinks(paths, &newest);
    if (!rotated) {
        ReportSaveWriteProblem(rotated.IsUnfinished() ? SaveKind(first) + " is made only in part" : notMade,
                               rotated.Name(), rotated.Reason());
        return false;
    }
    MarkRotated(first, end, dateLine);
    return true;
}

// Without its page a rotation has nowhere to save, and S or a choice does nothing at all: the
// author hears why here, once a run.
void ReportNoRotationPage(const std::string& kind, const std::string& field) {
    ReportSaveProblem(kind + " is not made, as the game definition gives it no page", field);
}

} // namespace

void AutoSaveAtChoice() {
    int page = gGameConfig[kCfgAutoSavePage];
    if (gVarS[PlayState] != kPlaying || gVarS[SaveControl] != 0) return;
    if (gJustLoaded != 0 || gLoadInProgress != 0) return;
    if (page <= 0) {
        ReportNoRotationPage("the auto-save", "cfg[181]");
        return;
    }
    RotateAndSave(page);
}

int QuickSave() {
    int page = gGameConfig[kCfgQuickSavePage];
    if (gVarS[SaveControl] != 0 || gVarS[PlayState] != kPlaying || gSaveDisabled != 0) return 1;
    if (page <= 0) {
        ReportNoRotationPage("the quick save", "cfg[182]");
        return 1;
    }
    return RotateAndSave(page) ? 0 : 1;
}

void QuickLoad() {
    int page = gGameConfig[kCfgQuickSavePage];
    // Without a quick-save page there is no quick save: slot 0 would be the system save.
    if (page <= 0) return;
    DeriveSlotLayout();
    // A kill in the middle of a rotation may leave the first slot empty: the newest quick save
    // is then the first one there.
    const int first = FirstSlotOfPage(page);
    for (int slot = first; slot < first + kRotationLength && slot <= kSaveSlotCapacity; ++slot) {
        if (IsNameInUse(SlotSavePath(slot))) {
            LoadGame(slot);
            return;
        }
    }
}

void CheckAnySaveExists() {
    int found = 0;
    for (int slot = 1; slot <= kSaveSlotCapacity && !found; ++slot)
        found = IsNameInUse(SlotSavePath(slot)) ? 1 : 0;
    gVarS[NoSaveExists] = found ? 0 : 1;
}
