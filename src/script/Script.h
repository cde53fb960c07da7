// The interpreter: runs the records of the script slots, and moves scripts in and out of them.
#pragma once

#include <string>

// Runs one record of slot `slot` (slot 1 instead while a CALL2 sub-script runs); 1 when the
// frame's stepping must stop, else 0. A record that leaves the code stops the script.
int StepScript(int slot);
// The colour of the current text line; sets its read flag and updates the skip state.
int MarkTextLineRead(int slot);

// The interpreter with nothing loaded: empty slots, no call, no block, no choice, no timed
// event, no pending text.
void ResetInterpreter();

// 0 when loaded, 1 when no archive has the script or it is refused (reported; the slot
// keeps what it had).
int LoadScriptIntoSlot(const std::string& name, int slot);
// Why the script `name` (any case) cannot be loaded: no script archive has it, or what is
// damaged in its entry; empty when it loads. Nothing is loaded and nothing said.
std::string ScriptLoadProblem(const std::string& name);
// `text` is NAME or NAME:LABEL; call 0 jumps (the call stack is dropped), 1 calls.
// 0 when the script was loaded, 1 when not (reported).
int JumpToScript(const std::string& text, int call);
// 0 when slot 0 now stands at the label, 1 when the script has no such label.
int JumpToLabel(const std::string& label);
// Moves slot 0 to the first record whose source line is `line` or later, or to the last
// record when none is.
void SeekScriptToLine(int line);
