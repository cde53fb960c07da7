/*
 * Tests how one integer address picks a variable range and element, each range with its own width,
 * how flags are packed into bit arrays, and which addresses are reported. The fixture resets all
 * variables before each test, and its log counts the run-time messages. The last test checks the
 * random sequence.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/ScriptRandom.h"
#include "core/ScriptVariables.h"
#include "script/ScriptTestSupport.h"

namespace {

class ScriptVariables : public ::testing::Test {
  protected:
    void SetUp() override { ResetScriptVariables(); }
    ScriptMessageLog log_;
};

struct RoundTrip {
    int address;
    int stored;
    int readBack;
};

// Each range at both of its edges: what a write followed by a read gives.
TEST_F(ScriptVariables, WritesReadBackAsEachRangeStores) {
    // V keeps 16 bits, so 70000 reads as 70000 - 65536 = 4464. F and E store any nonzero value as
    // 1. L rows hold 100 elements, so 54999 is 54000 + 9 × 100 + 99.
    const RoundTrip cases[] = {
        {0, 70000, 4464},          // V0 keeps 16 bits
        {9999, -1, -1},            // V9999 sign-extends
        {40000, 5, 1},             // F0
        {49999, 1, 1},             // F9999
        {50000, 7, 1},             // E0
        {50999, 1, 1},             // E999
        {51000, INT_MIN, INT_MIN}, // D0
        {51999, INT_MAX, INT_MAX}, // D999
        {52000, -5, -5},           // R0
        {52999, 123456, 123456},   // R999
        {53000, 77, 77},           // S0
        {53999, -77, -77},         // S999
        {54000, 32768, -32768},    // L0 keeps 16 bits
        {54999, 65535, -1},        // L row 9, element 99
        {55000, 1 << 20, 1 << 20}, // G0
        {55099, -9, -9},           // G99
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SetVariableValue(c.address, c.stored), 0);
        EXPECT_EQ(GetVariableValue(c.address), c.readBack);
        EXPECT_EQ(GetOperandValue(c.address), c.readBack);
    }
    EXPECT_EQ(gVarL[9][99], -1);
    EXPECT_EQ(gVarS[999], -77);
    EXPECT_EQ(log_.Count(), 0);
}

// From 10000 up, addresses read gVarB, so 10010 is element 10. A write there returns 0 and reports
// nothing, yet changes nothing.
TEST_F(ScriptVariables, ByteVariablesAreReadOnlyAndUnsigned) {
    gVarB[10] = 200;
    gVarB[29999] = 255;
    EXPECT_EQ(GetVariableValue(10010), 200);
    EXPECT_EQ(GetVariableValue(39999), 255);
    EXPECT_EQ(SetVariableValue(10010, 5), 0);
    EXPECT_EQ(gVarB[10], 200);
    EXPECT_EQ(log_.Count(), 0);
}

// Writing 0 to an E flag leaves it set; only ClearEFlag clears it.
TEST_F(ScriptVariables, ZeroClearsAnFFlagButNeverAnEFlag) {
    SetVariableValue(40005, 1);
    SetVariableValue(50005, 1);
    SetVariableValue(40005, 0);
    SetVariableValue(50005, 0);
    EXPECT_EQ(GetVariableValue(40005), 0);
    EXPECT_EQ(GetVariableValue(50005), 1);
    ClearEFlag(5);
    EXPECT_EQ(TestEFlag(5), 0);
}

// Flag n is bit n % 8 of byte n / 8: E9 is 0x02 in byte 1, and F15 is 0x80 in byte 1. Read flag
// 524287 and seen flag 16383 are the last bits of 65536 and 2048 bytes.
TEST_F(ScriptVariables, FlagBitsAreLowestBitFirst) {
    SetEFlag(9);
    SetFFlag(15);
    SetReadFlag(524287);
    SetSeenFlag(16383);
    EXPECT_EQ(gFlagE[1], 0x02);
    EXPECT_EQ(gFlagF[1], 0x80);
    EXPECT_EQ(gReadFlags[65535], 0x80);
    EXPECT_EQ(gSeenFlags[2047], 0x80);
    EXPECT_EQ(TestReadFlag(524287), 1);
    EXPECT_EQ(TestSeenFlag(16383), 1);
    ClearReadFlag(524287);
    ClearSeenFlag(16383);
    ClearFFlag(15);
    EXPECT_EQ(TestReadFlag(524287), 0);
    EXPECT_EQ(TestSeenFlag(16383), 0);
    EXPECT_EQ(GetVariableValue(40015), 0);
}

// Indexes past the last flag, and -1, change nothing and read as 0.
TEST_F(ScriptVariables, FlagIndexesOutsideTheirArraysAreIgnored) {
    for (int index : {-1, 1000}) {
        SetEFlag(index);
        EXPECT_EQ(TestEFlag(index), 0);
    }
    SetFFlag(10000);
    SetReadFlag(524288);
    SetSeenFlag(16384);
    EXPECT_EQ(TestReadFlag(524288), 0);
    EXPECT_EQ(TestSeenFlag(16384), 0);
    EXPECT_EQ(gVarD[0], 0);
}

// From 55100 an address stands for n = address - 55100. As a variable it reads a random value
// below n, and 0 for n = 0. As an operand it is the literal n, up to 9999 at 65099. None of these
// is reported.
TEST_F(ScriptVariables, AddressesAboveTheSettingsAreRandomOrLiteral) {
    for (int i = 0; i < 200; ++i) {
        int r = GetVariableValue(55107);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
        int q = GetVariableValue(56999);
        ASSERT_GE(q, 0);
        ASSERT_LT(q, 1899);
    }
    EXPECT_EQ(GetVariableValue(55100), 0);
    EXPECT_EQ(GetOperandValue(55107), 7);
    EXPECT_EQ(GetOperandValue(55100), 0);
    EXPECT_EQ(GetOperandValue(65099), 9999);
    EXPECT_EQ(GetOperandValue(kNoVariable), -1);
    EXPECT_EQ(log_.Count(), 0);
}

// Each of the six bad accesses is reported, and a refused write returns 1.
TEST_F(ScriptVariables, OutOfRangeAddressesAreReported) {
    EXPECT_EQ(GetVariableValue(57000), 0);
    EXPECT_EQ(GetVariableValue(kNoVariable), 0);
    EXPECT_EQ(GetVariableValue(-1), 0);
    EXPECT_EQ(GetOperandValue(65100), 0);
    EXPECT_EQ(SetVariableValue(55100, 1), 1);
    EXPECT_EQ(SetVariableValue(-3, 1), 1);
    EXPECT_EQ(log_.Count(), 6);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "変数範囲外エラー"));
}

TEST(ScriptRandom, FollowsTheClassicSequence) {
    SeedRandom(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int value : expected)
        EXPECT_EQ(NextRandom(), value);
    // Seeding with 1 again restarts the same sequence.
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 16838);
}

} // namespace
