// Shared between the files of the compiler only; other units use Compile.h.
#pragma once

#include <cstddef>
#include <string>

#include "core/OpcodeNumbers.h"
#include "script/Compile.h"

// Messages of the compiler, Shift-JIS.
std::string CompileMessage(const char* utf8Text);

// Compiles gCompilerState.sourceLines from the start.
void CompileSourceLines();
// A define line: the name (with its "#") ends at the first blank or tab, and the value is
// everything after that one character, blanks and tabs inside it kept. False when the line
// has neither.
bool SplitDefine(const std::string& line, std::string& name, std::string& value);

// Whether a case table's block is open at some depth: BREAK and choice lines end its body.
bool IsInsideCaseBlock();

// Reports an error after which the image would be corrupt, so it is not written.
void RefuseCompile(const std::string& text);
// The same, for a limit that later lines would pass again: reported only the first time.
void RefuseCompileOnce(bool& reported, const std::string& text);

void EmitByte(int value);
void EmitOpcode(Opcode opcode);
void EmitU16(int value);
void EmitI32(int value);
// A transition or duration: kept up to 128, else a timed cross-fade of t / 100 + 127, at most 255.
void EmitTimeByte(int value);
// The token stream of an expression text, ended by 255.
void EmitExpression(const std::string& text);
// The condition V0 = V0, written where a choice or a LOOP has none.
void EmitAlwaysTrueCondition();
// A VariableAddress operand; 0xFFFF for none.
void EmitVariableOperand(const std::string& text);
void PatchU16(int position, int value);

// The index of a string of the same bytes, else of the text newly added; 0xFFFF for an empty
// text. Letter case counts: "No way." and "NO WAY." are two texts a player reads apart.
int FindOrAddString(const std::string& text);
// Appends without looking for an equal string.
int AddString(const std::string& text);

// Opens a record of the given source line: u16 line, the length byte, then the opcode.
void OpenRecord(int line);
// Fills in the open record's length.
void CloseRecord();

// One command line taken apart.
struct CommandArgs {
    std::string line;       // the line as it came in
    std::string key;        // the command text upper-cased, for the keyword and the syntax error
    std::string withBlanks; // the text after the keyword, tabs and comments removed
    std::string sourceCase; // the same without blanks, in its source letter case
    std::string upper;      // the same upper-cased: the argument fields come from it
};

struct CommandKeyword {
    const char* keyword; // compared as it stands, with its trailing blank where it has one
    Opcode opcode;
    // Operands in record order, each a kind and a field number ("a": all arguments as one):
    // b byte, i 16-bit, d 32-bit, s string, t TimeByte, T TimeByte (1 when empty); "=n" the
    // byte n. WriteOperands writes them; writers of their own may use them or not.
    const char* operands;
    void (*write)(const CommandKeyword& keyword, const CommandArgs& args);
};

// The first keyword in table order that stands at the very start of the key; nullptr when none.
const CommandKeyword* FindCommandKeyword(const std::string& key);
// The record of a line without a known keyword: Opcode::kUnknownCommand and the line as a
// new string.
void WriteUnknownCommand(const CommandArgs& args);

// Position of `needle` in `text` at a character boundary, from `from`; npos when absent.
size_t FindSjis(const std::string& text, const std::string& needle, size_t from = 0);
// Cuts a "//" remark off a line. A "//" right after ":" is part of an address
// ("http://..."), not a remark, so WEB can carry one.
void CutRemark(std::string& text, size_t from);
bool IsAsciiDigit(char c);
