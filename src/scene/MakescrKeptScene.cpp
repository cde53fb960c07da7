// The scene kept under an open backlog, and what is drawn over it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/FrameCheck.h"
#include "scene/GraphTransition.h"
#include "scene/Makescr.h"
#include "scene/MakescrInternal.h"
#include "scene/Movie.h"
#include "scene/Select.h"

namespace {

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
                  gDisplayMode.height, gLetterboxFlags, ScreenModeNumber(gScreenModeSetting)},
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

} // namespace

void ReleaseKeptScene() {
    gKeptScene.kept = false;
    gKeptScene.composedOnce = false;
    gKeptScene.onlyAreasDrawn = false;
    gKeptScene.pixels = {};
}

bool StartKeptSceneFrame() {
    if (!gKeptScene.usedThisFrame) ReleaseKeptScene();
    const bool lastFrameStands = gKeptScene.usedThisFrame && gKeptScene.onlyAreasDrawn &&
                                 BackBufferDrawCount() == gKeptScene.drawsAtFrameEnd;
    gKeptScene.usedThisFrame = false;
    gKeptScene.checking = false;
    gKeptScene.noting = false;
    return lastFrameStands;
}

bool ChooseToPutBackKeptSceneAreas(bool lastFrameStands) {
    gKeptScene.putBackAreas = lastFrameStands && KeptSceneServes();
    return gKeptScene.putBackAreas;
}

void NoteKeptSceneFrameEnd(uint64_t drawsAtFrameEnd) {
    gKeptScene.onlyAreasDrawn =
        gKeptScene.noting && drawsAtFrameEnd - gKeptScene.drawsAfterScene == gKeptScene.drawsInAreas;
    gKeptScene.drawsAtFrameEnd = drawsAtFrameEnd;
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
