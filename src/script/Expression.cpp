/*
 * Compiles expression text into a byte stream of tokens and runs such streams. CompileExpression
 * scans the upper-cased text once. It emits literals in the smallest width that fits, variables as
 * two-byte addresses, and one byte per operator or sign. EvaluateExpression reads the stream
 * through the slot's code reader, folding values into a left value until a comparison sign and
 * into a right value after it. It then either stores the right value into the variable named first
 * or compares the two. EvaluateConditionText joins both through script slot 3.
 */
#include "script/Expression.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/Sjis.h"
#include "script/ScriptCodeReader.h"

namespace {

constexpr int kConditionSlot = 3;
constexpr int kMaxTokenPasses = 256;
// The largest address whose high byte still marks a variable token.
constexpr int kLastTokenAddress = kTokenByteLiteral * 256 - 1;

// ---- compiling ----

struct VariableLetter {
    char letter;
    int base;
    int first;
    int last;
};

// A token address is base + number. Q alone starts at 1, so Q0 is out of range.
constexpr VariableLetter kVariableLetters[] = {
    {'V', kVarBaseV, 0, 9999}, {'B', kVarBaseB, 0, 29999}, {'F', kVarBaseF, 0, 9999},
    {'E', kVarBaseE, 0, 999},  {'D', kVarBaseD, 0, 999},   {'R', kVarBaseR, 0, 999},
    {'S', kVarBaseS, 0, 999},  {'L', kVarBaseL, 0, 99},    {'G', kVarBaseG, 0, 99},
    {'Q', kVarBaseQ, 1, 1900},
};

const VariableLetter* FindVariableLetter(char c) {
    for (const VariableLetter& v : kVariableLetters)
        if (v.letter == c) return &v;
    return nullptr;
}

void CutAtMarker(std::string& text, const char* marker) {
    size_t at = text.find(marker);
    if (at != std::string::npos) text.erase(at);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void EmitLittleEndian(std::vector<uint8_t>& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Each value takes the smallest width that holds it: 200 takes 2 bytes, -5 takes 3 and 70000 takes
// 5, with the literal bytes written low first.
void EmitLiteral(std::vector<uint8_t>& out, int value) {
    if (value >= 0 && value <= 255) {
        out.push_back(kTokenByteLiteral);
        out.push_back(static_cast<uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        out.push_back(kTokenShortLiteral);
        EmitLittleEndian(out, static_cast<uint32_t>(value), 2);
    } else {
        out.push_back(kTokenIntLiteral);
        EmitLittleEndian(out, static_cast<uint32_t>(value), 4);
    }
}

// Emits the variable token for the letter at text[i] and returns the position after its digits.
size_t CompileVariable(const std::string& text, size_t i, const VariableLetter& variable,
                       std::vector<uint8_t>& out) {
    size_t end = i + 1;
    int n = 0;
    // At most five digits are read: "V123456" gives V12345, and the trailing 6 is left to be
    // compiled as a literal.
    while (end < text.size() && end - i <= 5 && IsDigit(text[end]))
        n = n * 10 + (text[end++] - '0');
    int address = variable.base + n;
    if (n < variable.first || n > variable.last) {
        ReportCompileError(Utf8ToSjis("変数範囲外 ") + variable.letter + std::to_string(n));
        // An out-of-range number stands for itself; one too large for a variable token is
        // held at the last token address, which is out of range too and reads as 0.
        address = std::min(n, kLastTokenAddress);
    }
    // The address is written high byte first, unlike the literals, so the evaluator can recognise
    // a variable by its first byte alone.
    out.push_back(static_cast<uint8_t>(address >> 8));
    out.push_back(static_cast<uint8_t>(address & 0xFF));
    return end;
}

// A comparison sign at text[i]; returns the position after it.
size_t CompileComparison(const std::string& text, size_t i, std::vector<uint8_t>& out) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    uint8_t token = kTokenEqual;
    bool pair = true;
    // "=<" and "=>" are accepted as <= and >=. "==" is not a pair and compiles as two equal signs.
    if (c == '<' && next == '=')
        token = kTokenLessEqual;
    else if (c == '<' && next == '>')
        token = kTokenNotEqual;
    else if (c == '=' && next == '<')
        token = kTokenLessEqual;
    else if (c == '=' && next == '>')
        token = kTokenGreaterEqual;
    else if (c == '>' && next == '=')
        token = kTokenGreaterEqual;
    else {
        pair = false;
        token = c == '<' ? kTokenLess : c == '>' ? kTokenGreater : kTokenEqual;
    }
    out.push_back(token);
    return i + (pair ? 2 : 1);
}

int SingleCharacterToken(char c) {
    switch (c) {
    case '+':
        return kTokenAdd;
    case '-':
        return kTokenSubtract;
    case '*':
        return kTokenMultiply;
    case '/':
        return kTokenDivide;
    case '%':
        return kTokenRemainder;
    case '[':
        return kTokenOpenBracket;
    case ']':
        return kTokenCloseBracket;
    default:
        return -1;
    }
}

// ---- evaluating ----

enum PendingOperator {
    kOpNone,
    kOpAdd,
    kOpSubtract,
    kOpMultiply,
    kOpDivide,
    kOpBitAnd,
    kOpBitOr,
    kOpRemainder
};
constexpr int kCompareAssign = 7;

// Script arithmetic wraps like the 32-bit registers it was written for and never traps.
int ApplyOperator(int op, int a, int b) {
    uint32_t ua = static_cast<uint32_t>(a);
    uint32_t ub = static_cast<uint32_t>(b);
    switch (op) {
    case kOpAdd:
        return static_cast<int>(ua + ub);
    case kOpSubtract:
        return static_cast<int>(ua - ub);
    case kOpMultiply:
        return static_cast<int>(ua * ub);
    case kOpDivide:
        // A zero divisor gives 0 instead of trapping. Dividing by -1 negates in unsigned
        // arithmetic, so the lowest int divided by -1 stays the lowest int.
        if (b == 0) return 0;
        if (b == -1) return static_cast<int>(0u - ua);
        return a / b;
    case kOpBitAnd:
        return a & b;
    case kOpBitOr:
        return a | b;
    case kOpRemainder:
        if (b == 0 || b == -1) return 0;
        return a % b;
    default:
        return a;
    }
}

// code: 1 and 7 =, 2 <>, 3 >, 4 >=, 5 <, 6 <=; 0 is reported as a faulty expression.
int CompareValues(int a, int b, int code) {
    switch (code) {
    case 0:
        ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("式がおかしい"));
        return 0;
    case 1:
    case kCompareAssign:
        return a == b;
    case 2:
        return a != b;
    case 3:
        return a > b;
    case 4:
        return a >= b;
    case 5:
        return a < b;
    case 6:
        return a <= b;
    default:
        return 0;
    }
}

} // namespace

int CompileExpression(const std::string& source, std::vector<uint8_t>& out) {
    // The text is upper-cased first so that lower-case variable letters and hex digits match, and
    // comments are cut before scanning.
    std::string text = SjisUpper(source);
    CutAtMarker(text, ";;");
    CutAtMarker(text, "//");
    bool hexadecimal = false;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // "(" is passed over like a space, while ")" ends the expression, as do "@" and "!".
        if (c == '@' || c == '!' || c == ')') break;
        if (c == ' ' || c == '\t' || c == '(') {
            ++i;
        } else if (c == '$') {
            hexadecimal = true;
            ++i;
        } else if (hexadecimal) {
            uint32_t value = 0;
            for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i)
                value = value * 16 + static_cast<uint32_t>(HexDigitValue(text[i]));
            EmitLiteral(out, static_cast<int>(value));
            hexadecimal = false;
        } else if (IsDigit(c)) {
            // The number accumulates unsigned and wraps, so one above the int range turns
            // negative: 4294967295 becomes -1 and is emitted as a short literal.
            uint32_t value = 0;
            for (; i < text.size() && IsDigit(text[i]); ++i)
                value = value * 10 + static_cast<uint32_t>(text[i] - '0');
            EmitLiteral(out, static_cast<int>(value));
        } else if (c == '&' || c == '|') {
            out.push_back(c == '&' ? kTokenAndThen : kTokenOrElse);
            // A single or doubled "&" or "|" gives the same token.
            i += (i + 1 < text.size() && text[i + 1] == c) ? 2 : 1;
        } else if (c == '<' || c == '=' || c == '>') {
            i = CompileComparison(text, i, out);
        } else if (SingleCharacterToken(c) >= 0) {
            out.push_back(static_cast<uint8_t>(SingleCharacterToken(c)));
            ++i;
        } else if (const VariableLetter* variable = FindVariableLetter(c)) {
            i = CompileVariable(text, i, *variable, out);
        } else {
            // Any other character is skipped by its Shift-JIS length, so a trail byte is never
            // read as a letter or sign.
            i += static_cast<size_t>(SjisCharLength(text, i));
        }
    }
    out.push_back(kTokenEnd);
    return static_cast<int>(i) + 1;
}

int EvaluateExpression(int mode, int slot) {
    const bool assignment = mode == kAssignment;
    // In an assignment, left holds the target address and stays -1 until the first variable token
    // fills it. Values before a comparison accumulate in left, and those after it in right.
    int left = assignment ? -1 : 0;
    int right = 0;
    int op = kOpNone;
    int cmp = 0;
    int decided = 0;
    int value = 0;
    // At most 256 tokens are read, so a stream that lacks its end token still stops.
    for (int pass = 0; pass < kMaxTokenPasses && !ScriptCodeFaulted(); ++pass) {
        // A value with no operator before it reuses the last operator: "3 4" gives 7 and "2*3 4"
        // gives 24.
        if (op == kOpNone) op = kOpAdd;
        int token = ReadCodeByte(slot);
        if (token < kTokenByteLiteral) {
            int address = token * 256 + ReadCodeByte(slot);
            if (assignment && left == -1) {
                left = address;
                continue;
            }
            value = GetVariableValue(address);
        } else if (token == kTokenByteLiteral) {
            value = ReadCodeByte(slot);
        } else if (token == kTokenShortLiteral) {
            value = ReadCodeI16(slot);
        } else if (token == kTokenIntLiteral) {
            value = ReadCodeI32(slot);
        } else if (token <= kTokenRemainder) {
            op = token - kTokenAdd + kOpAdd;
            continue;
        } else if (token <= kTokenLessEqual) {
            // Codes follow the token order, from equal as 1 through less-equal as 6. An equal sign
            // in an assignment becomes 7, which marks the store.
            cmp = (assignment && token == kTokenEqual) ? kCompareAssign : token - kTokenEqual + 1;
            op = kOpNone;
            continue;
        } else if (token == kTokenAndThen || token == kTokenOrElse) {
            // The comparison so far is settled here and the values start afresh. A failed test
            // before "&" decides 0, a passing one before "|" decides 1, and a later decision
            // overwrites an earlier one.
            int holds = CompareValues(left, right, cmp);
            if (token == kTokenAndThen && holds == 0) decided = 2;
            if (token == kTokenOrElse && holds == 1) decided = 1;
            left = right = cmp = value = 0;
            op = kOpNone;
            continue;
        } else if (token == kTokenOpenBracket || token == kTokenCloseBracket) {
            // Brackets group nothing: they only reset the operator, so "2*[3]" adds and gives 5.
            op = kOpNone;
            continue;
        } else {
            break;
        }
        if (cmp != 0)
            right = ApplyOperator(op, right, value);
        else
            left = ApplyOperator(op, left, value);
    }
    if (ScriptCodeFaulted()) return 0;
    if (cmp == kCompareAssign) {
        SetVariableValue(left, right);
        return 0;
    }
    // The last comparison counts only when no "&" or "|" has decided. With V1 = 1 and V2 = 0,
    // "V1=1 | V2=2 & V3=3" gives 0 without the V3 test mattering. A stream with no comparison sign
    // reaches code 0 and is reported.
    int result = decided == 1 ? 1 : decided == 2 ? 0 : CompareValues(left, right, cmp);
    return assignment ? 0 : result;
}

int EvaluateConditionText(const std::string& text) {
    std::vector<uint8_t> compiled;
    CompileExpression(text, compiled);
    // An expression longer than the slot's code capacity is reported and counts as false.
    if (compiled.size() > static_cast<size_t>(kScriptCodeCapacity)) {
        ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("式がおかしい"));
        return 0;
    }
    std::vector<uint8_t>& code = gScriptSlots[kConditionSlot].code;
    // The slot buffer only grows; codeSize marks where the copied stream ends.
    if (code.size() < compiled.size()) code.resize(compiled.size());
    std::copy(compiled.begin(), compiled.end(), code.begin());
    gScriptSlots[kConditionSlot].codeSize = static_cast<int>(compiled.size());
    gScriptSlots[kConditionSlot].pos = 0;
    // The caller's work position is saved and restored, because evaluation reads from position 0
    // of slot 3 and moves the work position.
    int savedWorkPos = gScriptWorkPos;
    gScriptWorkPos = 0;
    int result = EvaluateExpression(kCondition, kConditionSlot);
    gScriptWorkPos = savedWorkPos;
    return result != 0;
}
