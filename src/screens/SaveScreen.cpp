// The save and load screen: opening and closing, its pictures and its geometry.
#include <algorithm>
#include <string>
#include <vector>

#include "core/FilePictures.h"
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

// What the cache keeps a picture composed over the capture under.
std::string OverCaptureForm() {
    return "over " + std::to_string(gScreenSize.width) + "x" + std::to_string(gScreenSize.height);
}

// The picture over a copy of the captured game, so that its transparent parts show the game.
// An opaque picture that covers the game area hides the capture, so its composition is the
// same at every opening: the picture cache keeps it in place of the picture, which the screen
// never draws as it is. *shown: the picture's name and what was made of it, empty when it
// shows the game.
int LoadOverCapture(const char* name, std::string* shown) {
    *shown = name;
    if (gScreenCapture == -1) return LoadCachedScreenPicture(name);
    const std::string form = OverCaptureForm();
    *shown += " " + form;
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
    shown->clear();
    int composed = DuplicateSoftImage(gScreenCapture, SoftImageFormat::ARGB8);
    if (composed == -1) return soft;
    AlphaBlendSoftImageClipped(composed, 0, 0, soft);
    DeleteSoftImageHandle(soft);
    return composed;
}

// The base and on-state pictures: without them the screen draws nothing of its own.
int LoadShownPicture(const char* name, bool overCapture, std::string* shown) {
    *shown = name;
    const int soft = overCapture ? LoadOverCapture(name, shown) : LoadCachedScreenPicture(name);
    if (soft == -1) ReportMissingPicture(name);
    return soft;
}

// The load mode's own slot frame when the game has one, else the save mode's. *shown: the
// name of the one loaded.
int LoadFramePicture(int mode, const char* saveName, const char* loadName, std::string* shown) {
    const int own = mode == kLoadMode ? LoadCachedScreenPicture(loadName) : -1;
    *shown = own != -1 ? loadName : saveName;
    if (own != -1) return own;
    const int soft = LoadCachedScreenPicture(saveName);
    if (soft == -1) ReportMissingPicture(saveName);
    return soft;
}

// *shown: what the base and on-state pictures show, empty when one of them shows the game.
void LoadModePictures(int mode, bool overCapture, std::string* shown) {
    const bool save = mode == kSaveMode;
    FreeSaveScreenPicture(gSaveScreen.base);
    FreeSaveScreenPicture(gSaveScreen.on);
    FreeSaveScreenPicture(gSaveScreen.hover);
    std::string base, on;
    gSaveScreen.base.soft = LoadShownPicture(save ? "sys_sv1" : "sys_ld1", overCapture, &base);
    gSaveScreen.on.soft = LoadShownPicture(save ? "sys_sv2" : "sys_ld2", overCapture, &on);
    *shown = base.empty() || on.empty() ? std::string() : base + " " + on;
    gSaveScreen.hover.soft = LoadCachedScreenPicture(save ? "sys_sv_on" : "sys_ld_on");
    gSaveScreen.hoverMissing = gSaveScreen.hover.soft == -1;
    for (SaveScreenPicture* picture : {&gSaveScreen.base, &gSaveScreen.on, &gSaveScreen.hover})
        RemakeSaveScreenGraph(*picture);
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

// What an opening in the mode may decode: the base and on-state pictures unless their
// compositions over the capture are kept, and both modes' slot frames, since the load mode falls
// back on the save mode's and a switch of mode shows them anyway.
void DecodeSaveScreenPicturesAhead(int mode, bool overCapture) {
    const bool save = mode == kSaveMode;
    std::vector<std::string> names = {save ? "sys_sv_on" : "sys_ld_on", "sys_sv3", "sys_sv4",
                                      "sys_sv_latest"};
    if (!save) names.insert(names.end(), {"sys_ld3", "sys_ld4"});
    for (const char* name : {save ? "sys_sv1" : "sys_ld1", save ? "sys_sv2" : "sys_ld2"})
        if (!overCapture || gScreenCapture == -1 || !CachedScreenPictureMadeKept(name, OverCaptureForm()))
            names.push_back(name);
    DecodeScreenPicturesAhead(names);
}

} // namespace

void FreeSaveScreenPicture(SaveScreenPicture& picture) {
    DeleteGraphHandle(picture.graph);
    DeleteSoftImageHandle(picture.soft);
    picture = SaveScreenPicture{};
}

void RemakeSaveScreenGraph(SaveScreenPicture& picture) {
    DeleteGraphHandle(picture.graph);
    picture.graph = picture.soft == -1 ? -1 : MakeGraphFromSoftImage(picture.soft);
}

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
    return {c[kCfgFirstPageTabX] + tab * c[kCfgPageTabPitchX],
            c[kCfgFirstPageTabY] + tab * c[kCfgPageTabPitchY], c[kCfgPageTabWidth], c[kCfgPageTabHeight]};
}

ScreenRect ButtonRect(int button) {
    // The game definition lays the buttons out in this order, four corners each.
    static constexpr int kOrder[] = {kButtonClose,        kButtonDelete,   kButtonCopy,     kButtonMove,
                                     kButtonPreviousPage, kButtonNextPage, kButtonSaveMode, kButtonLoadMode};
    const int at =
        static_cast<int>(std::find(std::begin(kOrder), std::end(kOrder), button) - std::begin(kOrder));
    if (at == static_cast<int>(std::size(kOrder))) return {0, 0, 0, 0};
    const int* corners = gGameConfig + kCfgSaveCloseDeleteButtons + at * 4;
    return {corners[0], corners[1], corners[2] - corners[0], corners[3] - corners[1]};
}

void LoadSaveScreenParts(int mode, bool overCapture) {
    std::string pictures, frame, hoverFrame;
    DecodeSaveScreenPicturesAhead(mode, overCapture);
    LoadModePictures(mode, overCapture, &pictures);
    FreeSaveScreenPicture(gSaveScreen.frame);
    FreeSaveScreenPicture(gSaveScreen.hoverFrame);
    gSaveScreen.frame.soft = LoadFramePicture(mode, "sys_sv3", "sys_ld3", &frame);
    gSaveScreen.hoverFrame.soft = LoadFramePicture(mode, "sys_sv4", "sys_ld4", &hoverFrame);
    RemakeSaveScreenGraph(gSaveScreen.frame);
    RemakeSaveScreenGraph(gSaveScreen.hoverFrame);
    gSaveScreen.shownPictures = pictures.empty() ? std::string() : pictures + " " + frame;
    FreeSaveScreenPicture(gSaveScreen.framed);
    gSaveScreen.framedForm.clear();
}

void RecreateSaveScreenGraphs() {
    if (gOverlayMode != kSaveLoadOverlay) return;
    for (SaveScreenPicture* picture :
         {&gSaveScreen.base, &gSaveScreen.on, &gSaveScreen.hover, &gSaveScreen.frame, &gSaveScreen.hoverFrame,
          &gSaveScreen.latest, &gSaveScreen.framed})
        RemakeSaveScreenGraph(*picture);
    for (SaveScreenPicture& slot : gSaveScreen.slots)
        RemakeSaveScreenGraph(slot);
    gPreviewGraph = gPreviewSoft == -1 ? -1 : MakeGraphFromSoftImage(gPreviewSoft);
}

void FreeSaveScreenParts() {
    for (SaveScreenPicture* picture :
         {&gSaveScreen.base, &gSaveScreen.on, &gSaveScreen.hover, &gSaveScreen.frame, &gSaveScreen.hoverFrame,
          &gSaveScreen.latest, &gSaveScreen.framed})
        FreeSaveScreenPicture(*picture);
    gSaveScreen.framedForm.clear();
    for (SaveScreenPicture& slot : gSaveScreen.slots)
        FreeSaveScreenPicture(slot);
    DeleteGraphHandle(gPreviewGraph);
    DeleteSoftImageHandle(gPreviewSoft);
    gPreviewGraph = -1;
    gPreviewSoft = -1;
    gSaveScreen.previewSlot = 0;
}

void OpenSaveLoadScreen(int mode, int noTransition) {
    if (mode == kSaveMode && gVarS[SaveControl] != 0) return;
    if (gOverlayMode > kWindowHiddenOverlay || gJpgSequenceFps != 0) return;
    PlaySystemSound(5);
    CaptureGameScreen();
    RevealAllIfBusy();
    DeriveSlotLayout();
    gLatestSave = ReadLatestSaveSetting();
    if (gRememberedSavePage == 0) gRememberedSavePage = gRememberedLoadPage = ReadLatestSavePageSetting();
    gOverlayMode = kSaveLoadOverlay;
    SetSkipping(0);
    UpdateWindowMenuState(3);

    gSaveScreenMode = mode == kSaveMode ? kSaveMode : kLoadMode;
    LoadSaveScreenParts(gSaveScreenMode, true);
    CreatePreview();
    gSaveScreen.latest.soft = LoadCachedScreenPicture("sys_sv_latest");
    RemakeSaveScreenGraph(gSaveScreen.latest);
    for (SaveScreenPicture& slot : gSaveScreen.slots)
        FreeSaveScreenPicture(slot);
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
