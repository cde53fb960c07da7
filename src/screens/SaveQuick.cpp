#include <string>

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

// Moves first .. first + 9 one place later (dropping the oldest) so that first is free.
bool RotateTenSlots(int first) {
    int free = first + kRotationLength - 1;
    for (int slot = first; slot < first + kRotationLength; ++slot) {
        if (!SaveFileExists(SlotSavePath(slot))) {
            free = slot;
            break;
        }
    }
    // Each step replaces its target in one step, so the oldest save goes only when the next
    // older one takes its name, and a kill between two steps loses no other save. The folder is
    // synced once, with the last step, rather than after each. A player's link stays where it
    // is: the saves move through it.
    for (int slot = free; slot > first; --slot) {
        const std::string from = SlotSavePath(slot - 1), to = SlotSavePath(slot);
        std::string problem;
        if (!MoveFileKeepingLinks(from, to, slot - 1 == first, &problem)) {
            ReportSaveWriteProblem(SaveKind(first) + " was not made: a save could not be moved on", from,
                                   problem);
            return false;
        }
        gSlotHeaderTexts[slot - 1] = gSlotHeaderTexts[slot - 2];
        gSlotExists[slot - 1] = 1;
    }
    gSlotExists[first - 1] = 0;
    gSlotHeaderTexts[first - 1].clear();
    return true;
}

// The newest save of a rotation is the page's first slot.
bool RotateAndSave(int page) {
    DeriveSlotLayout();
    int first = FirstSlotOfPage(page);
    if (first < 1 || first + kRotationLength - 1 > kSaveSlotCapacity) return false;
    if (!RotateTenSlots(first)) return false;
    return SaveGame(first) == 0;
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
    // The rotation moves saves to later slots before it writes the first, so when a failed
    // write or a kill left the first empty, the newest quick save is the first one there.
    const int first = FirstSlotOfPage(page);
    for (int slot = first; slot < first + kRotationLength && slot <= kSaveSlotCapacity; ++slot) {
        if (SaveFileExists(SlotSavePath(slot))) {
            LoadGame(slot);
            return;
        }
    }
}

void CheckAnySaveExists() {
    int found = 0;
    for (int slot = 1; slot <= kSaveSlotCapacity && !found; ++slot)
        found = SaveFileExists(SlotSavePath(slot)) ? 1 : 0;
    gVarS[NoSaveExists] = found ? 0 : 1;
}
