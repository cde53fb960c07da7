#include "scene/Win.h"

#include "scene/GraphSoftOps.h"

#include "scene/Graph.h"
#include "scene/Text.h"
#include <cstdint>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "core/TitleServices.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/Makescr.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/WinInternal.h"
#include "scene/WindowMenu.h"

int gWindowAlpha = 0;
int gClickWaitGraph = -1;
int gClickWaitCellWidth = 0;
int gClickWaitCellHeight = 0;
int gPanicGraph = -1;
int gChoiceFrameImages[2] = {-1, -1};
int gChoiceFrameGraphs[2] = {-1, -1};
int gBacklogBarImages[kBacklogBarPictureCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int gBacklogBarGraphs[kBacklogBarPictureCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
WindowPictures gWindowPictures;

namespace {

int gWindowFadeStep = 0;
int gWindowFadeTarget = 0;
// The backlog's pictures are decoded when it first opens, not at start.
bool gBacklogBarLoaded = false;
// The backlog's bar, cursor and button pictures, in the order of gBacklogBarImages.
const char* const kBacklogBarPictureNames[kBacklogBarPictureCount] = {
    "sys_bl_bar", "sys_bl_cur", "sys_bl_up1",  "sys_bl_up2",  "sys_bl_down1", "sys_bl_down2",
    "sys_bl_vr1", "sys_bl_vr2", "sys_bl_end1", "sys_bl_end2", "sys_bl_line"};

// The stand-by parts picture when the game has no "win_parts".
constexpr int kStandByPartsSide = 48;
constexpr uint32_t kStandByPartsColour = 0x80404040;
// A parts picture narrower or lower than this has no thirds to tile with.
constexpr int kMinimumPartsSide = 3;
// The interior patch of the parts picture.
constexpr int kInteriorPatchOffset = 8;
constexpr int kInteriorPatchSide = 8;
constexpr int kChoiceFrameWidth = 500;
constexpr int kChoiceFrameHeight = 40;
// The layout loses this many pixels of the area's height before counting lines.
constexpr int kDerivedLinesMargin = 10;
// A window fade takes one frame per this many milliseconds.
constexpr int kFadeMsPerFrame = 60;
// A press that brings the hidden window back fades it in over this time.
constexpr int kWindowFadeInMs = 500;
constexpr int kNamePlateStyleWithBase = 0;

// The fields of one window type in the game definition, from its first entry.
constexpr int kCharPitchField = 0;
constexpr int kLinePitchField = 1;
constexpr int kCharsPerLineField = 2;
constexpr int kLinesPerPageField = 3;
constexpr int kWindowXField = 6;
constexpr int kWindowYField = 7;
constexpr int kAreaWidthField = 8;
constexpr int kAreaHeightField = 9;
constexpr int kTextOffsetXField = 10;
constexpr int kTextOffsetYField = 11;

struct TintColour {
    bool on;
    uint8_t blue;
    uint8_t green;
    uint8_t red;
};

TintColour TintInForce() {
    return {gVarG[WindowTint] != 0, static_cast<uint8_t>(gVarG[WindowTintBlue]),
            static_cast<uint8_t>(gVarG[WindowTintGreen]), static_cast<uint8_t>(gVarG[WindowTintRed])};
}

// The normal type's pictures are decoded when the window is first drawn or shown as a sample,
// not when the type is set: a game's first frames seldom show the window. They take the tint
// in force when the type was set.
bool gNormalPicturesWaiting = false;
TintColour gWaitingTint{};
// The normal type's pictures as they are held, and the tint the window picture was given: a load
// sets the type again, and pictures already held with that tint are not decoded again.
bool gNormalPicturesHeld = false;
TintColour gHeldTint{};

bool SameTint(const TintColour& a, const TintColour& b) {
    return a.on == b.on && (!a.on || (a.blue == b.blue && a.green == b.green && a.red == b.red));
}

// Every pixel takes the tint colour; the picture keeps its shape through its alpha.
void TintImage(int soft, const TintColour& tint) {
    int width = 0, height = 0;
    uint8_t* pixels = GetSoftImagePixels(soft);
    if (pixels == nullptr || GetSoftImageDimensions(soft, &width, &height) != 0) return;
    for (int64_t i = 0; i < int64_t{width} * height; ++i) {
        pixels[4 * i] = tint.blue;
        pixels[4 * i + 1] = tint.green;
        pixels[4 * i + 2] = tint.red;
    }
}

void LoadWindowImage(const TintColour& tint) {
    WindowPictures& p = gWindowPictures;
    ReplaceSoft(p.window, LoadOptionalImage("sys_tw"));
    if (tint.on) TintImage(p.window, tint);
    gHeldTint = tint;
}

void MakeWaitingNormalPictures() {
    if (!gNormalPicturesWaiting) return;
    gNormalPicturesWaiting = false;
    if (gNormalPicturesHeld && SameTint(gHeldTint, gWaitingTint)) return;
    gNormalPicturesHeld = true;
    WindowPictures& p = gWindowPictures;
    LoadWindowImage(gWaitingTint);
    ReplaceSoft(p.window2, LoadOptionalImage("sys_tw2"));
    ReplaceSoft(p.windowFace, LoadOptionalImage("sys_tw_face"));
    RemakeGraph(p.window2Graph, p.window2);
    RemakeGraph(p.windowFaceGraph, p.windowFace);
    RemakeGraph(p.windowGraph, p.window);
}

void LoadWindowParts() {
    WindowPictures& p = gWindowPictures;
    ReplaceSoft(p.parts, LoadOptionalImage("win_parts"));
    int width = 0, height = 0;
    GetSoftImageDimensions(p.parts, &width, &height);
    // Thirds of a picture this small are empty, and tiling by them would never advance.
    if (p.parts == -1 || width < kMinimumPartsSide || height < kMinimumPartsSide) {
        ReplaceSoft(p.parts, CreateSoftImageARGB8(kStandByPartsSide, kStandByPartsSide));
        FillSoftImageColor(p.parts, 0, 0, kStandByPartsSide, kStandByPartsSide, kStandByPartsColour);
    }
}

void LoadClickIcon() {
    WindowPictures& p = gWindowPictures;
    FreeSoft(p.clickIcon);
    RestartClickWaitIcon();
    gClickWaitCellWidth = gClickWaitCellHeight = 0;
    const int cells = gGameConfig[kCfgClickIconCells];
    if (cells <= 0) return;
    p.clickIcon = LoadOptionalImage("sys_clickw");
    int width = 0, height = 0;
    if (GetSoftImageDimensions(p.clickIcon, &width, &height) != 0) return;
    gClickWaitCellWidth = width / cells;
    gClickWaitCellHeight = height;
}

void LoadChoiceFrames() {
    ReplaceSoft(gChoiceFrameImages[0], LoadOptionalImage("sys_sel"));
    if (gChoiceFrameImages[0] == -1)
        gChoiceFrameImages[0] = BuildFramedWindowImage(kChoiceFrameWidth, kChoiceFrameHeight);
    ReplaceSoft(gChoiceFrameImages[1], LoadOptionalImage("sys_sel2"));
}

int TypeField(int type, int field) {
    return gGameConfig[(type == kNormalWindow ? int{kCfgWindowType0} : int{kCfgWindowType1}) + field];
}

// The counts follow the area; a pitch of 0 or less would divide by zero, so such a type
// keeps the counts it was given.
void DeriveLineCounts() {
    for (const int first : {int{kCfgWindowType0}, int{kCfgWindowType1}}) {
        const int charPitch = gGameConfig[first + kCharPitchField];
        const int linePitch = gGameConfig[first + kLinePitchField];
        if (charPitch > 0)
            gGameConfig[first + kCharsPerLineField] = gGameConfig[first + kAreaWidthField] / charPitch - 1;
        if (linePitch > 0)
            gGameConfig[first + kLinesPerPageField] =
                (gGameConfig[first + kAreaHeightField] - kDerivedLinesMargin) / linePitch;
    }
}

void FillLayout(int type) {
    int32_t* s = gVarS;
    if (type == kCustomPictureWindow) {
        s[CharPitch] = gGameConfig[kCfgCharPitch];
        s[LinePitch] = gGameConfig[kCfgLinePitch];
        return;
    }
    const bool normal = type == kNormalWindow;
    s[WindowX] = normal ? TypeField(type, kWindowXField) : 0;
    s[WindowY] = normal ? TypeField(type, kWindowYField) : 0;
    s[TextOffsetX] = TypeField(type, kTextOffsetXField);
    s[TextOffsetY] = TypeField(type, kTextOffsetYField);
    s[TextAreaWidth] = TypeField(type, kAreaWidthField);
    s[TextAreaHeight] = TypeField(type, kAreaHeightField);
    s[CharsPerLine] = TypeField(type, kCharsPerLineField);
    s[LinesPerPage] = TypeField(type, kLinesPerPageField);
    s[CharPitch] = TypeField(type, kCharPitchField);
    s[LinePitch] = TypeField(type, kLinePitchField);
    if (normal) {
        s[NamePlateX] = gGameConfig[kCfgNamePlateX];
        s[NamePlateY] = gGameConfig[kCfgNamePlateY];
    }
}

// Copies the w × h piece at (sx, sy) of the parts along a run, every `step` pixels from
// `from` while below `limit`.
void TileRun(int dst, int sx, int sy, int w, int h, bool horizontal, int fixed, int from, int step,
             int limit) {
    for (int at = from; at < limit; at += step) {
        const int x = horizontal ? at : fixed;
        const int y = horizontal ? fixed : at;
        TransferSoftImageRect(dst, x, y, gWindowPictures.parts, sx, sy, w, h);
    }
}

struct FadeLevels {
    int window;
    int text;
};

// Steps a running fade by one frame; the window's and the text's opacity of this frame.
FadeLevels StepWindowFade() {
    const int opacity = gVarG[WindowOpacity];
    if (gWindowFadeFrames == 0) return {opacity, 255};
    MarkFrameChanged();
    gWindowAlpha += gWindowFadeStep;
    if (--gWindowFadeFrames == 0) {
        gWindowAlpha = gWindowFadeTarget;
        if (gWindowFadeTarget == kWindowAlphaFull) gVarS[WindowVisible] = 1;
    }
    return {static_cast<int>(int64_t{gWindowAlpha} * opacity >> 16), gWindowAlpha >> 8};
}

void DrawNamePlate(int x, int y, const FadeLevels& levels) {
    if (gNamePlateState == 0) return;
    if (gGameConfig[kCfgNamePlateStyle] == kNamePlateStyleWithBase) {
        x += gVarS[NamePlateX];
        y += gVarS[NamePlateY];
        SetBlendMode(1, gVarG[WindowOpacity]);
        DrawGraphAt(x, y, gWindowPictures.namePlateGraph, 1);
    }
    SetBlendMode(1, levels.text);
    DrawGraphAt(x + gGameConfig[kCfgNameTextX], y + gGameConfig[kCfgNameTextY], gNameGraph, 1);
}

} // namespace

void LoadMessageWindowImage(int remakeGraph) {
    if (gNormalPicturesWaiting) {
        // Made now with the tint in force now, rather than made and then decoded again.
        gWaitingTint = TintInForce();
        MakeWaitingNormalPictures();
    } else {
        WindowPictures& p = gWindowPictures;
        LoadWindowImage(TintInForce());
        if (remakeGraph != 0) RemakeGraph(p.windowGraph, p.window);
    }
    MarkFrameChanged();
}

int BuildFramedWindowImage(int W, int H) {
    const int image = CreateSoftImageARGB8(W, H);
    int w = 0, h = 0;
    if (image == -1 || GetSoftImageDimensions(gWindowPictures.parts, &w, &h) != 0) return image;
    const int a = w / 3, b = h / 3;
    if (a <= 0 || b <= 0) return image;
    for (int y = b; y < H - b; y += b)
        TileRun(image, kInteriorPatchOffset, kInteriorPatchOffset, kInteriorPatchSide, kInteriorPatchSide,
                true, y, a, a, W - a);
    TileRun(image, a, 0, a, b, true, 0, a, a, W - a);
    TileRun(image, a, 2 * b, a, h - 2 * b, true, H - b, a, a, W - a);
    TileRun(image, 0, b, a, b, false, 0, b, b, H - b);
    TileRun(image, 2 * a, b, w - 2 * a, b, false, W - a, b, b, H - b);
    TransferSoftImageRect(image, 0, 0, gWindowPictures.parts, 0, 0, a, b);
    TransferSoftImageRect(image, W - a, 0, gWindowPictures.parts, 2 * a, 0, w - 2 * a, b);
    TransferSoftImageRect(image, 0, H - b, gWindowPictures.parts, 0, 2 * b, a, h - 2 * b);
    TransferSoftImageRect(image, W - a, H - b, gWindowPictures.parts, 2 * a, 2 * b, w - 2 * a, h - 2 * b);
    return image;
}

void LoadMessageWindowParts() {
    WindowPictures& p = gWindowPictures;
    LoadWindowParts();
    ReplaceSoft(p.namePlate, LoadOptionalImage("sys_np"));
    ReplaceSoft(gNameImage,
                CreateSoftImageARGB8(gGameConfig[kCfgNameLayerWidth], gGameConfig[kCfgNameLayerHeight]));
    LoadClickIcon();
    for (int i = 0; i < kBacklogBarPictureCount; ++i)
        FreeSoft(gBacklogBarImages[i]);
    gBacklogBarLoaded = false;
    LoadChoiceFrames();
    LoadQuickButtonPictures();
    RecreateWindowGraphs();
    // The normal type applies again; its own pictures wait for the window's first draw.
    gVarS[SavedWindowType] = -1;
    SetMessageWindowType(kNormalWindow);
    EndMessagePage();
}

void SetMessageWindowType(int type) {
    // A script or a save may name any number; only the three types exist.
    if (type < kNormalWindow || type > kCustomPictureWindow || type == gVarS[SavedWindowType]) return;
    gVarS[SavedWindowType] = type;
    if (gGameConfig[kCfgDerivedLineCounts] != 0) DeriveLineCounts();
    FillLayout(type);
    WindowPictures& p = gWindowPictures;
    if (type == kNormalWindow) {
        gNormalPicturesWaiting = true;
        gWaitingTint = TintInForce();
    } else if (type == kCustomPictureWindow) {
        // The custom type keeps the normal type's upper pictures.
        MakeWaitingNormalPictures();
        gNormalPicturesHeld = false;
        ReplaceSoft(p.window, LoadOptionalImage(gCustomWindowImageName));
        RemakeGraph(p.windowGraph, p.window);
    }
    MarkFrameChanged();
}

void LoadBacklogBarPictures() {
    if (gBacklogBarLoaded) return;
    for (int i = 0; i < kBacklogBarPictureCount; ++i) {
        // The backlog draws its bar and buttons from these alone: a missing one is told.
        ReplaceSoft(gBacklogBarImages[i], LoadImageFromArchives(kBacklogBarPictureNames[i]));
        RemakeGraph(gBacklogBarGraphs[i], gBacklogBarImages[i]);
    }
    gBacklogBarLoaded = true;
}

int MessageWindowGraph() {
    MakeWaitingNormalPictures();
    return gWindowPictures.windowGraph;
}

void RecreateWindowGraphs() {
    WindowPictures& p = gWindowPictures;
    RemakeGraph(p.windowGraph, p.window);
    RemakeGraph(p.window2Graph, p.window2);
    RemakeGraph(p.windowFaceGraph, p.windowFace);
    RemakeGraph(p.namePlateGraph, p.namePlate);
    RemakeGraph(gNameGraph, gNameImage);
    RemakeGraph(gClickWaitGraph, p.clickIcon);
    for (int i = 0; i < kBacklogBarPictureCount; ++i)
        RemakeGraph(gBacklogBarGraphs[i], gBacklogBarImages[i]);
    RecreateQuickButtonGraphs();
}

void ResetMessageWindow() {
    WindowPictures& p = gWindowPictures;
    for (int* soft : {&p.window, &p.window2, &p.windowFace, &p.parts, &p.namePlate, &p.clickIcon, &gNameImage,
                      &gChoiceFrameImages[0], &gChoiceFrameImages[1]})
        FreeSoft(*soft);
    for (int* graph : {&p.windowGraph, &p.window2Graph, &p.windowFaceGraph, &p.namePlateGraph, &gNameGraph,
                       &gClickWaitGraph, &gChoiceFrameGraphs[0], &gChoiceFrameGraphs[1]})
        FreeGraph(*graph);
    for (int i = 0; i < kBacklogBarPictureCount; ++i) {
        FreeSoft(gBacklogBarImages[i]);
        FreeGraph(gBacklogBarGraphs[i]);
    }
    gBacklogBarLoaded = false;
    gNormalPicturesWaiting = false;
    gNormalPicturesHeld = false;
    gClickWaitCellWidth = gClickWaitCellHeight = 0;
    gWindowAlpha = gWindowFadeStep = gWindowFadeTarget = gWindowFadeFrames = 0;
    ResetQuickButtons();
}

void ShowHiddenWindow() {
    UpdateWindowMenuState(0);
    StartWindowFadeIn(kWindowFadeInMs);
    gOverlayMode = kNoOverlay;
}

void StartWindowFadeIn(int milliseconds) {
    if (gVarS[WindowVisible] == 1) return;
    const int frames = milliseconds / kFadeMsPerFrame;
    MarkFrameChanged();
    if (frames < 2 || gSkipping != 0) {
        gVarS[WindowVisible] = 1;
        gWindowAlpha = kWindowAlphaFull;
        gWindowFadeFrames = 0;
        return;
    }
    MarkFrameChanged();
    gWindowFadeStep = (kWindowAlphaFull - gWindowAlpha) / frames;
    gWindowFadeTarget = kWindowAlphaFull;
    gWindowFadeFrames = frames;
}

void StartWindowFadeOut(int milliseconds) {
    if (gVarS[WindowVisible] == 0 && gWindowFadeFrames == 0) return;
    const int frames = milliseconds / kFadeMsPerFrame;
    MarkFrameChanged();
    gVarS[WindowVisible] = 0;
    if (frames < 2 || gSkipping != 0) {
        gWindowAlpha = 0;
        gWindowFadeFrames = 0;
        return;
    }
    gWindowFadeStep = -gWindowAlpha / frames;
    gWindowFadeTarget = 0;
    gWindowFadeFrames = frames;
}

void DrawMessageWindow() {
    const FadeLevels levels = StepWindowFade();
    if (gVarS[WindowVisible] == 0 && gWindowFadeFrames == 0) return;
    MakeWaitingNormalPictures();
    const WindowPictures& p = gWindowPictures;
    const int x = gScreenOrigin.x + gVarS[WindowX];
    const int y = gScreenOrigin.y + gVarS[WindowY];
    const bool framed = gVarS[SavedWindowType] != kFullScreenTextWindow;
    SetBlendMode(1, levels.window);
    if (framed) DrawGraphAt(x, y, p.windowGraph, 1);
    SetBlendMode(1, levels.text);
    DrawMessageText(levels.text);
    DrawFace(levels.text);
    SetBlendMode(1, levels.text);
    if (framed) {
        DrawGraphAt(x, y, p.windowFaceGraph, 1);
        if (levels.window != 0) DrawGraphAt(x, y, p.window2Graph, 1);
    }
    DrawNamePlate(x, y, levels);
    DrawQuickButtons(0);
    DrawCustomWindowLayer();
    SetBlendMode(1, 255);
}
