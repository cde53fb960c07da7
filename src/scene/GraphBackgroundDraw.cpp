// The background and the overlay in each composed frame.
#include <algorithm>
#include <cstdint>

#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitPictureLoad.h"
#include "scene/FrameChange.h"
#include "scene/GraphBackground.h"
#include "scene/GraphBackgroundInternal.h"
#include "scene/GraphCache.h"
#include "scene/Makescr.h"

namespace {

// A sequence frame stays this many milliseconds: about 30 frames a second.
constexpr int kSequenceFrameMs = 33;
// The age a repaired part starts again with.
constexpr int kRepairedPartAge = 9;
const char* const kDrawErrorPrefix = "\x95\x60\x89\xe6\x83\x47\x83\x89\x81\x5b:";
const char* const kDrawRetryPrefix = "\x95\x60\x89\xe6\x83\x8a\x83\x67\x83\x89\x83\x43:";

int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A part whose graph the device lost is fetched and drawn again at once.
void DrawPart(BgPartCacheEntry& part, int x, int y) {
    if (DrawGraphAt(x, y, part.graph, 1) == 0 || part.name.empty()) return;
    ReportScriptMessage(kRunTimeMessage, kDrawRetryPrefix + part.name);
    part.soft = LoadCachedPicture(part.name, &part.width, &part.height);
    ReplaceGraph(&part.graph, part.soft == -1 ? -1 : MakeGraphFromSoftImage(part.soft));
    part.age = kRepairedPartAge;
    DrawGraphAt(x, y, part.graph, 1);
}

void DrawPlainBackground() {
    const int x = gScreenOrigin.x + gShakeOffset[kShakeSceneX] + gShakeOffset[kShakeBackgroundX];
    const int y = gScreenOrigin.y + gShakeOffset[kShakeSceneY] + gShakeOffset[kShakeBackgroundY];
    // A background whose picture is missing has no graph and draws nothing, unreported.
    if (gBgGraph != -1 && DrawGraphAt(x, y, gBgGraph, 0) != 0)
        ReportScriptMessage(kRunTimeMessage, kDrawErrorPrefix + gBgName);
    for (int k = 0; k < gBgPartCount; ++k) {
        const int slot = gBgPartSlots[k];
        if (slot < 0) continue;
        BgPartCacheEntry& part = gBgPartCache[slot];
        DrawPart(part, part.x + x, part.y + y);
    }
}

// One step of the running zoom or pan, then the bake stretched about the centre point. The
// step counts composed frames, not elapsed ones.
void DrawZoomedBackground() {
    int* s = gVarS;
    if (s[BgZoomFramesLeft] != 0) {
        MarkFrameChanged();
        s[BgZoomCentreX] = WrappingAdd(s[BgZoomCentreX], s[BgZoomStepX]);
        s[BgZoomCentreY] = WrappingAdd(s[BgZoomCentreY], s[BgZoomStepY]);
        s[BgZoomScale] = WrappingAdd(s[BgZoomScale], s[BgZoomStepScale]);
        s[BgZoomFramesLeft] = WrappingAdd(s[BgZoomFramesLeft], -1);
        if (s[BgZoomFramesLeft] == 0) {
            s[BgZoomCentreX] = s[BgZoomTargetX];
            s[BgZoomCentreY] = s[BgZoomTargetY];
        }
    }
    const int64_t cx = s[BgZoomCentreX] >> 8, cy = s[BgZoomCentreY] >> 8, zoom = s[BgZoomScale] >> 8;
    const int64_t halfWidth = gScreenSize.width / 2, halfHeight = gScreenSize.height / 2;
    const int64_t x = gScreenOrigin.x + gShakeOffset[kShakeSceneX];
    const int64_t y = gScreenOrigin.y + gShakeOffset[kShakeSceneY];
    auto clamp = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    DrawGraphStretched(clamp(-cx * zoom / 1000 + halfWidth + x), clamp(-cy * zoom / 1000 + halfHeight + y),
                       clamp((s[BgZoomWidth] - cx) * zoom / 1000 + halfWidth + x),
                       clamp((s[BgZoomHeight] - cy) * zoom / 1000 + halfHeight + y), gBgZoomGraph, 0);
}

// The sequence moves by the clock; past its last frame it starts again from frame 1.
void DrawBackgroundSequence() {
    MarkFrameChanged();
    const int frame = MillisecondsSince(gBgAnimStart) / kSequenceFrameMs;
    if (frame != gBgAnimFrame) {
        gBgAnimFrame = frame;
        int graph = LoadGraphFile(SequenceFramePath(gBgAnimName, gBgAnimDigits, frame + 1));
        if (graph == -1) {
            gBgAnimStart = GetMilliseconds(0);
            gBgAnimFrame = 0;
            graph = LoadGraphFile(SequenceFramePath(gBgAnimName, gBgAnimDigits, 1));
        }
        ReplaceGraph(&gBgAnimGraph, graph);
    }
    DrawGraphStretched(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + gScreenSize.width,
                       gScreenOrigin.y + gScreenSize.height, gBgAnimGraph, 0);
}

void DrawOverlayGraph() {
    if (gOverlayGraph == -1) return;
    DrawGraphAt(gScreenOrigin.x + gShakeOffset[kShakeSceneX], gScreenOrigin.y + gShakeOffset[kShakeSceneY],
                gOverlayGraph, 1);
}

} // namespace

void DrawBackground() {
    switch (gVarS[BgZoomMode]) {
    case kBgZoomOff:
    case kBgZoomArmed:
        DrawPlainBackground();
        break;
    case kBgZoomOn:
    case kBgZoomEnding:
        DrawZoomedBackground();
        break;
    case kBgZoomSequence:
        DrawBackgroundSequence();
        break;
    default:
        break;
    }
    if (gVarS[OverlayLayer] == 1) DrawOverlayGraph();
}

void DrawOverlay(int layer) {
    if (gVarS[OverlayLayer] == layer) DrawOverlayGraph();
}
