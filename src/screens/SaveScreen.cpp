// The save and load screen: opening and closing, its pictures and its geometry.
#include <algorithm>
#include <string>

#include "core/Global.h"
#include "core/Init.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphCache.h"
#include "scene/GraphTransition.h"
#include "scene/Makescr.h"
#include "scene/Mmx.h"
#include "scene/Movie.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/WindowMenu.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "screens/SaveScreenState.h"

int gSaveScreenMode = kLoadMode;
int gSaveScreenSubMode = kSubModeNone;
int gSaveScreenHover = 0;
int gRememberedSavePage = 0;
int gRememberedLoadPage = 0;
int gCopySourceSlot = 0;
SaveScreenParts gSaveScreen;

namespace {

constexpr int kOpenTransition = 2;

void FreePicture(SaveScreenPicture& picture) {
    DeleteGraphHandle(picture.graph);
    DeleteSoftImageHandle(picture.soft);
    picture = SaveScreenPicture{};
}

void MakeGraph(SaveScreenPicture& picture) {
    DeleteGraphHandle(picture.graph);
    picture.graph = picture.soft == -1 ? -1 : MakeGraphFromSoftImage(picture.soft);
}

// An opaque picture over a game area of opaque pixels, as composing it over the capture gives
// it: the blend's own rounding, alpha 255. A picture of the game area's size becomes it in its
// own bytes; a larger one is cut to the game area.
int ComposeOverOpaqueGameArea(int picture) {
    int width = 0, height = 0;
    GetSoftImageDimensions(picture, &width, &height);
    if (width == gScreenSize.width && height == gScreenSize.height) {
        AlphaBlendSoftImageOverColor(picture, picture, 0xFF000000u);
        return picture;
    }
    const int composed =
        CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, gScreenSize.width, gScreenSize.height);
    if (composed != -1) AlphaBlendSoftImageOverColor(composed, picture, 0xFF000000u);
    DeleteSoftImageHandle(picture);
    return composed;
}

// The picture over a copy of the captured game, so that its transparent parts show the game.
// An opaque picture that covers the game area hides the capture, so its composition is the
// same at every opening: the picture cache keeps it in place of the picture, which the screen
// never draws as it is.
int LoadOverCapture(const char* name) {
    if (gScreenCapture == -1) return LoadCachedScreenPicture(name);
    const std::string form =
        "over " + std::to_string(gScreenSize.width) + "x" + std::to_string(gScreenSize.height);
    const int kept = FindCachedScreenPictureMade(name, form);
    if (kept != -1) return kept;
    const int soft = LoadCachedScreenPicture(name);
    if (soft == -1) return -1;
    int width = 0, height = 0;
    GetSoftImageDimensions(soft, &width, &height);
    if (SoftImageIsOpaque(soft) && width >= gScreenSize.width && height >= gScreenSize.height) {
        ForgetCachedScreenPicture(name);
        return KeepCachedScreenPictureMade(name, form, ComposeOverOpaqueGameArea(soft));
    }
    int composed = DuplicateSoftImage(gScreenCapture, SoftImageFormat::ARGB8);
    if (composed == -1) return soft;
    AlphaBlendSoftImageClipped(composed, 0, 0, soft);
    DeleteSoftImageHandle(soft);
    return composed;
}

// The load mode's own slot frame when the game has one, else the save mode's.
int LoadFramePicture(int mode, const char* saveName, const char* loadName) {
    const int own = mode == kLoadMode ? LoadCachedScreenPicture(loadName) : -1;
    return own != -1 ? own : LoadCachedScreenPicture(saveName);
}

void LoadModePictures(int mode, bool overCapture) {
    const bool save = mode == kSaveMode;
    FreePicture(gSaveScreen.base);
    FreePicture(gSaveScreen.on);
    FreePicture(gSaveScreen.hover);
    const char* const baseName = save ? "sys_sv1" : "sys_ld1";
    const char* const onName = save ? "sys_sv2" : "sys_ld2";
    gSaveScreen.base.soft = overCapture ? LoadOverCapture(baseName) : LoadCachedScreenPicture(baseName);
    gSaveScreen.on.soft = overCapture ? LoadOverCapture(onName) : LoadCachedScreenPicture(onName);
    gSaveScreen.hover.soft = LoadCachedScreenPicture(save ? "sys_sv_on" : "sys_ld_on");
    gSaveScreen.hoverMissing = gSaveScreen.hover.soft == -1;
    for (SaveScreenPicture* picture : {&gSaveScreen.base, &gSaveScreen.on, &gSaveScreen.hover}) MakeGraph(*picture);
}

void CreatePreview() {
    DeleteGraphHandle(gPreviewGraph);
    DeleteSoftImageHandle(gPreviewSoft);
    gPreviewGraph = -1;
    gPreviewSoft = CreateSoftImageARGB8(gGameConfig[kCfgThumbnailWidth], gGameConfig[kCfgThumbnailHeight]);
    gSaveScreen.previewSlot = 0;
}

// A page from 0 that the screen can show; anything else is the first page.
int ShownPage(int page) {
    return page >= 0 && page < SavePageCount() ? page : 0;
}

void FreeSaveScreenParts() {
    for (SaveScreenPicture* picture : {&gSaveScreen.base, &gSaveScreen.on, &gSaveScreen.hover, &gSaveScreen.frame,
                                   &gSaveScreen.hoverFrame, &gSaveScreen.latest})
        FreePicture(*picture);
    for (SaveScreenPicture& slot : gSaveScreen.slots) FreePicture(slot);
    DeleteGraphHandle(gPreviewGraph);
    DeleteSoftImageHandle(gPreviewSoft);
    gPreviewGraph = -1;
    gPreviewSoft = -1;
    gSaveScreen.previewSlot = 0;
}

} // namespace

int SavePageCount() {
    return std::clamp(gGameConfig[kCfgSavePageCount], 1, kSavePageCapacity);
}

int SlotOfIndex(int index) {
    return gSavePage * gSlotsPerPage + index + 1;
}

int SlotsOnPage() {
    return std::clamp(kSaveSlotCapacity - gSavePage * gSlotsPerPage, 0, gSlotsPerPage);
}

ScreenRect SaveSlotRect(int index) {
    const int* c = gGameConfig;
    const int columns = std::max(1, c[kCfgSlotColumns]);
    const int rows = std::max(1, c[kCfgSlotRows]);
    const int column = c[kCfgSlotsByColumn] != 0 ? index / rows : index % columns;
    const int row = c[kCfgSlotsByColumn] != 0 ? index % rows : index / columns;
    return {c[kCfgFirstSlotX] + column * c[kCfgSlotPitchX], c[kCfgFirstSlotY] + row * c[kCfgSlotPitchY],
            c[kCfgSlotWidth], c[kCfgSlotHeight]};
}

ScreenRect PageTabRect(int tab) {
    const int* c = gGameConfig;
    return {c[kCfgFirstPageTabX] + tab * c[kCfgPageTabPitchX], c[kCfgFirstPageTabY] + tab * c[kCfgPageTabPitchY],
            c[kCfgPageTabWidth], c[kCfgPageTabHeight]};
}

ScreenRect ButtonRect(int button) {
    // The game definition lays the buttons out in this order, four corners each.
    static constexpr int kOrder[] = {kButtonClose, kButtonDelete,   kButtonCopy,     kButtonMove,
                                     kButtonPreviousPage, kButtonNextPage, kButtonSaveMode, kButtonLoadMode};
    const int at = static_cast<int>(std::find(std::begin(kOrder), std::end(kOrder), button) - std::begin(kOrder));
    if (at == static_cast<int>(std::size(kOrder))) return {0, 0, 0, 0};
    const int* corners = gGameConfig + kCfgSaveCloseDeleteButtons + at * 4;
    return {corners[0], corners[1], corners[2] - corners[0], corners[3] - corners[1]};
}

void LoadSaveScreenParts(int mode, bool overCapture) {
    LoadModePictures(mode, overCapture);
    FreePicture(gSaveScreen.frame);
    FreePicture(gSaveScreen.hoverFrame);
    gSaveScreen.frame.soft = LoadFramePicture(mode, "sys_sv3", "sys_ld3");
    gSaveScreen.hoverFrame.soft = LoadFramePicture(mode, "sys_sv4", "sys_ld4");
    MakeGraph(gSaveScreen.frame);
    MakeGraph(gSaveScreen.hoverFrame);
}

void RecreateSaveScreenGraphs() {
    if (gOverlayMode != kSaveLoadOverlay) return;
    for (SaveScreenPicture* picture : {&gSaveScreen.base, &gSaveScreen.on, &gSaveScreen.hover, &gSaveScreen.frame,
                                   &gSaveScreen.hoverFrame, &gSaveScreen.latest})
        MakeGraph(*picture);
    for (SaveScreenPicture& slot : gSaveScreen.slots) MakeGraph(slot);
    gPreviewGraph = gPreviewSoft == -1 ? -1 : MakeGraphFromSoftImage(gPreviewSoft);
}

void OpenSaveLoadScreen(int mode, int noTransition) {
    if (mode == kSaveMode && gVarS[SaveControl] != 0) return;
    if (gOverlayMode > kWindowHiddenOverlay || gJpgSequenceFps != 0) return;
    PlaySystemSound(5);
    CaptureGameScreen();
    RevealAllIfBusy();
    DeriveSlotLayout();
    gLatestSave = ReadGameSettingInRange("LATEST_SAVE", 0, 0, kSaveSlotCapacity);
    if (gRememberedSavePage == 0) gRememberedSavePage = gRememberedLoadPage = ReadGameSetting("LATEST_SAVE_PAGE", 0);
    gOverlayMode = kSaveLoadOverlay;
    SetSkipping(0);
    UpdateWindowMenuState(3);

    gSaveScreenMode = mode == kSaveMode ? kSaveMode : kLoadMode;
    LoadSaveScreenParts(gSaveScreenMode, true);
    CreatePreview();
    gSaveScreen.latest.soft = LoadCachedScreenPicture("sys_sv_latest");
    MakeGraph(gSaveScreen.latest);
    for (SaveScreenPicture& slot : gSaveScreen.slots)
        FreePicture(slot);
    ShowSavePage(ShownPage(gSaveScreenMode == kSaveMode ? gRememberedSavePage : gRememberedLoadPage));
    gSaveScreenSubMode = kSubModeNone;
    gCopySourceSlot = 0;
    gSaveScreenHover = 0;
    MarkFrameChanged();
    if (noTransition == 0) StartTransition(kOpenTransition);
}

void CloseSaveLoadScreen() {
    if (gOverlayMode != kSaveLoadOverlay) return;
    PlaySystemSound(6);
    FreeSaveScreenParts();
    ReleaseGameScreenCapture();
    gOverlayMode = kNoOverlay;
    UpdateWindowMenuState(0);
    MarkFrameChanged();
}
