// Compiles the short commands of a comic-symbol definition (P3, X+10, W5, [4 ... ]) into
// byte code.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "core/ScriptReporter.h"
#include "kit/Sjis.h"
#include "scene/ManpuCode.h"

namespace {

void ReportBadCommand(const ManpuCode& code) {
    ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("漫符エラー:") + code.line);
}

// The last byte is kept for the closing end operation.
void Put(ManpuCode& code, uint8_t byte) {
    if (code.length >= ManpuCode::kCapacity - 1) {
        if (!code.full)
            ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("漫符エラー:") + "code too long: " + code.line);
        code.full = true;
        return;
    }
    code.bytes[static_cast<size_t>(code.length++)] = byte;
}

void PutValue(ManpuCode& code, int value, int size) {
    Put(code, static_cast<uint8_t>(value & 0xFF));
    if (size == 2) Put(code, static_cast<uint8_t>((value >> 8) & 0xFF));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The operand ranges: a byte is read unsigned where it is set and signed where it is added;
// two bytes are read signed.
struct ValueRange {
    long long low;
    long long high;
};
ValueRange RangeOf(int size, int mode) {
    if (size == 2) return {-32768, 32767};
    return mode == kManpuRelative ? ValueRange{-128, 127} : ValueRange{-128, 255};
}

// The number at the start of text (digits, optionally after "-"), negated when `negate`;
// false when there is none. A value beyond `range` is clamped and reported.
bool ParseNumber(const std::string& text, ValueRange range, bool negate, const ManpuCode& code, int* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    long long parsed = 0;
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    if (stop == begin) return false;
    const bool huge = error == std::errc::result_out_of_range;
    if (huge) parsed = text[0] == '-' ? range.low : range.high;
    if (negate) parsed = -parsed;
    if (huge || parsed < range.low || parsed > range.high) {
        ReportBadCommand(code);
        parsed = std::clamp(parsed, range.low, range.high);
    }
    *value = static_cast<int>(parsed);
    return true;
}

// The digit after a command letter (? and #), 0 when there is none; anything else is
// reported and read as 0.
int IndexDigit(const std::string& text, const ManpuCode& code) {
    if (text.size() < 2) return 0;
    if (IsDigit(text[1])) return text[1] - '0';
    ReportBadCommand(code);
    return 0;
}

// A sub-sprite value: empty leaves it unchanged, a number, ">t" a table, "?r" a register.
int SubSpriteValue(const std::string& field, const ManpuCode& code) {
    if (field.empty()) return kManpuSubUnchanged;
    if ((field[0] == '>' || field[0] == '?') && field.size() == 2 && IsDigit(field[1])) {
        return (field[0] == '>' ? kManpuSubFromTable : kManpuSubFromRegister) + (field[1] - '0');
    }
    long long value = 0;
    const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (stop != field.data() && error == std::errc() && value >= -30000 && value <= 30000)
        return static_cast<int>(value);
    ReportBadCommand(code);
    return 0;
}

void CompileSubSprite(const std::string& text, ManpuCode& code) {
    Put(code, kManpuSubSprite);
    Put(code, static_cast<uint8_t>(IndexDigit(text, code)));
    std::vector<std::string> fields;
    std::string rest = text.size() > 3 ? text.substr(3) : "";
    size_t start = 0;
    while (fields.size() < 6) {
        const size_t comma = rest.find(',', start);
        fields.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    fields.resize(6);
    for (const std::string& field : fields)
        PutValue(code, SubSpriteValue(field, code), 2);
}

// A one-letter command with one operand: its operation byte (the base for moded ones), the
// operand's size in bytes and its value when left out.
struct OperandCommand {
    char letter;
    uint8_t op;
    int size;
    int defaultValue;
};
// Operation byte base + mode.
constexpr OperandCommand kModedCommands[] = {
    {'P', kManpuPattern, 1, 0}, {'X', kManpuX, 2, 0},        {'Y', kManpuY, 2, 0},
    {'F', kManpuAlpha, 1, 0},   {'R', kManpuRotation, 1, 0}, {'M', kManpuZoom, 2, 1000},
};

// A fixed operation byte; the operand's mode is not kept.
constexpr OperandCommand kFixedCommands[] = {
    {'W', kManpuWait, 1, 0},  {'T', kManpuFrameTime, 1, 2}, {'U', kManpuLayer, 1, 0},
    {'Q', kManpuShake, 1, 0}, {'S', kManpuSound, 1, 0},     {'D', kManpuDepth, 2, 0},
};

// Appends the operand of a command (its letter is dropped) in `size` bytes (1 or 2); the
// source form always takes one byte. Returns the mode.
int CompileManpuOperand(const std::string& text, int size, int defaultValue, ManpuCode& code) {
    const std::string operand = text.empty() ? "" : text.substr(1);
    int value = 0;
    int mode = kManpuAbsolute;
    if (operand.empty()) {
        value = defaultValue;
    } else if (IsDigit(operand[0])) {
        ParseNumber(operand, RangeOf(size, mode), false, code, &value);
    } else if ((operand[0] == '+' || operand[0] == '-' || operand[0] == '=') &&
               ParseNumber(operand.substr(1),
                           RangeOf(size, operand[0] == '=' ? kManpuAbsolute : kManpuRelative),
                           operand[0] == '-', code, &value)) {
        if (operand[0] != '=') mode = kManpuRelative;
    } else if (operand[0] == '>' || operand[0] == '?') {
        const int index = operand.size() > 1 && IsDigit(operand[1]) ? operand[1] - '0' : 0;
        Put(code, static_cast<uint8_t>(operand[0] == '>' ? index : 10 + index));
        return kManpuSource;
    } else {
        ReportBadCommand(code);
    }
    PutValue(code, value, size);
    return mode;
}

} // namespace

void CompileManpuCommand(const std::string& command, ManpuCode& code) {
    if (command.empty()) return;
    std::string text = IsDigit(command[0]) ? "P" + command : command;
    const int start = code.length;
    if (text.size() > 1 && text[0] == 'R' && (text[1] == 'Y' || text[1] == 'X')) {
        const uint8_t base = text[1] == 'Y' ? kManpuRotationY : kManpuRotationX;
        text.erase(1, 1);
        Put(code, base);
        const int mode = CompileManpuOperand(text, 1, 0, code);
        if (start < code.length) code.bytes[static_cast<size_t>(start)] = static_cast<uint8_t>(base + mode);
        return;
    }
    for (const OperandCommand& c : kModedCommands) {
        if (text[0] != c.letter) continue;
        Put(code, c.op);
        const int mode = CompileManpuOperand(text, c.size, c.defaultValue, code);
        if (start < code.length) code.bytes[static_cast<size_t>(start)] = static_cast<uint8_t>(c.op + mode);
        return;
    }
    for (const OperandCommand& c : kFixedCommands) {
        if (text[0] != c.letter) continue;
        Put(code, c.op);
        CompileManpuOperand(text, c.size, c.defaultValue, code);
        return;
    }
    switch (text[0]) {
    case '[':
    case '{': {
        Put(code, text[0] == '[' ? kManpuLoopStart : kManpuBlockStart);
        CompileManpuOperand(text, 2, 0, code);
        (text[0] == '[' ? code.loopStart : code.blockStart) = code.length;
        return;
    }
    case ']':
    case '}':
        Put(code, text[0] == ']' ? kManpuLoopEnd : kManpuBlockEnd);
        PutValue(code, text[0] == ']' ? code.loopStart : code.blockStart, 2);
        return;
    case 'H':
        Put(code, kManpuHalt);
        return;
    case '~':
        Put(code, kManpuEndOfFrame);
        return;
    case '?': {
        Put(code, kManpuRegister);
        Put(code, static_cast<uint8_t>(IndexDigit(text, code)));
        const int mode = CompileManpuOperand(text.substr(1), 2, 0, code);
        if (start < code.length)
            code.bytes[static_cast<size_t>(start)] = static_cast<uint8_t>(kManpuRegister + mode);
        return;
    }
    case '#':
        CompileSubSprite(text, code);
        return;
    case 'E':
        Put(code, kManpuEnd);
        return;
    default:
        ReportBadCommand(code);
        Put(code, kManpuEnd);
    }
}

void CloseManpuCode(ManpuCode& code) {
    code.bytes[static_cast<size_t>(std::min(code.length, ManpuCode::kCapacity - 1))] = kManpuEnd;
    code.length = std::min(code.length + 1, ManpuCode::kCapacity);
}
