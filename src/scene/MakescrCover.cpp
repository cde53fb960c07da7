// An opaque screen over the whole game area: the scene's draws under it write no pixel.
#include <array>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitWindow.h"
#include "scene/FrameCheck.h"
#include "scene/Makescr.h"

namespace {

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

} // namespace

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
