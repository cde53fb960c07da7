#include "scene/Makescr.h"

#include <cstdint>

#include "core/AppServices.h"
#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitMovie.h"
#include "kit/KitPictureLoad.h"
#include "scene/FrameChange.h"
#include "scene/FrameCheck.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/MakescrInternal.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"

namespace {

// A released movie's graph goes between two pauses of this length.
constexpr int kMovieReleasePauseMs = 100;

void DrawToGameArea(int graph) {
    DrawGraphStretched(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + gScreenSize.width,
                       gScreenOrigin.y + gScreenSize.height, graph, 0);
}

// The probe failed: every graph is gone. A switch to the window re-makes them; a window
// already in force re-makes them at once.
void RecoverLostGraphs() {
    MarkFrameChanged();
    ReleaseKeptScene();
    if (gScreenModeSetting == kWindowMode) {
        RecreateAllGraphs(1);
    } else {
        SetScreenMode(kWindowMode);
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
    ForgetPixelsUnderClickIcon();
    StartGameUnderMenuFrame();
    const bool lastFrameStands = StartKeptSceneFrame();
    SetBlendMode(1, 0);
    if (DrawGraphAt(0, 0, gProbeGraph, 0) != 0) RecoverLostGraphs();
    SetBlendMode(1, 255);
    SetDrawBright(255, 255, 255);
    // A frame that will put the kept scene back differs from the last one only where the last
    // one drew over it: those areas are put back instead of the whole frame (a wheel step in
    // the backlog then costs no copy of the frame).
    if (!ChooseToPutBackKeptSceneAreas(lastFrameStands)) ClearDrawTarget();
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
    ForgetPixelsUnderClickIconIfDrawnOver();
    DrawLetterbox();
    const uint64_t drawsAtFrameEnd = BackBufferDrawCount();
    NoteClickIconFrameEnd(drawsAtFrameEnd);
    NoteKeptSceneFrameEnd(drawsAtFrameEnd);
    NoteFrameComposed();
    gFramesBehind = 0;
}
