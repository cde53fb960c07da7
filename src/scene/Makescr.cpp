#include "scene/Makescr.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/AppServices.h"
#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptRandom.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitMovie.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "scene/FrameChange.h"
#include "scene/FrameCheck.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"

int gShakeOffset[4] = {};
int gScreenCapture = -1;

namespace {

// Each shake step lasts this many composed frames.
constexpr int kShakeFramesPerStep = 3;

// A released movie's graph goes between two pauses of this length.
constexpr int kMovieReleasePauseMs = 100;

struct ClickIconAnimation {
    int index = 0;
    int delay = 0;
    // Stepped already in this frame, before it was known to be composed.
    bool stepped = false;
    // The pixels under the icon as the last whole compose left them, kept only where nothing
    // drawn after the icon in that compose could cover it: the next cell is drawn over them
    // instead of composing the whole frame again.
    BackBufferPatch under;
    bool underKept = false;
    // The back buffer's draw count just after the icon was drawn, and at the end of the last
    // composed frame: any other draw makes the kept pixels stale.
    uint64_t drawsAfterIcon = 0;
    uint64_t drawsAtFrameEnd = 0;
};
ClickIconAnimation gClickIcon;

// Everything outside the scene's own pictures that decides what it draws: the pictures do not
// change while the game stands still, these can (the screen mode, a setting, the shake).
struct SceneKey {
    int modes[4];
    int screen[8];
    int media[3];
    int shake[kShakeSize];
    decltype(gVarS) s;
    decltype(gVarG) g;
};

SceneKey ReadSceneKey() {
    SceneKey key{{gGameMode, gOverlayMode, gMapHasNoBase, gTransition[0] != 0 ? 1 : 0},
                 {gScreenSize.width, gScreenSize.height, gScreenOrigin.x, gScreenOrigin.y, gDisplayMode.width,
                  gDisplayMode.height, gLetterboxFlags, gScreenModeSetting},
                 {gFullMovieMode, gFullMovieGraph, gJpgSequenceFps},
                 {},
                 {},
                 {}};
    std::memcpy(key.shake, gShake, sizeof key.shake);
    std::memcpy(key.s, gVarS, sizeof key.s);
    std::memcpy(key.g, gVarG, sizeof key.g);
    return key;
}

struct KeptScene {
    BackBufferPatch pixels;
    SceneKey key{};
    bool kept = false;
    // The scene was composed frozen once under this key: keeping costs a frame-sized block and
    // its copy, so the first frame of a screen (often the only one) does not pay for it.
    bool composedOnce = false;
    // Taken or put back in the frame being composed; a frame composed without it lets it go.
    bool usedThisFrame = false;
    // The checking mode composed the scene where the kept picture would have served.
    bool checking = false;
    // What was drawn over the kept picture since it was kept or put back in this frame: the
    // areas, the back buffer's draw count then, and how many draws lay inside the areas.
    bool noting = false;
    std::vector<PixelArea> drawnOver;
    uint64_t drawsAfterScene = 0;
    uint64_t drawsInAreas = 0;
    // The last frame drew over the kept picture only inside drawnOver, and its draw count at
    // its end: while nothing draws after it, the next frame puts back only those areas.
    bool onlyAreasDrawn = false;
    uint64_t drawsAtFrameEnd = 0;
    // This frame starts from the last one, with the areas put back instead of a clear.
    bool putBackAreas = false;
};
KeptScene gKeptScene;

struct SceneCover {
    // The cover of the frame being composed, -1 when the scene is drawn as ever.
    int graph = -1;
    // The last cover the checking mode found hiding the scene, and its place (the game area's
    // origin and size): a cover hides any scene, and a screen keeps its cover while it is
    // open, so each is checked once in its place.
    std::array<int, 5> checked{-1, 0, 0, 0, 0};
};
SceneCover gSceneCover;

// Nothing outside the game area shows: the back buffer is the game area, or the letterbox
// paints all the rest of it.
bool OnlyGameAreaShows() {
    int width = 0, height = 0;
    GetScreenResolution(&width, &height);
    const ScreenPoint o = gScreenOrigin;
    const bool sides = o.x == 0 ? width == gScreenSize.width
                                : (gLetterboxFlags & 1) != 0 && width == gDisplayMode.width &&
                                      width == 2 * o.x + gScreenSize.width;
    // The top bar is left to the system menu while it is open.
    const bool bars = o.y == 0 ? height == gScreenSize.height
                               : (gLetterboxFlags & 2) != 0 && gSystemMenuType == 0 &&
                                     height == gDisplayMode.height && height == 2 * o.y + gScreenSize.height;
    return sides && bars;
}

bool CoverHidesGameArea(int cover) {
    int width = 0, height = 0;
    return GetGraphOpaque(cover) == 1 && GetGraphSize(cover, &width, &height) == 0 &&
           width >= gScreenSize.width && height >= gScreenSize.height && OnlyGameAreaShows();
}

void ReleaseKeptScene() {
    gKeptScene.kept = false;
    gKeptScene.composedOnce = false;
    gKeptScene.onlyAreasDrawn = false;
    gKeptScene.pixels = {};
}

bool SceneFrozenUnderOverlay() {
    return gOverlayMode == kBacklogOverlay && gGameMode == kAdventureMode && gFullMovieMode != 2 &&
           gJpgSequenceFps == 0;
}

bool KeptSceneServes() {
    if (!gKeptScene.kept || !SceneFrozenUnderOverlay()) return false;
    const SceneKey now = ReadSceneKey();
    return std::memcmp(&now, &gKeptScene.key, sizeof now) == 0;
}

// The back buffer holds the kept picture now.
void StartNotingDrawsOverKeptScene() {
    gKeptScene.noting = true;
    gKeptScene.drawnOver.clear();
    gKeptScene.drawsAfterScene = BackBufferDrawCount();
    gKeptScene.drawsInAreas = 0;
}

void DrawToGameArea(int graph) {
    DrawGraphStretched(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + gScreenSize.width,
                       gScreenOrigin.y + gScreenSize.height, graph, 0);
}

// The probe failed: every graph is gone. A switch to the window re-makes them; a window
// already in force re-makes them at once.
void RecoverLostGraphs() {
    MarkFrameChanged();
    ReleaseKeptScene();
    if (gScreenModeSetting == 0) {
        RecreateAllGraphs(1);
    } else {
        SetScreenMode(0);
    }
}

// The picture sequence of ANIM; false when none is shown (or it just ended).
bool DrawPictureSequence() {
    const int64_t frame = int64_t{MillisecondsSince(gJpgSequenceStart)} * gJpgSequenceFps / 1000;
    if (frame != gJpgSequenceFrame) {
        gJpgSequenceFrame = static_cast<int>(frame);
        DeleteGraphHandle(gJpgSequenceGraph);
        gJpgSequenceGraph =
            LoadGraphFile(SequenceFramePath(gJpgSequenceName, gAnimDigits, static_cast<int>(frame) + 1));
        if (gJpgSequenceGraph == -1) {
            gJpgSequenceFps = 0;
            gTransitionCounter = 0;
            UpdateWindowMenuState(0);
            return false;
        }
    }
    DrawToGameArea(gJpgSequenceGraph);
    return true;
}

// A movie that stopped playing shows its last frame once more; it is released one frame later.
void DrawFullScreenMovie() {
    if (GetMovieGraphState(gFullMovieGraph) != 1) {
        PauseMovieGraph(gFullMovieGraph);
        gMovieEnded = 1;
        gTransitionCounter = 0;
    }
    DrawToGameArea(gFullMovieGraph);
}

// The click-wait icon is shown in this frame (the compositor reaches it and it is wanted).
bool ClickWaitIconShown() {
    return gOverlayMode == kNoOverlay && gGameMode == kAdventureMode && gScriptWaitState == kWaitPageClick &&
           gSkipping == 0 && gTextBusy == 0;
}

int ClickIconCells() {
    return gGameConfig[kCfgClickIconCells] > 0 ? gGameConfig[kCfgClickIconCells] : 1;
}

// The cell of the strip on screen.
int ShownClickIconCell() {
    const int cells = ClickIconCells();
    const bool pingPong = gGameConfig[kCfgClickIconPingPong] != 0;
    return !pingPong || gClickIcon.index < cells ? gClickIcon.index : 2 * cells - 2 - gClickIcon.index;
}

// One frame of the icon's animation; true when another cell shows.
bool StepClickWaitIcon() {
    const int before = ShownClickIconCell();
    if (++gClickIcon.delay >= gGameConfig[kCfgClickIconDelay]) {
        gClickIcon.delay = 0;
        const int cells = ClickIconCells();
        const int cycle = gGameConfig[kCfgClickIconPingPong] != 0 ? 2 * cells - 2 : cells;
        if (++gClickIcon.index >= cycle) gClickIcon.index = 0;
    }
    return ShownClickIconCell() != before;
}

// In a frame that nothing else changed the icon still counts its frames; only a new cell
// makes the frame worth drawing.
bool StepClickWaitIconOfUnchangedFrame() {
    if (!ClickWaitIconShown() || !StepClickWaitIcon()) return false;
    gClickIcon.stepped = true;
    return true;
}

// The icon's top-left corner in the back buffer; false where the window type places none.
bool ClickWaitIconPlace(int* x, int* y) {
    *x = gScreenOrigin.x + gVarS[WindowX];
    *y = gScreenOrigin.y + gVarS[WindowY];
    switch (gVarS[SavedWindowType]) {
    case 0:
        *x += gGameConfig[kCfgClickIconX];
        *y += gGameConfig[kCfgClickIconY];
        return true;
    case 1:
    case 2:
        *x += gVarS[ClickIconX];
        *y += gVarS[ClickIconY];
        return true;
    default:
        return false;
    }
}

int DrawClickWaitIconAt(int x, int y) {
    return DrawGraphPart(x, y, gClickWaitCellWidth * ShownClickIconCell(), 0, gClickWaitCellWidth,
                         gClickWaitCellHeight, gClickWaitGraph, 1);
}

// The letterbox bars lie outside the game area, so they never cover an icon inside it.
bool InsideGameArea(int x, int y, int width, int height) {
    return x >= gScreenOrigin.x && y >= gScreenOrigin.y && x + width <= gScreenOrigin.x + gScreenSize.width &&
           y + height <= gScreenOrigin.y + gScreenSize.height;
}

// The icon's next cell over the pixels kept under it, in a frame where nothing else changed:
// the same pixels a whole compose would leave. False where that cannot be known, and the
// frame is composed whole instead.
bool RedrawClickWaitIconAlone() {
    int x = 0, y = 0;
    const BackBufferPatch& under = gClickIcon.under;
    if (!gClickIcon.underKept || BackBufferDrawCount() != gClickIcon.drawsAtFrameEnd ||
        !ClickWaitIconPlace(&x, &y) || under.x != x || under.y != y || under.width != gClickWaitCellWidth ||
        under.height != gClickWaitCellHeight)
        return false;
    BeginBackBufferPatch(under);
    SetBlendMode(1, 255);
    SetDrawBright(255, 255, 255);
    const int drawn = DrawClickWaitIconAt(x, y);
    EndBackBufferPatch();
    if (drawn != 0) return false;
    gClickIcon.stepped = false;
    gClickIcon.drawsAtFrameEnd = BackBufferDrawCount();
    return true;
}

// The animated click-wait icon beside the text, while the page waits for a click.
void DrawClickWaitIcon() {
    SetBlendMode(1, 255);
    if (!ClickWaitIconShown()) return;
    if (!gClickIcon.stepped) StepClickWaitIcon();
    gClickIcon.stepped = false;
    int x = 0, y = 0;
    if (!ClickWaitIconPlace(&x, &y)) return;
    gClickIcon.underKept =
        InsideGameArea(x, y, gClickWaitCellWidth, gClickWaitCellHeight) &&
        KeepBackBufferPatch(x, y, gClickWaitCellWidth, gClickWaitCellHeight, &gClickIcon.under);
    DrawClickWaitIconAt(x, y);
    gClickIcon.drawsAfterIcon = BackBufferDrawCount();
}

// The checking mode's compose of a frame that was skipped, as composing it would have gone: the
// click icon has counted this frame already.
void ComposeSkippedFrame() {
    gClickIcon.stepped = ClickWaitIconShown();
    MarkFrameChanged();
    RenderFrame();
    gClickIcon.stepped = false;
}

// A random offset from -amplitude to amplitude - 1.
int RandomOffset(int amplitude) {
    return NextRandom() % (2 * amplitude) - amplitude;
}

} // namespace

bool SkipUnchangedFrame() {
    if (FrameNeedsComposing()) return false;
    const bool iconCell = StepClickWaitIconOfUnchangedFrame();
    if (iconCell && !RedrawClickWaitIconAlone()) return false;
    if (iconCell) NoteFrameComposed();
    gFramesBehind = 0;
    if (SkippedFramesChecked()) CheckSkippedFrame(ComposeSkippedFrame);
    return true;
}

void BeginComposedFrame() {
    gClickIcon.underKept = false;
    if (!gKeptScene.usedThisFrame) ReleaseKeptScene();
    const bool lastFrameStands = gKeptScene.usedThisFrame && gKeptScene.onlyAreasDrawn &&
                                 BackBufferDrawCount() == gKeptScene.drawsAtFrameEnd;
    gKeptScene.usedThisFrame = false;
    gKeptScene.checking = false;
    gKeptScene.noting = false;
    SetBlendMode(1, 0);
    if (DrawGraphAt(0, 0, gProbeGraph, 0) != 0) RecoverLostGraphs();
    SetBlendMode(1, 255);
    SetDrawBright(255, 255, 255);
    // A frame that will put the kept scene back differs from the last one only where the last
    // one drew over it: those areas are put back instead of the whole frame (a wheel step in
    // the backlog then costs no copy of the frame).
    gKeptScene.putBackAreas = lastFrameStands && KeptSceneServes();
    if (!gKeptScene.putBackAreas) ClearDrawTarget();
}

bool DrawFullScreenMedia() {
    if (gFullMovieMode == 0 && gJpgSequenceFps != 0) {
        MarkFrameChanged();
        return DrawPictureSequence();
    }
    if (gFullMovieMode == 2 && gMovieEnded == 0 && gFullMovieGraph != -1) {
        MarkFrameChanged();
        DrawFullScreenMovie();
        return true;
    }
    return false;
}

bool DrawAdventureScene() {
    UpdateScreenShake();
    DrawBackground();
    DrawObjectsOfLayer(1);
    DrawManpu(0);
    DrawCharacters();
    DrawManpu(1);
    SetBlendMode(1, 255);
    DrawOverlay(0);
    DrawObjectsOfLayer(2);
    // The backlog covers the window, the choices and the icon.
    if (gOverlayMode == kBacklogOverlay) return true;
    DrawMessageWindow();
    if (gGameMode == kClickMapMode && gMapHasNoBase != 0) {
        DrawClickMap();
        return true;
    }
    DrawClickWaitIcon();
    DrawObjectsOfLayer(3);
    DrawOverlay(2);
    if (gOverlayMode == kReviewOverlay) return false;
    if (gGameMode == kChoiceMode) DrawChoices();
    return true;
}

bool RestoreKeptScene() {
    if (!KeptSceneServes()) return false;
    gKeptScene.usedThisFrame = true;
    if (gKeptScene.putBackAreas) PutBackBufferPatchAreas(gKeptScene.pixels, gKeptScene.drawnOver);
    if (SkippedFramesChecked()) {
        // The areas put back must give the kept picture whole; the scene is then composed as
        // ever, over a cleared frame.
        if (gKeptScene.putBackAreas) {
            CheckKeptScene(gKeptScene.pixels, "the last frame with what it drew over the scene put back");
            ClearDrawTarget();
        }
        gKeptScene.checking = true;
        return false;
    }
    if (!gKeptScene.putBackAreas) {
        BeginBackBufferPatch(gKeptScene.pixels);
        EndBackBufferPatch();
    }
    StartNotingDrawsOverKeptScene();
    return true;
}

void KeepScene(uint64_t marksBefore) {
    if (!SceneFrozenUnderOverlay() || FrameMarkCount() != marksBefore) {
        ReleaseKeptScene();
        return;
    }
    gKeptScene.usedThisFrame = true;
    if (gKeptScene.checking) {
        CheckKeptScene(gKeptScene.pixels, "the scene composed again");
        StartNotingDrawsOverKeptScene();
        return;
    }
    const SceneKey now = ReadSceneKey();
    const bool again = gKeptScene.composedOnce && std::memcmp(&now, &gKeptScene.key, sizeof now) == 0;
    gKeptScene.key = now;
    gKeptScene.composedOnce = true;
    int width = 0, height = 0;
    GetBackBufferPixels(&width, &height);
    gKeptScene.kept = again && KeepBackBufferPatch(0, 0, width, height, &gKeptScene.pixels);
    if (gKeptScene.kept) StartNotingDrawsOverKeptScene();
}

void DrawOverKeptScene(int x, int y, int width, int height, const std::function<void()>& draw) {
    const uint64_t before = BackBufferDrawCount();
    draw();
    if (!gKeptScene.noting) return;
    gKeptScene.drawnOver.push_back({x, y, width, height});
    gKeptScene.drawsInAreas += BackBufferDrawCount() - before;
}

void BeginSceneUnderCover(int cover) {
    gSceneCover.graph = CoverHidesGameArea(cover) ? cover : -1;
    if (gSceneCover.graph != -1 && !SkippedFramesChecked()) HoldBackBufferDraws(true);
}

void EndSceneUnderCover() {
    HoldBackBufferDraws(false);
    const std::array<int, 5> place{gSceneCover.graph, gScreenOrigin.x, gScreenOrigin.y, gScreenSize.width,
                                   gScreenSize.height};
    if (gSceneCover.graph != -1 && SkippedFramesChecked() && place != gSceneCover.checked) {
        CheckCoverHidesScene(gSceneCover.graph);
        gSceneCover.checked = place;
    }
    gSceneCover.graph = -1;
}

void DrawRunningTransition() {
    // A running transition changes the picture in each of its frames.
    if (gTransition[0] != 0) {
        DrawTransition();
        MarkFrameChanged();
    }
    SetBlendMode(1, 255);
}

void ReleaseEndedMovie() {
    MarkFrameChanged();
    gMovieEnded = 0;
    gJpgSequenceFps = 0;
    Sleep(kMovieReleasePauseMs);
    FreeGraph(gFullMovieGraph);
    Sleep(kMovieReleasePauseMs);
}

void EndComposedFrame() {
    if (BackBufferDrawCount() != gClickIcon.drawsAfterIcon) gClickIcon.underKept = false;
    DrawLetterbox();
    gClickIcon.drawsAtFrameEnd = BackBufferDrawCount();
    gKeptScene.onlyAreasDrawn =
        gKeptScene.noting && gClickIcon.drawsAtFrameEnd - gKeptScene.drawsAfterScene == gKeptScene.drawsInAreas;
    gKeptScene.drawsAtFrameEnd = gClickIcon.drawsAtFrameEnd;
    NoteFrameComposed();
    gFramesBehind = 0;
}

void UpdateScreenShake() {
    for (int& offset : gShakeOffset)
        offset = 0;
    const int amplitude = gShake[kShakeAmplitude];
    int& count = gShake[kShakeCount];
    const int divisor = gShake[kShakeDivisor] != 0 ? gShake[kShakeDivisor] : 1;
    // The offset shrinks with the steps left.
    auto fading = [&](int64_t offset) { return static_cast<int>(offset * count / divisor); };
    if (amplitude > 0) {
        switch (gShake[kShakeMode]) {
        case 1:
            gShakeOffset[kShakeSceneX] = fading(count % 2 != 0 ? -amplitude : amplitude);
            break;
        case 2:
            gShakeOffset[kShakeSceneY] = fading(count % 2 != 0 ? -amplitude : amplitude);
            break;
        case 3:
            gShakeOffset[kShakeSceneX] = fading(RandomOffset(amplitude));
            gShakeOffset[kShakeSceneY] = fading(RandomOffset(amplitude));
            break;
        case 4:
            gShakeOffset[kShakeBackgroundX] = RandomOffset(amplitude);
            gShakeOffset[kShakeBackgroundY] = RandomOffset(amplitude);
            break;
        default:
            break;
        }
    }
    if ((amplitude > 0 && gShake[kShakeMode] != 0) || count > 0) MarkFrameChanged();
    if (count > 0) {
        int& frame = gShake[kShakeFrame];
        if (frame++ >= kShakeFramesPerStep - 1) {
            frame = 0;
            if (--count == 0) {
                gShake[kShakeMode] = 0;
                gTransitionCounter = 0;
            }
        }
    }
}

void CaptureGameScreen() {
    DeleteSoftImageHandle(gScreenCapture);
    // A game area that fills the back buffer shares its bytes with the frame, as the opening
    // fade's picture of the frame does, instead of a copy of each.
    gScreenCapture =
        MakeSoftImageFromScreen(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + gScreenSize.width,
                                gScreenOrigin.y + gScreenSize.height);
}

void ReleaseGameScreenCapture() {
    FreeSoft(gScreenCapture);
}

void DrawLetterbox() {
    SetBlendMode(1, 255);
    const int width = gDisplayMode.width, height = gDisplayMode.height;
    const ScreenPoint o = gScreenOrigin;
    const auto bar = [](int x1, int y1, int x2, int y2) {
        DrawOverKeptScene(x1, y1, x2 - x1, y2 - y1, [=] { DrawRectangle(x1, y1, x2, y2, 0, 1); });
    };
    if (gLetterboxFlags & 1) {
        bar(0, 0, o.x, height);
        bar(width - o.x, 0, width, height);
    }
    if (gLetterboxFlags & 2) {
        // The top menu bar of the system menu lives in the top bar.
        if (gSystemMenuType == 0) bar(0, 0, width, o.y);
        bar(0, height - o.y, width, height);
    }
}
