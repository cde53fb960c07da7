// The frame compositor: composes the scene and the open screens into the back buffer, with the
// letterbox bars; the caller presents the frame. The scene's part is scene/Makescr.h; the
// special screens and the overlays are drawn through the mode table.
#include <cstdint>

#include "app/ModeTable.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Makescr.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Win.h"
#include "screens/System.h"

namespace {

// The game modes that draw a screen of their own instead of the adventure scene; a click map
// without a base picture is drawn inside the scene.
bool DrawSpecialScreen() {
    if (gGameMode == kClickMapMode && gMapHasNoBase != 0) return false;
    const ModeHandlers& mode = GameModeHandlers(gGameMode);
    if (mode.draw == nullptr) return false;
    mode.draw();
    return true;
}

// The game mode's screen or the adventure scene, and the part of the overlay's screen that
// stays while it is open; false when the frame ends after them.
bool DrawSceneUnderOverlay() {
    if (RestoreKeptScene()) return true;
    const uint64_t marksBefore = FrameMarkCount();
    const ModeHandlers& overlay = OverlayHandlers(gOverlayMode);
    BeginSceneUnderCover(overlay.cover != nullptr ? overlay.cover() : -1);
    const bool drawn = DrawSpecialScreen() || DrawAdventureScene();
    if (drawn && overlay.drawUnder != nullptr) overlay.drawUnder();
    EndSceneUnderCover();
    if (!drawn) return false;
    KeepScene(marksBefore);
    return true;
}

void DrawOverlayScreens() {
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode); overlay.draw != nullptr) overlay.draw();
    if (gConfirmPanelType != 0) DrawConfirmPanel();
    if (gSystemMenuType != 0) {
        KeepGameUnderMenu(SystemMenuArea());
        DrawSystemMenu();
    }
}

} // namespace

void RenderFrame() {
    if (SkipUnchangedFrame()) return;
    BeginComposedFrame();
    if (!DrawFullScreenMedia()) {
        if (gOverlayMode == kPanicOverlay) {
            DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, gPanicGraph, 0);
        } else if (DrawSceneUnderOverlay()) {
            DrawOverlayScreens();
            DrawRunningTransition();
            if (gMovieEnded != 0) ReleaseEndedMovie();
        }
    }
    EndComposedFrame();
}
