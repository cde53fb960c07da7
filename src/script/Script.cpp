/*
 * Runs compiled scripts one record at a time. StepScript reads the record header at the slot's
 * position: a u16 source line, a length byte and an opcode byte. It then hands the record to the
 * interpreter's own handler, else to a command handler, else to PassOver. Handlers move
 * gScriptWorkPos through the record. The ending they return decides whether that position is
 * stored as the slot's next record and whether the caller keeps stepping. A read outside the code
 * ends the script, and ResetInterpreter returns every slot and table to its empty state.
 */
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

// The records whose whole effect lies in the interpreter itself.
OpcodeHandler InterpreterHandler(Opcode opcode) {
    switch (opcode) {
    case Opcode::kText:
        return RunTextLine;
    case Opcode::kRemark:
        return RunRemarkLine;
    case Opcode::kBlankLine:
        return RunBlankLine;
    case Opcode::kClickWaitAfterText:
        return RunTextClickWait;
    case Opcode::kClickWait:
        return RunClickWait;
    case Opcode::kAssignment:
        return RunAssignment;
    case Opcode::kLabel:
        return RunLabel;
    case Opcode::kBlockOpen:
        return RunBlockOpen;
    case Opcode::kBlockClose:
        return RunBlockClose;
    case Opcode::kChoice:
        return RunCaseBodyEnd; // a choice record reached in sequence
    case Opcode::kSpeakerByNumber:
        return RunSpeakerByNumber;
    case Opcode::kSpeakerByText:
        return RunSpeakerByText;
    case Opcode::kUnknownCommand:
        return RunUnknownLine;
    case Opcode::kJump:
        return RunJump;
    case Opcode::kCall:
        return RunCall;
    case Opcode::kGo:
        return RunGo;
    case Opcode::kIf:
        return RunCondition;
    case Opcode::kElse:
        return RunElse;
    case Opcode::kEnd:
        return RunEnd;
    case Opcode::kSelect:
        return RunCaseTable;
    case Opcode::kClickMap:
        return RunCaseTable;
    case Opcode::kLoop:
        return RunCondition;
    case Opcode::kSwitch:
        return RunCaseTable;
    case Opcode::kCaseJump:
        return RunCaseTable;
    case Opcode::kBreak:
        return RunCaseBodyEnd;
    case Opcode::kExitRecollection:
        return RunExitRecollection;
    case Opcode::kSubScript:
        return RunSubScript;
    case Opcode::kSync:
        return RunSync;
    default:
        return nullptr;
    }
}

// A record that no handler knows does nothing; it is passed over whole so that the next
// step starts on a record boundary.
StepEnding PassOver(const ScriptRecordStep& step) {
    // The length counts from the opcode byte: a record at 100 with length 5 puts the next one at
    // 108.
    gScriptWorkPos = step.position + 3 + step.length;
    return kCommonExit;
}

// This is true while gManpuWaitMode is set, a script wait runs outside rolling text mode, or a
// transition runs under effect wait mode 0. It is also true while one of the two listed kinds runs
// under mode 1, or while a window fade runs. The step then gives 1 with the position untouched.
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
    // Both 0xFFFF and -1 mean no string, so an operand read as u16 or as signed gives an empty
    // string without a report.
    if (index == 0xFFFF || index == -1) return std::string();
    if (index < 0 || index >= gScriptSlots[slot].strings.Count()) {
        ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("文字列番号範囲外 ") + gScriptSlots[slot].name + " " +
                                                 std::to_string(index));
        return std::string();
    }
    return gScriptSlots[slot].strings[index];
}

int StepScript(int slot) {
    // While a sub-script runs, every step goes to slot 1, whatever slot was asked for.
    if (gVarS[SubScriptRunning] != 0) slot = kSubScriptSlot;
    if (slot < 0 || slot >= kScriptSlotCount || StepRefused()) return 1;

    ClearScriptCodeFault();
    ScriptRecordStep step;
    step.slot = slot;
    step.position = gScriptSlots[slot].pos;
    gScriptWorkPos = step.position;
    // This is set before any handler runs, to the start of the record being stepped.
    gVarS[ResumePosition] = step.position;
    int line = CodeU16At(slot, step.position);
    step.length = CodeByteAt(slot, step.position + 2);
    int opcode = CodeByteAt(slot, step.position + 3);
    if (ScriptCodeFaulted()) return StopFaultedStep();
    step.opcode = static_cast<Opcode>(opcode);
    gScriptSlots[slot].line = line;
    gScriptWorkPos = step.position + 4;

    // A pending skip passes over the next record whole. A block open is the exception: it runs
    // with the flag still set.
    if (gSkipNextRecord == 1 && step.opcode != Opcode::kBlockOpen) {
        gSkipNextRecord = 0;
        gScriptSlots[slot].pos = step.position + 3 + step.length;
        return 0;
    }

    OpcodeHandler handler = InterpreterHandler(step.opcode);
    if (handler == nullptr) handler = FindCommandHandler(step.opcode);
    if (handler == nullptr) handler = PassOver;
    StepEnding ending = handler(step);
    if (ScriptCodeFaulted()) return StopFaultedStep();

    // kCommonExit stores the position and gives 1 only in step mode. kYield stores it and stops.
    // kYieldKeepPosition stops with pos unchanged, so the same record runs again. kContinue leaves
    // pos as the handler set it and lets the caller go on.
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
