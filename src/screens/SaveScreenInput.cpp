// The save and load screen's pointer: hover, presses, the slot operations (save, load,
// delete, copy, move) and the confirmation panel's yes.
#include <vector>

#include "core/ConfirmTexts.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/InputState.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "scene/FrameChange.h"
#include "scene/GraphTransition.h"
#include "scene/Sound.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "screens/SaveScreenState.h"
#include "screens/System.h"

namespace {

constexpr int kCloseTransition = 1;
// Sound numbers handed to PlaySystemSound: confirm for a direct save and a finished copy or move,
// cancel for a refused load or a dropped sub-mode, and hover when the pointer reaches a new
// control.
constexpr int kSoundConfirm = 1;
constexpr int kSoundCancel = 2;
constexpr int kSoundHover = 4;
// The arrows remember a page for saving only among the first eight.
constexpr int kArrowSavePageLimit = 8;

// Slots are numbered from 1, so slot 1 is gSlotExists[0]; the slot must lie between 1 and the slot
// capacity.
bool Exists(int slot) {
    return gSlotExists[slot - 1] != 0;
}

// gSaveScreenHover holds one number for every control: page tabs as 1 up to the page capacity,
// buttons from kButtonDelete to kButtonLoadMode, and slots from kHoverFirstSlot. This returns 0
// unless the hover is one of the shown page's slots. For example, kHoverFirstSlot + 2 gives
// SlotOfIndex(2).
int HoveredSlot() {
    const int index = gSaveScreenHover - kHoverFirstSlot;
    return index >= 0 && index < SlotsOnPage() ? SlotOfIndex(index) : 0;
}

// The thumbnail is reloaded only when the slot changes, so resting the pointer on one slot loads
// its thumbnail once.
void ShowPreview(int slot) {
    if (gSaveScreen.previewSlot == slot) return;
    LoadSlotThumbnail(slot);
    gSaveScreen.previewSlot = slot;
}

int SlotUnderPointer(int x, int y) {
    for (int i = 0; i < SlotsOnPage(); ++i) {
        if (!SaveSlotRect(i).Contains(x, y)) continue;
        // The preview changes before the load-mode check, so an empty slot still shows its
        // thumbnail while it cannot be hovered.
        ShowPreview(SlotOfIndex(i));
        const bool targetChoice =
            gSaveScreenSubMode == kSubModeCopyTarget || gSaveScreenSubMode == kSubModeMoveTarget;
        // In load mode an empty slot cannot be pressed, but while a copy or move target is being
        // chosen an empty slot is a valid target.
        if (gSaveScreenMode == kLoadMode && !Exists(SlotOfIndex(i)) && !targetChoice) return 0;
        return kHoverFirstSlot + i;
    }
    return 0;
}

// A button hidden here can never become the hover, and HandleSaveScreenClick only presses the
// hover, so a hidden button cannot be pressed. Both page arrows follow the previous-page setting.
bool ButtonShown(int button) {
    switch (button) {
    case kButtonPreviousPage:
    case kButtonNextPage:
        return gGameConfig[kCfgPreviousPageButton] > 0;
    case kButtonCopy:
        return gGameConfig[kCfgCopyButton] > 0;
    case kButtonMove:
        return gGameConfig[kCfgMoveButton] > 0;
    case kButtonSaveMode:
        return gGameConfig[kCfgSaveModeButton] > 0 && gVarS[SaveControl] == 0;
    case kButtonLoadMode:
        return gGameConfig[kCfgLoadModeButton] > 0;
    default:
        return true;
    }
}

void RememberPage(int page, bool forSaving) {
    // The load page is always remembered; the save page is remembered only when forSaving is true.
    gRememberedLoadPage = page;
    if (forSaving) gRememberedSavePage = page;
}

void TurnPage(int step) {
    const int pages = SavePageCount();
    // Adding the page count before the modulo keeps the result non-negative. With 10 pages, page 0
    // and step -1 give (0 - 1 + 10) % 10 = 9.
    const int page = (gSavePage + step + pages) % pages;
    ShowSavePage(page);
    RememberPage(page, page < kArrowSavePageLimit);
}

void SwitchMode(int mode) {
    // Any pending delete, copy or move is dropped even when the mode does not change. On a real
    // change the parts are reloaded and the page is listed again, because RenderSlotImage picks
    // the slot text colour by mode.
    gSaveScreenSubMode = kSubModeNone;
    if (gSaveScreenMode == mode) return;
    gSaveScreenMode = mode;
    LoadSaveScreenParts(mode, false);
    ShowSavePage(gSavePage);
}

// The page index of a slot shown now, -1 when it is on another page.
int IndexOnPage(int slot) {
    // For example, with 10 slots per page, slot 25 on page 2 gives 25 - 1 - 20 = 4.
    const int index = slot - 1 - gSavePage * gSlotsPerPage;
    return index >= 0 && index < SlotsOnPage() ? index : -1;
}

void SaveIntoSlot(int slot) {
    // A non-zero result from SaveGame leaves the damaged flag and the slot picture untouched.
    if (SaveGame(slot) != 0) return;
    gSaveScreen.damaged[slot - 1] = false;
    const int index = IndexOnPage(slot);
    if (index >= 0) RenderSlotImage(index);
    MarkFrameChanged();
}

// The source's bytes are written whole to a temporary file and renamed over the target, so
// the target is never gone before its new contents are in place.
void CopySlot(int from, int to) {
    std::vector<uint8_t> bytes;
    std::string problem = "no thumbnail size in the game definition";
    const std::string source = SlotSavePath(from);
    const std::string target = SlotSavePath(to);
    // A negative thumbnail size marks the read as refused and keeps the preset problem text.
    // Otherwise the file must be exactly kSlotFixedSize plus the thumbnail bytes.
    const int64_t thumbnailBytes = ThumbnailByteCount();
    const int64_t size = kSlotFixedSize + thumbnailBytes;
    const FileRead read = thumbnailBytes < 0
                              ? FileRead::kRefused
                              : ReadRegularFile(source, size_t(size), ExactSize(size), &bytes, &problem);
    if (read == FileRead::kMissing) problem = "no such file";
    if (read != FileRead::kRead) {
        ReportSaveProblem("the save could not be copied (" + problem + ")", source);
    } else if (const FileResult written = WriteFileAtomically(target, bytes.data(), bytes.size()); !written) {
        ReportSaveWriteProblem("the save could not be copied", target, written.Reason());
    }
}

void MoveSlot(int from, int to) {
    const std::string source = SlotSavePath(from);
    const std::string target = SlotSavePath(to);
    // If the target already holds a save, the two files are exchanged, so neither save is lost.
    const bool swap = Exists(to);
    const FileResult moved =
        swap ? ExchangeFilesKeepingLinks(source, target) : MoveFileKeepingLinks(source, target);
    if (!moved) {
        // An unfinished result is reported under the name that moved.Name() gives, so the partly
        // moved file can be found.
        ReportSaveWriteProblem(moved.IsUnfinished() ? "the save is moved only in part"
                                                    : "the save could not be moved",
                               moved.Name(), moved.Reason());
        return;
    }
    // The mark follows the latest save's file, also when a swap moved it the other way.
    if (gLatestSave == from) {
        gLatestSave = to;
    } else if (gLatestSave == to) {
        gLatestSave = from;
    }
    WriteLatestSaveSetting(gLatestSave);
}

void DeleteSlot(int slot) {
    // If the file cannot be deleted, the slot keeps its listing, its picture and the latest-save
    // mark.
    if (!DeleteSaveFile(SlotSavePath(slot))) return;
    gSlotExists[slot - 1] = 0;
    gSlotHeaderTexts[slot - 1].clear();
    gSaveScreen.damaged[slot - 1] = false;
    const int index = IndexOnPage(slot);
    if (index >= 0) RenderSlotImage(index);
    if (gLatestSave == slot) {
        gLatestSave = 0;
        WriteLatestSaveSetting(0);
    }
    MarkFrameChanged();
}

void PressSlotToSaveOrLoad(int slot) {
    if (gSaveScreenMode == kLoadMode) {
        // A file the load would refuse is not offered.
        if (gSaveScreen.damaged[slot - 1]) {
            PlaySystemSound(kSoundCancel);
            return;
        }
        OpenConfirmPanel(gConfirmTexts[kConfirmLoadText], kLoadPanel);
    } else if (IsRotationPage(gSavePage + 1)) {
        OpenConfirmPanel(gConfirmTexts[kConfirmCantSaveText], kOneButtonNoticePanel);
    } else if (Exists(slot)) {
        OpenConfirmPanel(gConfirmTexts[kConfirmOverwriteSaveText], kOverwriteSavePanel);
    } else {
        PlaySystemSound(kSoundConfirm);
        SaveIntoSlot(slot);
    }
}

void PressSlotAsTarget(int slot) {
    // Onto itself: nothing, and the choice of a target goes on.
    if (slot == gCopySourceSlot) return;
    if (gSaveScreenSubMode == kSubModeCopyTarget) {
        if (Exists(slot)) {
            OpenConfirmPanel(gConfirmTexts[kConfirmOverwriteCopyText], kOverwriteCopyPanel);
            return;
        }
        // An occupied copy target goes through the overwrite panel, and ConfirmSaveScreenAction
        // then copies from gCopySourceSlot. A move never asks, because MoveSlot swaps the two
        // files.
        CopySlot(gCopySourceSlot, slot);
    } else {
        MoveSlot(gCopySourceSlot, slot);
    }
    PlaySystemSound(kSoundConfirm);
    gSaveScreenSubMode = kSubModeNone;
    // Copy and move do not update gSlotExists themselves, so the page is listed again to pick up
    // the new files.
    ShowSavePage(gSavePage);
}

void PressSlot(int slot) {
    switch (gSaveScreenSubMode) {
    case kSubModeNone:
        PressSlotToSaveOrLoad(slot);
        break;
    case kSubModeDelete:
        // Pressing an empty slot in delete mode does nothing and stays in delete mode. Pressing an
        // empty slot while choosing a source ends the sub-mode instead.
        if (Exists(slot)) OpenConfirmPanel(gConfirmTexts[kConfirmDeleteText], kDeleteSavePanel);
        break;
    case kSubModeCopySource:
    case kSubModeMoveSource:
        if (Exists(slot)) {
            gCopySourceSlot = slot;
            gSaveScreenSubMode =
                gSaveScreenSubMode == kSubModeCopySource ? kSubModeCopyTarget : kSubModeMoveTarget;
        } else {
            gSaveScreenSubMode = kSubModeNone;
        }
        break;
    default:
        // The remaining sub-modes are the copy and move target choices.
        PressSlotAsTarget(slot);
        break;
    }
    MarkFrameChanged();
}

void PressButton(int button) {
    switch (button) {
    // The delete, copy and move buttons only enter a sub-mode; the slot press that follows does
    // the work.
    case kButtonDelete:
        gSaveScreenSubMode = kSubModeDelete;
        break;
    case kButtonCopy:
        gSaveScreenSubMode = kSubModeCopySource;
        break;
    case kButtonMove:
        gSaveScreenSubMode = kSubModeMoveSource;
        break;
    case kButtonClose:
        CloseSaveLoadScreen();
        break;
    case kButtonPreviousPage:
        TurnPage(-1);
        break;
    case kButtonNextPage:
        TurnPage(1);
        break;
    case kButtonSaveMode:
        SwitchMode(kSaveMode);
        break;
    case kButtonLoadMode:
        SwitchMode(kLoadMode);
        break;
    default:
        break;
    }
    MarkFrameChanged();
}

} // namespace

void UpdateSaveScreenHover() {
    if (gOverlayMode != kSaveLoadOverlay) return;
    const int x = gMousePos[0];
    const int y = gMousePos[1];
    int hover = SlotUnderPointer(x, y);
    // The later loops overwrite the earlier result, so a button wins over a tab and a tab wins
    // over a slot. Tab hover values are tab + 1, which keeps 0 free for nothing hovered.
    for (int tab = 0; tab < SavePageCount(); ++tab)
        if (PageTabRect(tab).Contains(x, y)) hover = tab + 1;
    for (int button = kButtonDelete; button <= kButtonLoadMode; ++button)
        if (ButtonShown(button) && ButtonRect(button).Contains(x, y)) hover = button;
    if (hover == gSaveScreenHover) return;
    gSaveScreenHover = hover;
    if (hover != 0) PlaySystemSound(kSoundHover);
    MarkFrameChanged();
}

void HandleSaveScreenClick(int pressed) {
    if (gOverlayMode != kSaveLoadOverlay) return;
    if (pressed & kMouseRight) {
        // A right click first cancels a pending sub-mode; only a right click with no sub-mode
        // closes the screen.
        if (gSaveScreenSubMode != kSubModeNone) {
            PlaySystemSound(kSoundCancel);
            gSaveScreenSubMode = kSubModeNone;
            MarkFrameChanged();
            return;
        }
        CloseSaveLoadScreen();
        StartTransition(kCloseTransition);
        return;
    }
    if ((pressed & kMouseLeft) == 0) return;
    const int hover = gSaveScreenHover;
    // A tab's hover value is its 1-based page number, so it is given to IsRotationPage unchanged
    // and reduced by 1 to show the page.
    if (hover >= 1 && hover <= kSavePageCapacity) {
        ShowSavePage(hover - 1);
        RememberPage(hover - 1, !IsRotationPage(hover));
    } else if (hover >= kButtonDelete && hover <= kButtonLoadMode) {
        PressButton(hover);
    } else if (HoveredSlot() != 0) {
        PressSlot(HoveredSlot());
    }
}

void ConfirmSaveScreenAction() {
    // The confirmed action acts on the slot that is still hovered, the one whose press opened the
    // panel. If the pointer no longer rests on a slot, nothing happens.
    const int slot = HoveredSlot();
    if (gOverlayMode != kSaveLoadOverlay || slot == 0) return;
    gSaveScreenSubMode = kSubModeNone;
    switch (gConfirmPanelType) {
    case kOverwriteSavePanel:
        SaveIntoSlot(slot);
        break;
    case kDeleteSavePanel:
        DeleteSlot(slot);
        break;
    case kLoadPanel:
        // A file refused by the load leaves the game and the screen as they were.
        if (LoadGame(slot) == 0) CloseSaveLoadScreen();
        break;
    case kOverwriteCopyPanel:
        CopySlot(gCopySourceSlot, slot);
        ShowSavePage(gSavePage);
        break;
    // The one-button notice panel, like any other type, has nothing to confirm.
    default:
        break;
    }
    MarkFrameChanged();
}

void StepSaveLoadScreen() {
    // The marks of the target choices blink 8 frames on, 8 off.
    const bool blinking = gSaveScreenSubMode == kSubModeDelete || gSaveScreenSubMode >= kSubModeCopyTarget;
    if (blinking && (gFrameCount & 7) == 0) MarkFrameChanged();
}
