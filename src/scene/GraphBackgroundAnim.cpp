// The background's moving forms: a looping picture sequence in its place, and the one-off
// scroll over a picture larger than the screen.
#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitInput.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphBackgroundInternal.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/Makescr.h"
#include "scene/Movie.h"
#include "scene/WindowMenu.h"

namespace {

constexpr int kScrollDirections = 4;
constexpr int kScrollSpeeds = 6;

// The picture at (x, y) for scroll offset o, by direction: 0 from the bottom edge up, 1 from
// the right edge to the left, 2 from the top edge down, 3 from the left edge to the right.
void ScrollPosition(int direction, int pictureWidth, int pictureHeight, int offset, int* x, int* y) {
    const int width = gScreenSize.width, height = gScreenSize.height;
    *x = direction == 1 ? width - pictureWidth + offset : direction == 3 ? -offset : 0;
    *y = direction == 0 ? height - pictureHeight + offset : direction == 2 ? -offset : 0;
}

// The screen-sized part of the picture that the scroll ends on, as a graph.
int LastViewGraph(int picture, int direction, int pictureWidth, int pictureHeight) {
    const int width = gScreenSize.width, height = gScreenSize.height;
    const int sx = direction == 3 ? pictureWidth - width : 0;
    const int sy = direction == 2 ? pictureHeight - height : 0;
    const int view = CreateSoftImageARGB8(width, height);
    BlitSoftImageRect(view, 0, 0, picture, sx, sy, sx + width, sy + height);
    const int graph = MakeGraphFromSoftImage(view);
    DeleteSoftImageHandle(view);
    return graph;
}

} // namespace

void StartBackgroundAnimation(const std::string& name) {
    MarkFrameChanged();
    ReplaceGraph(&gBgAnimGraph, -1);
    if (name.empty()) {
        // The name goes too, so that a graph rebuild or a load does not start it again.
        gBgAnimName.clear();
        gVarS[BgZoomMode] = kBgZoomOff;
        return;
    }
    int first = -1;
    const int digits = FindSequenceDigits(SjisUpper(name), &first);
    if (digits == 0) {
        ReportScriptMessage(kRunTimeMessage, "ANIM:" + name + kBgMissingSuffix);
        return;
    }
    gBgAnimDigits = digits;
    gBgAnimGraph = first;
    gBgAnimName = name;
    gBgAnimStart = gFrameStartTime;
    gBgAnimFrame = 0;
    gVarS[BgZoomMode] = kBgZoomSequence;
}

void StartMovieBackground(const std::string& /*name*/) {
    MarkFrameChanged();
    ReplaceGraph(&gBgAnimGraph, -1);
    gBgAnimName.clear();
    gVarS[BgZoomMode] = kBgZoomOff;
}

void ScrollPicture(const std::string& name, int direction, int speed) {
    MarkFrameChanged();
    // The step and the distance exist only for these.
    if (direction < 0 || direction >= kScrollDirections || speed < 0 || speed >= kScrollSpeeds) return;
    MarkCgSeen(name);
    int pictureWidth = 0, pictureHeight = 0;
    const int soft = LoadCachedPicture(SjisUpper(name), &pictureWidth, &pictureHeight);
    if (soft == -1) return;
    const int picture = MakeGraphFromSoftImage(soft);
    UpdateWindowMenuState(3);
    const int distance = direction == 0 || direction == 2 ? pictureHeight - gScreenSize.height
                                                          : pictureWidth - gScreenSize.width;
    const int step = 1 << speed;
    ReplaceGraph(&gBgGraph, LastViewGraph(soft, direction, pictureWidth, pictureHeight));
    for (int offset = 0; offset < distance; offset += step) {
        // The pump only refreshes the buttons; a close stays pending for the main loop.
        if (ProcessWindowMessages() != 0 || GetMouseButtons() != 0) break;
        ClearDrawTarget();
        SetBlendMode(1, 255);
        int x = 0, y = 0;
        ScrollPosition(direction, pictureWidth, pictureHeight, offset, &x, &y);
        DrawGraphAt(gScreenOrigin.x + x, gScreenOrigin.y + y, picture, 0);
        DrawLetterbox();
        PresentFrame();
    }
    DeleteGraphHandle(picture);
    UpdateWindowMenuState(0);
}
