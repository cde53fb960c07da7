// Inside the interpreter: how an opcode's handler ends its step, and the handlers of the
// records that the interpreter works out itself. The command set registers the rest in
// ScriptCommands.cpp.
#pragma once

#include <string>

#include "core/OpcodeNumbers.h"

// How a record ends (the step's result in brackets):
//   kCommonExit: clears gJustLoaded, stores gScriptWorkPos as the slot's position (StepMode);
//   kYield: stores gScriptWorkPos as the slot's position (1);
//   kYieldKeepPosition: the handler has set the position itself (1);
//   kContinue: the handler has set whatever position it needs (0).
enum StepEnding { kCommonExit, kYield, kYieldKeepPosition, kContinue };

// The record being executed; gScriptWorkPos stands on its first operand.
struct ScriptRecordStep {
    int slot;
    int position; // of the record's first byte
    int length;   // from the opcode to the end of the record
    Opcode opcode;
};

using OpcodeHandler = StepEnding (*)(const ScriptRecordStep& step);

// The command set's handler of `opcode`, nullptr when it has none.
OpcodeHandler FindCommandHandler(Opcode opcode);

// Text of string operand `index` of `slot`: 0xFFFF (or -1) is the empty text, and so is an
// index past the table, which is reported.
std::string ScriptStringOperand(int slot, int index);
// Stops the story: reports `utf8Message`, and the frame dispatcher steps no further.
void StopScriptWithMessage(const char* utf8Message);

// Line kinds (ScriptLines.cpp).
StepEnding RunTextLine(const ScriptRecordStep& step);
StepEnding RunRemarkLine(const ScriptRecordStep& step);
StepEnding RunBlankLine(const ScriptRecordStep& step);
StepEnding RunTextClickWait(const ScriptRecordStep& step);
StepEnding RunClickWait(const ScriptRecordStep& step);
StepEnding RunAssignment(const ScriptRecordStep& step);
StepEnding RunLabel(const ScriptRecordStep& step);
StepEnding RunSpeakerByNumber(const ScriptRecordStep& step);
StepEnding RunSpeakerByText(const ScriptRecordStep& step);
StepEnding RunUnknownLine(const ScriptRecordStep& step);
StepEnding RunSync(const ScriptRecordStep& step);

// Blocks and case tables (ScriptBlocks.cpp).
StepEnding RunCondition(const ScriptRecordStep& step);
StepEnding RunElse(const ScriptRecordStep& step);
StepEnding RunBlockOpen(const ScriptRecordStep& step);
StepEnding RunBlockClose(const ScriptRecordStep& step);
StepEnding RunCaseBodyEnd(const ScriptRecordStep& step);
StepEnding RunCaseTable(const ScriptRecordStep& step);

// Jumps, calls and returns (ScriptJumps.cpp).
StepEnding RunJump(const ScriptRecordStep& step);
StepEnding RunCall(const ScriptRecordStep& step);
StepEnding RunGo(const ScriptRecordStep& step);
StepEnding RunEnd(const ScriptRecordStep& step);
StepEnding RunSubScript(const ScriptRecordStep& step);
StepEnding RunExitRecollection(const ScriptRecordStep& step);
