// Background zoom and pan: the background baked into one picture (base and parts), shown
// stretched about a centre point that can move, and the zoom's private copies of recent base
// pictures, so that changing between a few zoomed backgrounds decodes nothing.
#include <cstdint>
#include <utility>

#include "core/FilePictures.h"
#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphBackgroundInternal.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"

namespace {

// Values in 8.8 fixed point; a script may have put anything into the slots, so the
// arithmetic wraps instead of overflowing.
int Fixed(int value) {
    return static_cast<int>(static_cast<uint32_t>(value) << 8);
}

int& Slot(int slot) {
    return gVarS[slot];
}

void FreeZoomBaseCache() {
    for (BgZoomBaseEntry& entry : gBgZoomBaseCache) {
        FreeSoft(entry.soft);
        entry.name.clear();
    }
}

// The bake takes the base picture: copied over it when the sizes agree, else replaced by a
// copy, so that no part of an earlier picture stays around a smaller one.
void PutBaseIntoBake(int base, int width, int height) {
    int bakeWidth = 0, bakeHeight = 0;
    if (gBgZoomSoft != -1 && GetSoftImageDimensions(gBgZoomSoft, &bakeWidth, &bakeHeight) == 0 &&
        bakeWidth == width && bakeHeight == height) {
        BlitSoftImage(gBgZoomSoft, 0, 0, base);
    } else {
        DeleteSoftImageHandle(gBgZoomSoft);
        gBgZoomSoft = DuplicateSoftImageRgb(base);
    }
    Slot(BgZoomWidth) = width;
    Slot(BgZoomHeight) = height;
}

// The base picture of a composite from the zoom's own copies, decoded only when none has it.
// False when it cannot be loaded.
bool BakeCompositeBase(const std::string& base) {
    for (int k = 0; k < kBgZoomBaseCacheSize; ++k) {
        if (gBgZoomBaseCache[k].soft != -1 && gBgZoomBaseCache[k].name == base) {
            PutBaseIntoBake(gBgZoomBaseCache[k].soft, gBgZoomBaseCache[k].width, gBgZoomBaseCache[k].height);
            std::swap(gBgZoomBaseCache[k], gBgZoomBaseCache[0]);
            return true;
        }
    }
    FreeSoft(gBgZoomBaseCache[kBgZoomBaseCacheSize - 1].soft);
    for (int k = kBgZoomBaseCacheSize - 1; k > 0; --k)
        gBgZoomBaseCache[k] = std::move(gBgZoomBaseCache[k - 1]);
    BgZoomBaseEntry& newest = gBgZoomBaseCache[0];
    newest = BgZoomBaseEntry{base, LoadImageFromArchives(base), 0, 0};
    if (newest.soft == -1) {
        newest.name.clear();
        return false;
    }
    GetSoftImageDimensions(newest.soft, &newest.width, &newest.height);
    PutBaseIntoBake(newest.soft, newest.width, newest.height);
    return true;
}

// A plain picture decoded afresh as the bake. False when it cannot be loaded.
bool BakePlainPicture(const std::string& work) {
    FreeSoft(gBgZoomSoft);
    gBgZoomSoft = LoadImageFromArchives(work);
    if (gBgZoomSoft == -1) return false;
    GetSoftImageDimensions(gBgZoomSoft, &Slot(BgZoomWidth), &Slot(BgZoomHeight));
    return true;
}

} // namespace

bool LoadZoomedBackground(const std::string& work, int transition) {
    ReplaceGraph(&gBgZoomGraph, -1);
    if (work[0] == 'S') {
        // A colour (or any name in S) shows unzoomed.
        ClearBackgroundComposite();
        return false;
    }
    if (work[0] == '#') {
        std::vector<std::string> elements;
        if (!FindCompositeElements(work, &elements) || elements.empty()) {
            ReportScriptMessage(kRunTimeMessage, "GRA:" + work + kBgMissingSuffix);
            return true;
        }
        if (!BakeCompositeBase(SjisUpper(elements[0]))) return false;
        for (size_t i = 1; i < elements.size(); ++i) {
            const BgPartElement part = ParsePartElement(elements[i]);
            int width = 0, height = 0;
            const int soft = LoadCachedPicture(part.name, &width, &height);
            if (soft != -1) AlphaBlendSoftImage(gBgZoomSoft, part.x, part.y, soft);
        }
    } else if (!BakePlainPicture(work)) {
        return false;
    }
    gBgZoomGraph = MakeGraphFromSoftImage(gBgZoomSoft);
    if (transition >= 0) StartTransition(transition);
    return true;
}

void FollowUpBackgroundZoom(const std::string& baseName, int width, int height) {
    const int mode = Slot(BgZoomMode);
    if (mode == kBgZoomEnding) {
        ClearBackgroundComposite();
        return;
    }
    if (mode != kBgZoomArmed && mode != kBgZoomOn) return;
    Slot(BgZoomMode) = kBgZoomOn;
    if (Slot(BgZoomCentreX) == 0 && Slot(BgZoomCentreY) == 0) {
        Slot(BgZoomCentreX) = Fixed(width / 2);
        Slot(BgZoomCentreY) = Fixed(height / 2);
    }
    Slot(BgZoomWidth) = width;
    Slot(BgZoomHeight) = height;
    Slot(BgZoomFramesLeft) = 0;
    ReplaceGraph(&gBgZoomGraph, -1);
    FreeSoft(gBgZoomSoft);
    gBgZoomSoft = DuplicateSoftImageRgb(gBgSoft);
    BgZoomBaseEntry& newest = gBgZoomBaseCache[0];
    FreeSoft(newest.soft);
    newest = BgZoomBaseEntry{baseName, DuplicateSoftImageRgb(gBgSoft), width, height};
    for (int k = 0; k < gBgPartCount; ++k) {
        const int slot = gBgPartSlots[k];
        if (slot < 0) continue;
        const BgPartCacheEntry& part = gBgPartCache[slot];
        AlphaBlendSoftImage(gBgZoomSoft, part.x, part.y, part.soft);
    }
    gBgZoomGraph = MakeGraphFromSoftImage(gBgZoomSoft);
}

void SetBackgroundZoom(int zoom, int time, int x, int y) {
    MarkFrameChanged();
    int& mode = Slot(BgZoomMode);
    if (zoom == 0) {
        // The bake stays on screen until the next background ends zoom mode.
        if (mode != kBgZoomOff) mode = kBgZoomEnding;
        FreeZoomBaseCache();
        return;
    }
    if (time == 0 && mode != kBgZoomOn) {
        Slot(BgZoomCentreX) = Slot(BgZoomTargetX) = Fixed(x);
        Slot(BgZoomCentreY) = Slot(BgZoomTargetY) = Fixed(y);
        Slot(BgZoomScale) = Fixed(zoom);
        mode = kBgZoomArmed;
        return;
    }
    if (x == 0 && y == 0 && mode == kBgZoomOn) {
        x = Slot(BgZoomCentreX) >> 8;
        y = Slot(BgZoomCentreY) >> 8;
    }
    if (Slot(BgZoomFramesLeft) != 0) {
        Slot(BgZoomCentreX) = Slot(BgZoomTargetX);
        Slot(BgZoomCentreY) = Slot(BgZoomTargetY);
    }
    const int frames = time / kLogicFrameMs;
    Slot(BgZoomTargetX) = Fixed(x);
    Slot(BgZoomTargetY) = Fixed(y);
    if (gSkipping != 0 || frames < 2) {
        Slot(BgZoomCentreX) = Fixed(x);
        Slot(BgZoomCentreY) = Fixed(y);
        Slot(BgZoomFramesLeft) = 0;
        Slot(BgZoomScale) = Fixed(zoom);
        return;
    }
    Slot(BgZoomStepX) = static_cast<int>((int64_t{x} * 256 - Slot(BgZoomCentreX)) / frames);
    Slot(BgZoomStepY) = static_cast<int>((int64_t{y} * 256 - Slot(BgZoomCentreY)) / frames);
    Slot(BgZoomStepScale) = static_cast<int>((int64_t{zoom} * 256 - Slot(BgZoomScale)) / frames);
    Slot(BgZoomFramesLeft) = frames;
}

void ClearBackgroundComposite() {
    MarkFrameChanged();
    FreeSoft(gBgZoomSoft);
    ReplaceGraph(&gBgZoomGraph, -1);
    FreeZoomBaseCache();
    for (int slot = BgZoomMode; slot <= BgZoomCentreY; ++slot)
        Slot(slot) = 0;
}
