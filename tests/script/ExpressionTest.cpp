/*
 * Compiles expression text into token bytes with CompileExpression, and runs streams through
 * EvaluateExpression from slot 0 in condition or assignment mode. Each test starts from reset
 * variables and no code fault, and the fixture's log captures messages. The cases pin down the
 * byte form and where compiling stops. They also cover out-of-range variables, left-to-right
 * evaluation without precedence, the destination an assignment picks, and how a run ends when its
 * end token is missing or cut short.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptTestSupport.h"
#include "core/ScriptVariables.h"
#include "script/Expression.h"
#include "script/ScriptCodeReader.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compile(const std::string& text) {
    // A fresh buffer for each call. The stop position that CompileExpression returns is ignored
    // here.
    Bytes out;
    CompileExpression(text, out);
    return out;
}

// Puts `code` into slot 0 and runs it from position 0.
int RunStream(const Bytes& code, int mode) {
    gScriptSlots[0].code = code;
    // The code size matches the stream exactly, so any read past its last byte counts as outside
    // the code.
    gScriptSlots[0].codeSize = static_cast<int>(code.size());
    gScriptWorkPos = 0;
    // Clears any fault left by an earlier run, so each run reports only its own.
    ClearScriptCodeFault();
    return EvaluateExpression(mode, 0);
}

int Assign(const std::string& text) {
    return RunStream(Compile(text), kAssignment);
}

class Expressions : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScriptVariables();
        ClearScriptCodeFault();
    }
    // Captures compile-time and run-time messages for the whole test.
    ScriptMessageLog log_;
};

struct CompileCase {
    const char* text;
    Bytes bytes;
};

TEST_F(Expressions, CompileToTokenBytes) {
    // Equal spellings give equal bytes: "$FF" and "$ff", "<=" and "=<", ">=" and "=>". "=="
    // compiles as two equal tokens. Literals grow with their value: 300 is 0x012C, stored low byte
    // first as 44, 1.
    const CompileCase cases[] = {
        {"V1+2*3=9", {0, 1, 238, 235, 2, 240, 235, 3, 245, 235, 9, 255}},
        {"v1 = b2", {0, 1, 245, 39, 18, 255}},
        {"$FF", {235, 255, 255}},
        {"$ff", {235, 255, 255}},
        {"$100", {236, 0, 1, 255}},
        {"300", {236, 44, 1, 255}},
        {"70000", {237, 0x70, 0x11, 0x01, 0x00, 255}},
        {"4294967295", {236, 0xFF, 0xFF, 255}}, // wraps to -1
        {"-5", {239, 235, 5, 255}},
        {"V1==2", {0, 1, 245, 245, 235, 2, 255}},
        {"1<>2", {235, 1, 246, 235, 2, 255}},
        {"1=<2", {235, 1, 250, 235, 2, 255}},
        {"1<=2", {235, 1, 250, 235, 2, 255}},
        {"1=>2", {235, 1, 248, 235, 2, 255}},
        {"1>=2", {235, 1, 248, 235, 2, 255}},
        {"1<2>3", {235, 1, 249, 235, 2, 247, 235, 3, 255}},
        {"1&&2||3&4|5", {235, 1, 251, 235, 2, 252, 235, 3, 251, 235, 4, 252, 235, 5, 255}},
        {"(1-2/3%4", {235, 1, 239, 235, 2, 241, 235, 3, 244, 235, 4, 255}},
        {"[V1]", {253, 0, 1, 254, 255}},
        {"E999", {0xC7, 0x37, 255}},
        {"Q1900", {0xDE, 0xA8, 255}},
        {"Q1", {0xD7, 0x3D, 255}},
        {"G99 L99 S999 R999 D999", {0xD7, 0x3B, 0xD3, 0x53, 0xD2, 0xEF, 0xCF, 0x07, 0xCB, 0x1F, 255}},
        {"F9999", {0xC3, 0x4F, 255}},
        {"V", {0, 0, 255}},
        {"V1=2 ;; V3", {0, 1, 245, 235, 2, 255}},
        {"V1=2 // V3", {0, 1, 245, 235, 2, 255}},
        {"V1=2)V3", {0, 1, 245, 235, 2, 255}},
        // A double-byte character is skipped whole, even when its second byte is a letter
        // ("シ" is 0x83 0x56) or "@" (the full-width space is 0x81 0x40).
        {"V1=\xE3\x82\xB7", {0, 1, 245, 255}},
        {"V1=1\xE3\x80\x80+2", {0, 1, 245, 235, 1, 238, 235, 2, 255}},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is converted to Shift-JIS first, since that is what the compiler reads.
        EXPECT_EQ(Compile(Utf8ToSjis(c.text)), c.bytes);
    }
    EXPECT_EQ(log_.Count(), 0);
}

TEST_F(Expressions, CompileAppendsAndTellsWhereItStopped) {
    Bytes out = {7};
    // The result is one past the character where compiling stopped. "V1=2" stops at its end, 4,
    // and returns 5. "@GO X" stops at "@", 0, and returns 1. The 7 already in the buffer is kept.
    EXPECT_EQ(CompileExpression("V1=2", out), 5);
    EXPECT_EQ(out, (Bytes{7, 0, 1, 245, 235, 2, 255}));
    Bytes more;
    EXPECT_EQ(CompileExpression("V1=2 )x", more), 6);
    EXPECT_EQ(CompileExpression("@GO X", more), 1);
    EXPECT_EQ(CompileExpression("V1 !V2", more), 4);
}

struct RangeErrorCase {
    const char* text;
    const char* message;
    Bytes bytes;
};

// Numbers out of range stand for themselves; one too large for a variable token is held at
// the last token address so that the stream stays in step.
TEST_F(Expressions, OutOfRangeVariablesAreCompileErrors) {
    // A variable number is read to five digits at most, so in "V123456" the trailing "6" compiles
    // as a literal of its own.
    const RangeErrorCase cases[] = {
        {"E1000", "変数範囲外 E1000", {3, 232, 255}},
        {"V123456", "変数範囲外 V12345", {0x30, 0x39, 235, 6, 255}}, // five digits at most
        {"B30000", "変数範囲外 B30000", {0x75, 0x30, 255}},
        {"Q0", "変数範囲外 Q0", {0, 0, 255}},
        {"Q1901", "変数範囲外 Q1901", {0x07, 0x6D, 255}},
        {"L100", "変数範囲外 L100", {0, 100, 255}},
        {"V99999+1", "変数範囲外 V99999", {234, 255, 238, 235, 1, 255}},
        {"D60160", "変数範囲外 D60160", {234, 255, 255}},
    };
    for (const RangeErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        log_.Clear();
        EXPECT_EQ(Compile(c.text), c.bytes);
        EXPECT_EQ(log_.Count(), 1);
        EXPECT_TRUE(log_.Has(kCompileMessage, c.message));
    }
    log_.Clear();
    // The held token also stops the run with its own run-time message.
    EXPECT_EQ(EvaluateConditionText("V99999+1=1"), 1);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "変数範囲外エラー"));
}

struct ConditionCase {
    const char* text;
    int expected;
};

TEST_F(Expressions, ConditionsHaveNoPrecedenceAndDecideLeftToRight) {
    // D1 to D3 hold INT_MIN, -1 and INT_MAX for the rows that wrap.
    gVarV[1] = 3;
    gVarV[2] = 2;
    gVarD[1] = INT_MIN;
    gVarD[2] = -1;
    gVarD[3] = INT_MAX;
    const ConditionCase cases[] = {
        {"V1+2*3=15", 1}, // ((3 + 2) * 3)
        {"V1-1=2", 1},    // the right side starts from 0
        {"5-V1=0-1+3", 1},
        {"0=1&V2=2|V1=3", 1},  // "&" decides false, "|" then decides true
        {"V1=3|V2=0&V1=3", 0}, // "|" decides true, "&" then decides false
        {"V1=3&V2=2&1=0", 0},  // the last clause counts when nothing decided
        {"V1=0|V2=0|1=1", 1},
        {"2>1", 1},
        {"1>1", 0},
        {"1>=1", 1},
        {"1<1", 0},
        {"1<=1", 1},
        {"1<>1", 0},
        {"2<>1", 1},
        {"7/2=3", 1},
        {"0-7/2=0-3", 1}, // division truncates towards zero
        {"0-7%3=0-1", 1}, // the remainder takes the dividend's sign
        {"10/0=0", 1},    // division and remainder by zero give 0
        {"10%0=0", 1},
        {"D1/D2=D1", 1}, // INT_MIN / -1 wraps
        {"D1%D2=0", 1},
        {"D3+1=D1", 1}, // overflow wraps
        {"D1-1=D3", 1},
        {"D3*2=0-2", 1},
        {"[V1]+1=4", 1}, // brackets only restart the pending operator
        {"Q7<7", 1},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row is compiled and evaluated as a condition, and gives 1 or 0.
        EXPECT_EQ(EvaluateConditionText(c.text), c.expected);
    }
    EXPECT_EQ(log_.Count(), 0);
}

TEST_F(Expressions, BitwiseTokensAndOrTheOperands) {
    // The compiler never writes tokens 242 and 243; they still evaluate.
    EXPECT_EQ(RunStream({235, 12, 242, 235, 10, 245, 235, 8, 255}, kCondition), 1);
    EXPECT_EQ(RunStream({235, 12, 243, 235, 3, 245, 235, 15, 255}, kCondition), 1);
}

TEST_F(Expressions, AConditionWithoutComparisonIsReportedFalse) {
    gVarV[1] = 1;
    // A lone non-zero variable is not a comparison. It gives 0 and a run-time message.
    EXPECT_EQ(EvaluateConditionText("V1"), 0);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "式がおかしい"));
}

TEST_F(Expressions, AssignmentsTakeTheirDestinationFromTheFirstVariable) {
    gVarV[5] = 3;
    gVarV[100] = 11;
    // The destination is the first variable moved by what follows it before "=". V100 plus V5,
    // which holds 3, stores into V103 and leaves V100 as it was.
    EXPECT_EQ(Assign("V100+V5=7"), 0);
    EXPECT_EQ(gVarV[103], 7);
    EXPECT_EQ(gVarV[100], 11);
    Assign("D2+1=5");
    // In the same way, D2 plus 1 stores into D3.
    EXPECT_EQ(gVarD[3], 5);
    Assign("V5=V5+1");
    EXPECT_EQ(gVarV[5], 4);
    Assign("V6==9");
    EXPECT_EQ(gVarV[6], 9);
    Assign("1+V0=2"); // a literal before the first variable adds to -1: 0 + 0 = V0
    EXPECT_EQ(gVarV[0], 2);
    EXPECT_EQ(Assign("V7<>3"), 0);
    EXPECT_EQ(gVarV[7], 0);
    // The sum overflows and wraps, so the S variable stores INT_MIN.
    Assign("S10=$7FFFFFFF+1");
    EXPECT_EQ(gVarS[CharacterVoiceVolume], INT_MIN);
    EXPECT_EQ(log_.Count(), 0);
}

TEST_F(Expressions, EvaluationLeavesTheWorkPositionAfterTheStream) {
    Bytes code = Compile("V1=1");
    size_t streamSize = code.size();
    code.push_back(99);
    RunStream(code, kCondition);
    // The work position stops just after the stream's end token, not at the 99 that follows.
    EXPECT_EQ(gScriptWorkPos, static_cast<int>(streamSize));

    gScriptWorkPos = 1234;
    EvaluateConditionText("V1=1");
    // Evaluating text does not move the script's work position.
    EXPECT_EQ(gScriptWorkPos, 1234);
}

TEST_F(Expressions, AStreamWithoutEndStopsAfter256Tokens) {
    // 300 add tokens and no end token: evaluation stops after 256 tokens without a fault.
    Bytes code(300, kTokenAdd);
    RunStream(code, kCondition);
    EXPECT_EQ(gScriptWorkPos, 256);
    EXPECT_FALSE(ScriptCodeFaulted());
}

TEST_F(Expressions, AStreamCutShortIsReportedAndStoresNothing) {
    // The last literal token is one byte short of its operand, so the run faults and V1 is left at
    // 0.
    Bytes cut = {0, 1, 245, 236, 7};
    EXPECT_EQ(RunStream(cut, kAssignment), 0);
    EXPECT_TRUE(ScriptCodeFaulted());
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "コード範囲外"));
    EXPECT_EQ(gVarV[1], 0);
    // A stream that ends straight after its comparison token also gives 0.
    EXPECT_EQ(RunStream({0, 1, 245}, kCondition), 0);
}

} // namespace
