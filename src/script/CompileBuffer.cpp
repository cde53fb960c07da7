// The compile buffer: operands, strings, records and the reporting of errors.
#include <algorithm>

#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "script/CompileInternal.h"
#include "script/Expression.h"

// The single compile state that every Emit, Open and Close function below appends to or patches.
CompilerState gCompilerState;
// False by default, so sources are read as Shift-JIS unless a tool sets it.
bool gCompileSourcesInUtf8 = false;

namespace {

// String index 0xFFFF stands for the empty text, so the table holds at most 0xFFFF strings.
constexpr int kStringCapacity = 0xFFFF;
// The highest address an operand can carry: the literal 9999.
constexpr int kHighestOperandAddress = 65099;

// True while the table holds fewer than 0xFFFF strings. At the limit it refuses the compile, but
// the message appears only the first time, through stringOverflowReported.
bool HasRoomForString() {
    if (gCompilerState.strings.Count() < kStringCapacity) return true;
    RefuseCompileOnce(gCompilerState.stringOverflowReported, CompileMessage("文字列が多すぎる"));
    return false;
}

} // namespace

// The messages are written as UTF-8 literals and converted to Shift-JIS, so that they match the
// encoding of the source text that some callers append to them, as EmitVariableOperand does.
std::string CompileMessage(const char* utf8Text) {
    return Utf8ToSjis(utf8Text);
}

// Unlike a bare ReportCompileError, this also marks the whole compile as refused.
void RefuseCompile(const std::string& text) {
    gCompilerState.refused = true;
    ReportCompileError(text);
}

// `reported` is the caller's per-limit flag. The first call sets it and refuses; later calls
// return at once, and refused stays true from that first call.
void RefuseCompileOnce(bool& reported, const std::string& text) {
    if (reported) return;
    reported = true;
    RefuseCompile(text);
}

// Only the low 8 bits are kept: 0x1234 writes 0x34.
void EmitByte(int value) {
    gCompilerState.code.push_back(static_cast<uint8_t>(value & 0xFF));
}

void EmitOpcode(Opcode opcode) {
    EmitByte(OpcodeByte(opcode));
}

// Little-endian: 0x1234 writes 0x34 then 0x12, and -1 writes 0xFF 0xFF, which is how a -1 address
// becomes 0xFFFF.
void EmitU16(int value) {
    EmitByte(value);
    EmitByte(value >> 8);
}

// The low 16 bits go first, then the high 16 bits, each little-endian.
void EmitI32(int value) {
    EmitU16(value);
    EmitU16(value >> 16);
}

// Values up to 128 are written as they are. Larger ones become hundreds plus 127, capped at 255:
// 500 writes 132, and 20000 gives 327 and writes 255.
void EmitTimeByte(int value) {
    if (value <= 128) {
        EmitByte(value);
        return;
    }
    EmitByte(std::min(255, value / 100 + 127));
}

// CompileExpression fills a separate token buffer, and the whole buffer is appended at the current
// write position.
void EmitExpression(const std::string& text) {
    std::vector<uint8_t> tokens;
    CompileExpression(text, tokens);
    gCompilerState.code.insert(gCompilerState.code.end(), tokens.begin(), tokens.end());
}

void EmitAlwaysTrueCondition() {
    static const uint8_t kAlwaysTrue[] = {0, 0, 245, 0, 0, 255};
    gCompilerState.code.insert(gCompilerState.code.end(), std::begin(kAlwaysTrue), std::end(kAlwaysTrue));
}

// Addresses above 65099 are reported and written as -1, so V70000 becomes 0xFFFF. A -1 from
// ParseVariableAddress is not above the limit and is written as 0xFFFF without a report.
void EmitVariableOperand(const std::string& text) {
    int address = ParseVariableAddress(text);
    if (address > kHighestOperandAddress) {
        ReportCompileError(CompileMessage("変数範囲外 ") + text);
        address = -1;
    }
    EmitU16(address);
}

// Overwrites two bytes that were written earlier, little-endian. Both position and position + 1
// must already lie inside code.
void PatchU16(int position, int value) {
    auto& code = gCompilerState.code;
    code[static_cast<size_t>(position)] = static_cast<uint8_t>(value & 0xFF);
    code[static_cast<size_t>(position) + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// A linear search reuses the index of an identical string, so repeated texts share one entry.
// Empty text gives 0xFFFF without touching the table.
int FindOrAddString(const std::string& text) {
    if (text.empty()) return 0xFFFF;
    const auto& lines = gCompilerState.strings.Lines();
    auto it = std::find(lines.begin(), lines.end(), text);
    return it != lines.end() ? static_cast<int>(it - lines.begin()) : AddString(text);
}

// Appends without looking for duplicates and returns the new last index. A full table returns
// 0xFFFF, the same value as empty text.
int AddString(const std::string& text) {
    if (!HasRoomForString()) return 0xFFFF;
    gCompilerState.strings.Add(text);
    return gCompilerState.strings.Count() - 1;
}

// Upper-casing before the lookup makes "abc" and "Abc" share one index.
void EmitStringOperand(const std::string& text) {
    EmitU16(FindOrAddString(SjisUpper(text)));
}

// A record is a u16 source line, a length byte left as 0 until CloseRecord fills it, then the
// opcode and its operands. Starting at code size 10, the line takes bytes 10 and 11, the length
// byte is 12, and the opcode begins at 13.
void OpenRecord(int line) {
    auto& state = gCompilerState;
    state.previousOpcodePos = state.opcodePos;
    EmitU16(line);
    state.lengthPos = static_cast<int>(state.code.size());
    EmitByte(0);
    state.opcodePos = static_cast<int>(state.code.size());
}

// The length counts the bytes from the opcode to the end. Over 255 it cannot fit in one byte, so
// the compile is refused, though the low 8 bits are still stored. The check uses >= because one
// closing byte still follows the last record.
void CloseRecord() {
    auto& state = gCompilerState;
    int size = static_cast<int>(state.code.size());
    int length = size - state.opcodePos;
    if (length > 255) RefuseCompile(CompileMessage("コマンドが長すぎる"));
    state.code[static_cast<size_t>(state.lengthPos)] = static_cast<uint8_t>(length & 0xFF);
    // The code ends with one byte 0 after the last record, and a slot holds 60000 bytes.
    if (size >= kScriptCodeCapacity)
        RefuseCompileOnce(state.codeOverflowReported, CompileMessage("スクリプトが長すぎる"));
}

// Steps one Shift-JIS character at a time, so a needle is matched only at the start of a character
// at or after `from`, never inside a double-byte character's trail byte.
size_t FindSjis(const std::string& text, const std::string& needle, size_t from) {
    if (needle.empty()) return std::string::npos;
    for (size_t i = 0; i < text.size(); i += static_cast<size_t>(SjisCharLength(text, i))) {
        if (i >= from && text.compare(i, needle.size(), needle) == 0) return i;
    }
    return std::string::npos;
}

void CutRemark(std::string& text, size_t from) {
    for (size_t pos = FindSjis(text, "//", from); pos != std::string::npos;
         pos = FindSjis(text, "//", pos + 2)) {
        if (pos > 0 && text[pos - 1] == ':') continue;
        text.erase(pos);
        return;
    }
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits after the first character, stopping at the first non-digit. "F7x" gives 40007,
// "123" gives 55123, and a bare "V" gives 0.
int ParseVariableAddress(const std::string& text) {
    if (text.empty()) return -1;
    char letter = text[0];
    size_t first = IsAsciiDigit(letter) ? 0 : 1;
    // Saturates well above every address so that a long run of digits cannot overflow.
    int n = 0;
    for (size_t i = first; i < text.size() && IsAsciiDigit(text[i]); ++i)
        n = std::min(1000000, n * 10 + (text[i] - '0'));
    if (first == 0) return 55100 + n;
    switch (letter) {
    case 'B':
        return 10000 + n;
    case 'D':
        return 51000 + n;
    case 'E':
        return 50000 + n;
    case 'F':
        return 40000 + n;
    case 'G':
        return 55000 + n;
    case 'L':
        return 54000 + n;
    case 'R':
        return 52000 + n;
    case 'S':
        return 53000 + n;
    case 'V':
        return n;
    default:
        return -1;
    }
}
