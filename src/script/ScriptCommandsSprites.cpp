// Sprites: the automatic layout and its settings, manual placement, moves, opacity and zoom.
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

// The automatic layout places up to five sprites, in slots 0 to 4.
constexpr int kLaidOutSpriteLimit = 5;
constexpr int kUnzoomedBring = 256;
constexpr int kBringZoomStep = 64;
// The name that leaves a slot's name as it is.
constexpr const char* kKeepSpriteName = "-";
constexpr int kUnchangedLayoutValue = 0x7FFF;

enum SpriteLayoutKind { kLayoutX = 0, kLayoutY = 1, kLayoutAlpha = 2, kResetLayout = 3 };

// First standing-position entry of a layout of n sprites.
constexpr int kLayoutEntryOfCount[kLaidOutSpriteLimit + 1] = {0, 0, 1, 3, 6, 10};

bool IsSpriteSlot(int slot) {
    return slot >= 0 && slot < kSpriteSlotCount;
}

} // namespace

// SPR: transition, count n, n names; "-" keeps a slot's name.
StepEnding RunSprites(const ScriptRecordStep& step) {
    int transition = ReadCodeByte(step.slot);
    int count = ReadCodeByte(step.slot);
    if (count > kLaidOutSpriteLimit) return RefuseOutOfRange(step, "SPR", count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(ReadStringOperand(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    gLastSpriteParam = gScriptSlots[step.slot].line;
    gCommandOps.HideNamePlate();
    gSpriteState[kSpriteCountIndex] = count;
    for (int i = 0; i < count; ++i)
        if (names[static_cast<size_t>(i)] != kKeepSpriteName) gSpriteNames[i] = names[static_cast<size_t>(i)];
    gCommandOps.LayoutSprites(transition);
    return kCommonExit;
}

// CLRS, CLRB: transition.
StepEnding RunClearSprites(const ScriptRecordStep& step) {
    int transition = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.ClearAllSprites(transition);
    return kCommonExit;
}

// BRING: speed (no effect), n, n zoom steps of the laid-out sprites.
StepEnding RunBring(const ScriptRecordStep& step) {
    ReadCodeByte(step.slot);
    int count = ReadCodeByte(step.slot);
    if (count > kLaidOutSpriteLimit) return RefuseOutOfRange(step, "BRING", count);
    std::vector<int> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back(ReadCodeByte(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    if (count == 0) {
        for (int i = 0; i < kLaidOutSpriteLimit; ++i)
            gSpriteZoom[i] = kUnzoomedBring;
        return kCommonExit;
    }
    gVarS[BringCount] = count;
    for (int i = 0; i < count; ++i)
        gSpriteZoom[i] = kUnzoomedBring + kBringZoomStep * steps[static_cast<size_t>(i)];
    return kCommonExit;
}

// IN_SPR, OUT_SPR, MOV_SPR: slot, time, x, y.
StepEnding RunMoveSprite(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    int time = ReadCodeI16(step.slot);
    int x = ReadCodeI16(step.slot);
    int y = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.MoveSprite(OpcodeByte(step.opcode) - OpcodeByte(Opcode::kSpriteIn), slot, time, x, y);
    return kYield;
}

// POS_SPR: slot, centre x, base y, one value without effect.
StepEnding RunSpritePosition(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    int centreX = ReadCodeI16(step.slot);
    int baseY = ReadCodeI16(step.slot);
    ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.SetSpritePosition(slot, centreX, baseY);
    return CommonExitAndStepOn();
}

// CHAR: slot, name, x, y.
StepEnding RunPlaceSprite(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    std::string name = ReadStringOperand(step.slot);
    int x = ReadCodeI16(step.slot);
    int y = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.PlaceSprite(slot, name, x, y);
    return CommonExitAndStepOn();
}

// DEL_CHAR: slot, 255 for all.
StepEnding RunDeleteSprite(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.ClearSprite(slot);
    return CommonExitAndStepOn();
}

// TRANS_SPR: slot, opacity.
StepEnding RunSpriteOpacity(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    int opacity = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (!IsSpriteSlot(slot)) return RefuseOutOfRange(step, "TRANS_SPR", slot);
    gSpriteState[slot] = opacity;
    return CommonExitAndStepOn();
}

// ZOOM_SPR: slot, zoom, one value without effect.
StepEnding RunSpriteZoom(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    int zoom = ReadCodeI16(step.slot);
    ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (!IsSpriteSlot(slot)) return RefuseOutOfRange(step, "ZOOM_SPR", slot);
    gSpriteZoom[slot] = zoom;
    return CommonExitAndStepOn();
}

// SET_SPR: kind; X, Y and A carry n values for the layout of n sprites, R resets.
StepEnding RunSpriteLayoutSetting(const ScriptRecordStep& step) {
    int kind = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (kind == kResetLayout) {
        gCommandOps.ResetStandingPositions();
        return kCommonExit;
    }
    if (kind > kResetLayout) return RefuseOutOfRange(step, "SET_SPR", kind);
    int count = ReadCodeByte(step.slot);
    if (count > kLaidOutSpriteLimit) return RefuseOutOfRange(step, "SET_SPR", count);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(ReadCodeI16(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    int base = SpriteAlpha;
    if (kind == kLayoutX) base = SpriteLayoutX + kLayoutEntryOfCount[count];
    if (kind == kLayoutY) base = SpriteLayoutY + kLayoutEntryOfCount[count];
    for (int i = 0; i < count; ++i)
        if (values[static_cast<size_t>(i)] != kUnchangedLayoutValue)
            gVarS[base + i] = values[static_cast<size_t>(i)];
    return kCommonExit;
}
