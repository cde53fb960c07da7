// The one way the interpreter reads a slot's code. Every read is checked against the code
// that the slot holds: a read outside it is reported once, yields 0 and marks the reader as
// faulted, so that the step that made it can stop the script instead of running on garbage.
#pragma once

// Operands at gScriptWorkPos, which advances past what was read.
int ReadCodeByte(int slot);
int ReadCodeI16(int slot);
int ReadCodeU16(int slot);
int ReadCodeI32(int slot);
// Values at a position, leaving gScriptWorkPos alone.
int CodeByteAt(int slot, int position);
int CodeU16At(int slot, int position);
int CodeI16At(int slot, int position);

bool ScriptCodeFaulted();
void ClearScriptCodeFault();
