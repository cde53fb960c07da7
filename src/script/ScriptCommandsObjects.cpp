// Objects: free pictures in 32 slots whose numbers live in the engine state S[200..455].
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

constexpr int kObjectSlotWords = 8;
constexpr int kObjectModeLimit = 3;
constexpr int kObjectModeStepsOn = 2;

} // namespace

// Opcode 58 (no keyword): object mode n; above 3 every object slot is emptied.
StepEnding RunObjectMode(const ScriptRecordStep& step) {
    int n = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (n < kObjectModeStepsOn) gStepsToRunOn = 1;
    if (n <= kObjectModeLimit) {
        gVarS[ObjectMode] = n;
        return kCommonExit;
    }
    for (int slot = 0; slot < kObjectSlotCount; ++slot) {
        gObjectNames[slot].clear();
        if (gObjectGraphs[slot] != -1) gCommandOps.DeleteGraphHandle(gObjectGraphs[slot]);
        gObjectGraphs[slot] = -1;
    }
    for (int i = 0; i < kObjectSlotCount * kObjectSlotWords; ++i)
        gVarS[ObjectSlots + i] = 0;
    gVarS[ObjectMode] = 0;
    return kCommonExit;
}

// OBJ_SET: slot, name, x, y, one byte without effect.
StepEnding RunObjectSet(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    std::string name = ReadStringOperand(step.slot);
    int x = ReadCodeI16(step.slot);
    int y = ReadCodeI16(step.slot);
    ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.SetObjectSlot(slot, name, x, y);
    return CommonExitAndStepOn();
}

// OBJ_DEL: slot, 255 for all.
StepEnding RunObjectDelete(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.DeleteObjectSlot(slot);
    return CommonExitAndStepOn();
}

// OBJ_IN, OBJ_OUT, OBJ_MOV: mode, slot, time, x, y, one value without effect.
StepEnding RunObjectMove(const ScriptRecordStep& step) {
    int mode = ReadCodeByte(step.slot);
    int slot = ReadCodeByte(step.slot);
    int time = ReadCodeI16(step.slot);
    int x = ReadCodeI16(step.slot);
    int y = ReadCodeI16(step.slot);
    ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.MoveObjectSlot(mode, slot, time, x, y);
    return kCommonExit;
}

// OBJ: n variables; the first names the slot, the others go to its words from x on.
StepEnding RunObjectWords(const ScriptRecordStep& step) {
    int count = ReadCodeByte(step.slot);
    std::vector<int> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back(ReadCodeU16(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    if (count == 0) return kCommonExit;
    if (count > kObjectSlotWords) return RefuseOutOfRange(step, "OBJ", count);
    int slot = GetOperandValue(addresses[0]);
    if (slot < 0 || slot >= kObjectSlotCount) return RefuseOutOfRange(step, "OBJ", slot);
    for (int k = 1; k < count; ++k)
        gVarS[ObjectSlots + kObjectSlotWords * slot + k] = GetOperandValue(addresses[static_cast<size_t>(k)]);
    return kCommonExit;
}
