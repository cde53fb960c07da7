// IF, ELSE and LOOP through the skip flag; the run-time blocks; the case tables behind
// SELECT, CLICKMAP, SWITCH and CJMP, and the ends of case bodies.
#include "core/Global.h"
#include "core/ScriptImage.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "script/AppCommandOps.h"
#include "script/Expression.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptOpcodes.h"

namespace {

constexpr int kLoopBlock = 2;
constexpr int kChoiceRecordOperands = 4;

const char kBlockNestingError[] = "ブロックネストエラー。停止します。";
const char kNoCaseBlockError[] = "開いているケースブロックがない。停止します。";

// Which open depths were opened by a case table, so that BREAK finds the case block around
// it however deeply it is nested.
bool gCaseBlockAtDepth[kChoiceDepthCount] = {};

void SetBlockDepth(int depth) {
    gBlockDepth = depth;
    gVarS[BlockDepthState] = depth;
}

// The body of case `index` starts right after its choice record.
int CaseBodyPosition(int slot, int tableStart, int index) {
    int casePosition = CodeU16At(slot, tableStart + 2 * index);
    return casePosition + 3 + CodeByteAt(slot, casePosition + 2);
}

struct CaseTable {
    int start; // of the case positions
    int count;
    int end;   // position of the "}" record that closes the case block
    int after; // position of the "{" record that follows the table
};

// Reads the cases' texts and conditions into the ChoiceSet of depth `depth`; the index of
// the first case whose condition holds, or table.count when none does.
int CollectChoices(int slot, Opcode opcode, int depth, const CaseTable& table) {
    int first = table.count;
    int shown = 0;
    for (int i = 0; i < table.count; ++i) {
        gScriptWorkPos = CodeU16At(slot, table.start + 2 * i) + kChoiceRecordOperands;
        std::string text = ScriptStringOperand(slot, ReadCodeI16(slot));
        gChoiceEnabled[i] = 1;
        bool holds = true;
        if (CodeByteAt(slot, gScriptWorkPos) == kTokenEnd) {
            ++gScriptWorkPos;
        } else {
            holds = EvaluateExpression(kCondition, slot) != 0;
            if (holds && opcode == Opcode::kSwitch && first == table.count) first = i;
        }
        if (ScriptCodeFaulted()) return table.count;
        if (!holds) {
            gChoiceEnabled[i] = 0;
            continue;
        }
        if (SjisEqualNoCase(text, "CANCEL")) {
            gChoiceEnabled[i] = 0;
            gSelectCancelTarget = gScriptWorkPos;
            continue;
        }
        gChoiceSets[depth].text[shown] = text;
        gChoiceSets[depth].pos[shown] = gScriptWorkPos;
        ++shown;
    }
    gChoiceSets[depth].count = shown;
    return first;
}

// Continues at the body of case `index`, or at the end of the case block when the table
// has no such case.
StepEnding TakeCase(int slot, const CaseTable& table, long long index) {
    if (index >= 0 && index < table.count)
        gScriptSlots[slot].pos = CaseBodyPosition(slot, table.start, static_cast<int>(index));
    else
        gScriptSlots[slot].pos = table.end;
    return kContinue;
}

} // namespace

StepEnding RunCondition(const ScriptRecordStep& step) {
    int holds = EvaluateExpression(kCondition, step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gSkipNextRecord = 1 - holds;
    return kCommonExit;
}

StepEnding RunElse(const ScriptRecordStep&) {
    gSkipNextRecord = gSkipNextRecord == 2 ? 0 : 1;
    return kCommonExit;
}

StepEnding RunBlockOpen(const ScriptRecordStep& step) {
    ReadCodeByte(step.slot);
    int end = ReadCodeU16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (gSkipNextRecord == 1) {
        gScriptWorkPos = end;
        gSkipNextRecord = 2;
        return kCommonExit;
    }
    ++gBlockDepth;
    if (gBlockDepth >= 0 && gBlockDepth < kChoiceDepthCount) gCaseBlockAtDepth[gBlockDepth] = false;
    return kCommonExit;
}

StepEnding RunBlockClose(const ScriptRecordStep& step) {
    int kind = ReadCodeByte(step.slot);
    int target = ReadCodeU16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (gBlockDepth < 1) StopScriptWithMessage(kBlockNestingError);
    SetBlockDepth(gBlockDepth - 1);
    // A LOOP block goes back to its LOOP record, which tests the condition again.
    if (kind == kLoopBlock) gScriptWorkPos = target;
    return kCommonExit;
}

// Whether `position` holds a "}" record of the slot's code: a case end worth going to.
bool IsBlockCloseRecord(int slot, int position) {
    return position > 0 && CodeByteAt(slot, position + 3) == OpcodeByte(Opcode::kBlockClose);
}

StepEnding RunCaseBodyEnd(const ScriptRecordStep& step) {
    int depth = gBlockDepth < kChoiceDepthCount ? gBlockDepth : kChoiceDepthCount - 1;
    while (depth >= 1 && !gCaseBlockAtDepth[depth])
        --depth;
    // Depths opened before a saved game was loaded are not known as case blocks: the
    // current depth is then taken to be the case block.
    if (depth < 1) depth = gBlockDepth;
    if (depth < 0 || depth >= kChoiceDepthCount) {
        StopScriptWithMessage(kBlockNestingError);
        return kYield;
    }
    // A BREAK or choice line outside every case block (the compiler refuses one; a script
    // compiled elsewhere may hold it) has no end to go to: the script stops there rather
    // than running again from a stale or empty position.
    if (!IsBlockCloseRecord(step.slot, gChoiceSets[depth].endPos)) {
        StopScriptWithMessage(kNoCaseBlockError);
        return kYield;
    }
    // Blocks opened inside the case body are left together with it.
    SetBlockDepth(depth);
    gScriptWorkPos = gChoiceSets[depth].endPos;
    return kCommonExit;
}

StepEnding RunCaseTable(const ScriptRecordStep& step) {
    const int slot = step.slot;
    gCommandOps.HideNamePlateIfDue();
    if (gBlockDepth < 0 || gBlockDepth + 1 >= kChoiceDepthCount) {
        StopScriptWithMessage(kBlockNestingError);
        return kYield;
    }
    int depth = gBlockDepth + 1;
    gSelectCancelTarget = 0;
    SetBlockDepth(depth);
    gCaseBlockAtDepth[depth] = true;

    // SELECT with a variable holding k other than 0 takes case k (from 1) without showing
    // anything; CJMP always takes case v (from 0) of its value v.
    bool preset = step.opcode == Opcode::kCaseJump;
    long long presetCase = -1;
    std::string clickMapName;
    if (step.opcode == Opcode::kSelect || step.opcode == Opcode::kCaseJump) {
        int address = ReadCodeU16(slot);
        int value = address != kNoVariable ? GetVariableValue(address) : 0;
        if (step.opcode == Opcode::kSelect && value != 0) {
            preset = true;
            presetCase = static_cast<long long>(value) - 1;
        }
        if (step.opcode == Opcode::kCaseJump && address != kNoVariable) presetCase = value;
    } else if (step.opcode == Opcode::kClickMap) {
        clickMapName = ScriptStringOperand(slot, ReadCodeU16(slot));
    }
    CaseTable table;
    table.count = ReadCodeByte(slot);
    table.start = gScriptWorkPos;
    table.end = CodeU16At(slot, table.start + 2 * table.count);
    table.after = table.start + 2 * table.count + 2;
    if (ScriptCodeFaulted()) return kYield;
    if (table.count > kChoiceCapacity) {
        StopScriptWithMessage(kTooManyCasesMessage);
        return kYield;
    }

    int first = CollectChoices(slot, step.opcode, depth, table);
    gChoiceSets[depth].endPos = table.end;
    if (ScriptCodeFaulted()) return kYield;

    if (step.opcode == Opcode::kSwitch) return TakeCase(slot, table, first);
    if (preset) return TakeCase(slot, table, presetCase);

    gScriptSlots[slot].pos = table.after;
    if (step.opcode == Opcode::kSelect)
        gCommandOps.BeginChoices();
    else
        gCommandOps.BeginClickMap(clickMapName);
    gStepsToRunOn = 0;
    gStopStepping = 1;
    return kYieldKeepPosition;
}
