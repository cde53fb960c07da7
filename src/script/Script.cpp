#include "script/Script.h"

#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptOpcodes.h"

namespace {

constexpr int kSubScriptSlot = 1;
constexpr int kBlockOpenOpcode = 8;

// The records whose whole effect lies in the interpreter itself.
OpcodeHandler InterpreterHandler(int opcode) {
    switch (opcode) {
    case 1:
        return RunTextLine;
    case 2:
        return RunRemarkLine;
    case 3:
        return RunBlankLine;
    case 4:
        return RunTextClickWait;
    case 5:
        return RunClickWait;
    case 6:
        return RunAssignment;
    case 7:
        return RunLabel;
    case 8:
        return RunBlockOpen;
    case 9:
        return RunBlockClose;
    case 10:
        return RunCaseBodyEnd; // a choice record reached in sequence
    case 12:
        return RunSpeakerByNumber;
    case 13:
        return RunSpeakerByText;
    case 14:
        return RunUnknownLine;
    case 26:
        return RunJump; // JMP, CHAIN
    case 27:
        return RunCall;
    case 28:
        return RunGo;
    case 29:
        return RunCondition; // IF
    case 30:
        return RunElse;
    case 31:
        return RunEnd; // END, RETURN
    case 33:
        return RunCaseTable; // SELECT
    case 34:
        return RunCaseTable; // CLICKMAP
    case 41:
        return RunCondition; // LOOP
    case 42:
        return RunCaseTable; // SWITCH
    case 52:
        return RunCaseTable; // CJMP
    case 67:
        return RunCaseBodyEnd; // BREAK
    case 107:
        return RunExitRecollection;
    case 108:
        return RunSubScript; // CALL2
    case 116:
        return RunSync;
    default:
        return nullptr;
    }
}

// A record that no handler knows does nothing; it is passed over whole so that the next
// step starts on a record boundary.
StepEnding PassOver(const ScriptRecordStep& step) {
    gScriptWorkPos = step.position + 3 + step.length;
    return kCommonExit;
}

bool StepRefused() {
    if (gManpuWaitMode != 0) return true;
    if (gScriptWaitState != kWaitNone && gGameMode != kRollingTextMode) return true;
    int effectWait = gVarS[EffectWaitMode];
    if (effectWait == 0 && gTransitionCounter != 0) return true;
    if (effectWait == 1 &&
        (gTransitionCounter == kUncancellableEffect || gTransitionCounter == kCancellableTransition))
        return true;
    return gWindowFadeFrames != 0;
}

// A record that reached outside the code has been reported by the reader.
int StopFaultedStep() {
    ClearScriptCodeFault();
    gGameMode = kScriptEndedMode;
    return 1;
}

} // namespace

void StopScriptWithMessage(const char* utf8Message) {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis(utf8Message));
    gGameMode = kScriptEndedMode;
}

std::string ScriptStringOperand(int slot, int index) {
    if (index == 0xFFFF || index == -1) return std::string();
    if (index < 0 || index >= gScriptSlots[slot].strings.Count()) {
        ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("文字列番号範囲外 ") + gScriptSlots[slot].name + " " +
                                                 std::to_string(index));
        return std::string();
    }
    return gScriptSlots[slot].strings[index];
}

int StepScript(int slot) {
    if (gVarS[SubScriptRunning] != 0) slot = kSubScriptSlot;
    if (slot < 0 || slot >= kScriptSlotCount || StepRefused()) return 1;

    ClearScriptCodeFault();
    ScriptRecordStep step;
    step.slot = slot;
    step.position = gScriptSlots[slot].pos;
    gScriptWorkPos = step.position;
    gVarS[ResumePosition] = step.position;
    int line = CodeU16At(slot, step.position);
    step.length = CodeByteAt(slot, step.position + 2);
    step.opcode = CodeByteAt(slot, step.position + 3);
    if (ScriptCodeFaulted()) return StopFaultedStep();
    gScriptSlots[slot].line = line;
    gScriptWorkPos = step.position + 4;

    if (gSkipNextRecord == 1 && step.opcode != kBlockOpenOpcode) {
        gSkipNextRecord = 0;
        gScriptSlots[slot].pos = step.position + 3 + step.length;
        return 0;
    }

    OpcodeHandler handler = InterpreterHandler(step.opcode);
    if (handler == nullptr) handler = FindCommandHandler(step.opcode);
    if (handler == nullptr) handler = PassOver;
    StepEnding ending = handler(step);
    if (ScriptCodeFaulted()) return StopFaultedStep();

    switch (ending) {
    case kCommonExit:
        gJustLoaded = 0;
        gScriptSlots[slot].pos = gScriptWorkPos;
        return gVarS[StepMode] != 0 ? 1 : 0;
    case kYield:
        gScriptSlots[slot].pos = gScriptWorkPos;
        return 1;
    case kYieldKeepPosition:
        return 1;
    case kContinue:
        return 0;
    }
    return 0;
}

void ResetInterpreter() {
    for (ScriptSlot& slot : gScriptSlots)
        slot = ScriptSlot{};
    gScriptWorkPos = 0;
    gScriptReadFlagBase = 0;
    ClearScriptCodeFault();
    gSkipNextRecord = 0;
    gBlockDepth = 0;
    gJustLoaded = 0;
    gLastLineReadState = 0;
    gSubScriptName.clear();
    gPendingLine.clear();
    gTextColour = 0;
    for (ChoiceSet& set : gChoiceSets)
        set = ChoiceSet{};
    for (int& enabled : gChoiceEnabled)
        enabled = 0;
    gSelectCancelTarget = 0;
    for (CallFrame& frame : gCallStack)
        frame = CallFrame{};
    gCallDepth = 0;
    gTimedEvents = {};
}
