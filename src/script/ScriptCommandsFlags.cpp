// Ranges of flags and variables set by script, and the engine-state record of opcode 64.
#include <cstdint>
#include <iterator>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

enum FlagKind { kFlagE = 0, kFlagF = 1, kVariableV = 2, kStateS = 3 };

constexpr int kReadFlagCount = static_cast<int>(sizeof gReadFlags) * 8;
constexpr int kStateRecordSize = 20;

// Entries of each kind; 0 for a kind that has none.
int FlagKindSize(int kind) {
    switch (kind) {
    case kFlagE:
        return static_cast<int>(sizeof gFlagE) * 8;
    case kFlagF:
        return static_cast<int>(sizeof gFlagF) * 8;
    case kVariableV:
        return static_cast<int>(std::size(gVarV));
    case kStateS:
        return static_cast<int>(std::size(gVarS));
    default:
        return 0;
    }
}

// A range first..last inside 0..size - 1; an empty range (first above last) always fits.
bool RangeFits(int64_t first, int64_t last, int size) {
    return first > last || (first >= 0 && last < size);
}

void SetFlagOfKind(int kind, int index, bool on) {
    if (kind == kFlagE) {
        if (on)
            SetEFlag(index);
        else
            ClearEFlag(index);
    } else if (kind == kFlagF) {
        if (on)
            SetFFlag(index);
        else
            ClearFFlag(index);
    }
}

} // namespace

// READFLAG: set or clear, first, last; the system save is written in any case.
StepEnding RunReadFlags(const ScriptRecordStep& step) {
    int set = ReadCodeByte(step.slot);
    int first = ReadCodeI32(step.slot);
    int last = ReadCodeI32(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (!RangeFits(first, last, kReadFlagCount))
        return RefuseOutOfRange(step, "READFLAG", first < 0 ? first : last);
    for (int64_t k = first; k <= last; ++k) {
        if (set != 0)
            SetReadFlag(static_cast<int>(k));
        else
            ClearReadFlag(static_cast<int>(k));
    }
    gCommandOps.SaveSystemData();
    return kCommonExit;
}

// SEENFLAG: set or clear, the first and last CG names of a range of the CG list.
StepEnding RunSeenFlags(const ScriptRecordStep& step) {
    int set = ReadCodeByte(step.slot);
    std::string firstName = ReadStringOperand(step.slot);
    std::string lastName = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    int first = gCgNameList.IndexOf(firstName);
    int last = gCgNameList.IndexOf(lastName);
    if (first < 0 || last < 0 || first > last) return kCommonExit;
    for (int k = first; k <= last; ++k) {
        if (set != 0)
            SetSeenFlag(k);
        else
            ClearSeenFlag(k);
    }
    gCommandOps.SaveSystemData();
    return kCommonExit;
}

// FLAGSET: kind, first, last, value. E and F flags are set or cleared; V and S are
// written only with a value other than 0. E flags live in the system save.
StepEnding RunFlagSet(const ScriptRecordStep& step) {
    int kind = ReadCodeByte(step.slot);
    int first = ReadCodeU16(step.slot);
    int last = ReadCodeU16(step.slot);
    int value = ReadCodeU16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (FlagKindSize(kind) == 0) return kCommonExit;
    if (!RangeFits(first, last, FlagKindSize(kind))) return RefuseOutOfRange(step, "FLAGSET", last);
    for (int k = first; k <= last; ++k) {
        if (kind == kVariableV && value != 0) gVarV[k] = static_cast<int16_t>(value);
        if (kind == kStateS && value != 0) gVarS[k] = value;
        SetFlagOfKind(kind, k, value != 0);
    }
    if (kind == kFlagE) gCommandOps.SaveSystemData();
    return kCommonExit;
}

// FLAGSET2: kind, n, first, n values; entry first + i takes value i.
StepEnding RunFlagList(const ScriptRecordStep& step) {
    int kind = ReadCodeByte(step.slot);
    int count = ReadCodeByte(step.slot);
    int first = ReadCodeU16(step.slot);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(ReadCodeI16(step.slot));
    if (ScriptCodeFaulted()) return kYield;
    if (FlagKindSize(kind) == 0) return kCommonExit;
    if (!RangeFits(first, first + count - 1, FlagKindSize(kind)))
        return RefuseOutOfRange(step, "FLAGSET2", first + count - 1);
    for (int i = 0; i < count; ++i) {
        int value = values[static_cast<size_t>(i)];
        if (kind == kVariableV) gVarV[first + i] = static_cast<int16_t>(value);
        if (kind == kStateS) gVarS[first + i] = value;
        SetFlagOfKind(kind, first + i, value != 0);
    }
    if (kind == kFlagE) gCommandOps.SaveSystemData();
    return kCommonExit;
}

// Opcode 64 (no keyword): record k of S[400 + 20k ...] is marked in use and takes two values.
StepEnding RunStateRecord(const ScriptRecordStep& step) {
    int k = ReadCodeByte(step.slot);
    int a = ReadCodeU16(step.slot);
    int b = ReadCodeU16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    int base = StateRecords + kStateRecordSize * k;
    if (base + 2 >= static_cast<int>(std::size(gVarS))) return RefuseOutOfRange(step, "64", k);
    if (gVarS[base] == 0) gVarS[base] = 1;
    gVarS[base + 1] = GetOperandValue(a);
    gVarS[base + 2] = GetOperandValue(b);
    return kCommonExit;
}
