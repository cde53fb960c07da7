// The script compiler: turns a Shift-JIS script source (".S") into the compiled image that
// the script archives carry (".CMP"), or a definition file into its cleaned string list.
// From the game definition it takes the paging mode cfg[93] (0: text lines end with a click
// wait; 1 and 2: they do not, and 2 makes a blank line after text the wait) and the
// name-line mode cfg[51] (lines that begin with "【": 1 the name becomes a speaker line,
// 2 the whole line does).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Global.h"
#include "core/ScriptImage.h"
#include "kit/TextLineList.h"

constexpr int kCompileFixupCapacity = 100;
constexpr int kCompileMaxBlockDepth = 9;

// A u16 slot in the code that receives the position of a later source line's record.
struct CompileFixup {
    int line;
    int position;
};

struct CompilerState {
    bool created = false;
    std::vector<uint8_t> code; // its size is the next write position
    TextLineList strings;
    TextLineList labels;
    int labelOffsets[kScriptLabelCapacity] = {};
    // Define names (upper-cased, since they match ignoring case) and values.
    std::vector<std::pair<std::string, std::string>> globalDefines; // from "_DEF", read once
    std::vector<std::pair<std::string, std::string>> localDefines;  // from the script's "#" lines
    int blockDepth = 0;
    // Per depth: the kind the next "{" takes (0 plain or case, 1 IF or ELSE, 2 LOOP), the
    // record position of the LOOP that opens it, and the position just after its "{" record.
    int blockKinds[kCompileMaxBlockDepth + 1] = {};
    int loopPositions[kCompileMaxBlockDepth + 1] = {};
    int blockStarts[kCompileMaxBlockDepth + 1] = {};
    // Per depth: the 0-based source line of the open "{", so that a block never closed can be
    // traced to where it opens rather than only to the end of the file.
    int blockLines[kCompileMaxBlockDepth + 1] = {};
    // Per depth: the open block there was opened by a case table, so a choice line or BREAK
    // inside it has a case end to go to; and whether the next "{" is a case table's.
    bool caseBlocks[kCompileMaxBlockDepth + 1] = {};
    bool caseBlockDue = false;
    std::vector<CompileFixup> fixups;
    int lengthPos = 0;
    int opcodePos = 0;
    int previousOpcodePos = 0;
    int pendingWait = 0; // 1: a click wait is due before the next line; 2: one was just written
    int previousLineWasText = 0;
    int mode = 0; // 0 script, else the definition-list mode
    std::vector<std::string> sourceLines;
    int sourceLineCount = 0; // lines of the source file, without the closing "@end"
    int currentLine = -1;    // 0-based source line being compiled, -1 outside a compile
    bool refused = false;    // a limit was passed: the image would be corrupt and is not written
    // Limits that every further line would pass again are reported once.
    bool codeOverflowReported = false;
    bool fixupOverflowReported = false;
    bool stringOverflowReported = false;
};

extern CompilerState gCompilerState;
// Sources are UTF-8 and converted to Shift-JIS when read (the tool's --utf8).
extern bool gCompileSourcesInUtf8;

// Upper-cased source names and the matching file-system paths; a name's position in the
// first gives its path in the second. Empty unless a tool fills them.
extern TextLineList gScriptSourceNames;
extern TextLineList gScriptSourcePaths;

// mode 0 writes the compile state as it stands, 1 compiles only when the output is missing
// or older than the source, 2 always compiles. 0 when the compiled file was written.
int CompileScriptToFile(const std::string& name, int mode);
// Compiles a listed source into gCompilerState. 1 when the source (or, at the first compile,
// "_DEF") is not listed or cannot be read, or when a limit made the image unusable; errors
// that leave a sound image are reported and the result is still 0.
int CompileScriptSource(const std::string& name);
// Drops the compile state so that the next compile reads "_DEF" again.
void ResetCompilerState();

// The script in gCompilerState as the image writer takes it.
CompiledScript GetCompiledScript();
// Writes its image to a file-system path, atomically; false (reported) when that fails.
bool WriteCompiledScript(const std::string& path);
// The output path of a source path: its last character replaced by "CMP".
std::string CompiledScriptPathFor(const std::string& sourcePath);

// The command keywords in the order they are tried, each as it stands (with its trailing blank
// where the command needs one). The case tables (SELECT, CLICKMAP, SWITCH, CJMP) are taken
// before the keywords are.
std::vector<std::string> CommandKeywordNames();
// Appends the opcode and operands of one "@" or "*" line to the open record.
void CompileCommandLine(const std::string& line);
// Appends the u16 string index of the upper-cased text; 0xFFFF for an empty text.
void EmitStringOperand(const std::string& text);
// V12, B3, F7, E1, D2, R5, S6, L1, G9 or a number (a literal operand, 55100 + n); -1 for an
// empty text or any other first letter. Letter ranges are not checked.
int ParseVariableAddress(const std::string& text);
