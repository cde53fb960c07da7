// Script expressions: the compiler from text to the token stream, and the evaluator that runs
// a stream as an assignment or as a condition. Integers only, no precedence: each operator
// applies to what came before it, and "&" and "|" decide strictly from left to right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Token bytes of the stream; a first byte below kTokenByteLiteral starts a variable token
// (the address, high byte first).
enum ExpressionToken : uint8_t {
    kTokenByteLiteral = 235,
    kTokenShortLiteral = 236,
    kTokenIntLiteral = 237,
    kTokenAdd = 238,
    kTokenSubtract = 239,
    kTokenMultiply = 240,
    kTokenDivide = 241,
    kTokenBitAnd = 242,
    kTokenBitOr = 243,
    kTokenRemainder = 244,
    kTokenEqual = 245,
    kTokenNotEqual = 246,
    kTokenGreater = 247,
    kTokenGreaterEqual = 248,
    kTokenLess = 249,
    kTokenLessEqual = 250,
    kTokenAndThen = 251,
    kTokenOrElse = 252,
    kTokenOpenBracket = 253,
    kTokenCloseBracket = 254,
    kTokenEnd = 255,
};

enum ExpressionMode { kAssignment = 0, kCondition = 1 };

// Appends the token stream of `text`, ended by kTokenEnd, to `out`; returns the 1-based
// position in the text where compiling stopped (an "@", "!" or ")", or the length + 1).
// Variable numbers out of range are reported as compile errors.
int CompileExpression(const std::string& text, std::vector<uint8_t>& out);
// Runs the stream at gScriptWorkPos in slot `slot` and leaves gScriptWorkPos after the last
// token read. An assignment stores and gives 0; a condition gives 0 or 1.
int EvaluateExpression(int mode, int slot);
// Compiles `text` into slot 3 and evaluates it as a condition; 0 or 1.
int EvaluateConditionText(const std::string& text);
