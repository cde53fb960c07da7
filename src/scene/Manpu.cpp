// The comic-symbol slots: their state, frames, resets and stops.
#include "scene/Manpu.h"

#include <string>
#include <utility>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/ManpuInternal.h"

// Per-slot names kept beside the slots; ResetAllManpuSlots clears them, and StopManpu clears only
// gManpuRunning.
std::string gManpuRunning[kManpuSlotCount];
std::string gManpuChained[kManpuSlotCount];
ManpuSlot gManpuSlots[kManpuSlotCount];
// Counts the chains StopManpu has started, with the name of the last one in gManpuLastChain.
uint32_t gManpuChainStarts = 0;
std::string gManpuLastChain;
// Set by StartManpuAt; cleared by any stop or full reset.
ManpuOffset gManpuDrawOffset;

namespace {

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kManpuSlotCount;
}

// Frees the slot's frames and gives it its defaults back; the anchor stays.
void ResetManpuSlot(int slot) {
    if (!ValidSlot(slot)) return;
    ManpuSlot& old = gManpuSlots[slot];
    FreeManpuFrames(old);
    // The new default slot takes the old anchor before it replaces the old slot, whose frames are
    // already freed.
    ManpuSlot fresh;
    fresh.anchorX = old.anchorX;
    fresh.anchorY = old.anchorY;
    old = std::move(fresh);
    MarkFrameChanged();
}

} // namespace

void FreeManpuFrames(ManpuSlot& slot) {
    for (ManpuFrame& frame : slot.frames) {
        DeleteGraphHandle(frame.graph);
        DeleteSoftImageHandle(frame.soft);
    }
    slot.frames.clear();
    // A frame loaded on demand went with them.
    slot.loadedFrame = 0;
}

// Width and height are zeroed first, so they stay 0 if the dimensions cannot be read; the soft
// image is kept so the graph can be remade later.
void LoadManpuFrame(ManpuFrame& frame) {
    frame.soft = LoadImageFromArchives(frame.name);
    frame.width = frame.height = 0;
    GetSoftImageDimensions(frame.soft, &frame.width, &frame.height);
    frame.graph = MakeGraphFromSoftImage(frame.soft);
}

void ResetAllManpuSlots() {
    for (int slot = 0; slot < kManpuSlotCount; ++slot) {
        ResetManpuSlot(slot);
        gManpuRunning[slot].clear();
        gManpuChained[slot].clear();
    }
    gManpuDrawOffset = {};
}

void RebuildManpuGraphs(int slot) {
    if (slot == -1) {
        for (int each = 0; each < kManpuSlotCount; ++each)
            RebuildManpuGraphs(each);
        return;
    }
    // Stopped slots are skipped, as are frames with no soft image to rebuild from.
    if (!ValidSlot(slot) || gManpuSlots[slot].state == kManpuStopped) return;
    for (ManpuFrame& frame : gManpuSlots[slot].frames) {
        if (frame.soft == -1) continue;
        DeleteGraphHandle(frame.graph);
        frame.graph = MakeGraphFromSoftImage(frame.soft);
    }
    MarkFrameChanged();
}

void StopManpu(int slot) {
    // Slots other than -1 and 0 to 4 are ignored.
    if (slot != -1 && !ValidSlot(slot)) return;
    gManpuWaitMode = kNoManpuWait;
    gShake[kShakeMode] = 0;
    gManpuDrawOffset = {};
    if (slot == -1) {
        for (int each = 0; each < kManpuSlotCount; ++each)
            StopManpu(each);
        for (ManpuSlot& each : gManpuSlots)
            each.definition.clear();
        return;
    }
    ManpuSlot& s = gManpuSlots[slot];
    s.definition.clear();
    // A slot already stopped keeps its chain unstarted; only its definition is cleared.
    if (s.state == kManpuStopped) return;
    FreeManpuFrames(s);
    s.state = kManpuStopped;
    gManpuRunning[slot].clear();
    MarkFrameChanged();
    if (s.chain.empty()) return;
    ++gManpuChainStarts;
    gManpuLastChain = s.chain;
    // The chain is passed as a copy, so the name stays whole while StartManpu loads into the same
    // slot.
    StartManpu(std::string(s.chain), slot, 0);
}

void StartManpuAt(const std::string& name, int x, int y) {
    gManpuDrawOffset = {x, y};
    StartManpu(name, 0, 0);
}
