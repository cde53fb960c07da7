/*
 * Tests how Manpu command strings compile into the byte code of a ManpuCode, with script messages
 * collected in a vector so that reports can be checked. Compile starts from an empty code, gives
 * it the line text "LINE", and feeds each command in order through CompileManpuCommand, so several
 * commands add up in one code. It returns only the first `length` bytes. The cases check the bytes
 * for each operand form, the fallback values and the report for input that cannot compile, and
 * that a code which fills up keeps one byte for the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ScriptReporter.h"
#include "scene/ManpuCode.h"

namespace {

class ManpuCompile : public testing::Test {
  protected:
    void SetUp() override {
        // The sink captures `this`, so TearDown must clear it before the fixture is destroyed.
        SetScriptMessageSink([this](int, const std::string& text) { messages.push_back(text); });
    }
    void TearDown() override { SetScriptMessageSink(nullptr); }

    std::vector<int> Compile(const std::vector<std::string>& commands) {
        // Reset per call, so cases in one loop do not add up.
        code = ManpuCode{};
        // Every report must carry this text, as checked in ReportsWhatItCannotCompile.
        code.line = "LINE";
        for (const std::string& command : commands)
            CompileManpuCommand(command, code);
        // The bytes past `length` are not part of the compiled code.
        return {code.bytes.begin(), code.bytes.begin() + code.length};
    }

    ManpuCode code;
    std::vector<std::string> messages;
};

struct CompileCase {
    std::vector<std::string> commands;
    std::vector<int> bytes;
};

TEST_F(ManpuCompile, CommandsAndOperandForms) {
    // Worked forms: a digit first compiles like P, so "3" gives 1,3 as "P3" does; "P-1" stores -1
    // as the byte 255; "Y300" gives 0x2C,0x01, the low byte first; "X=-5" gives 0xFB,0xFF.
    const CompileCase cases[] = {
        {{"P3"}, {1, 3}},
        {{"3", "4"}, {1, 3, 1, 4}},
        {{"P+2"}, {2, 2}},
        {{"P-1"}, {2, 255}},
        {{"P>4"}, {3, 4}},
        {{"P?3"}, {3, 13}},
        {{"P>"}, {3, 0}},
        {{"X+10"}, {5, 10, 0}},
        {{"X=-5"}, {4, 0xFB, 0xFF}},
        {{"Y300"}, {7, 0x2C, 0x01}},
        {{"F-16"}, {11, 0xF0}},
        {{"R>1"}, {15, 1}},
        {{"M"}, {22, 0xE8, 0x03}},
        {{"RY+8"}, {35, 8}},
        {{"RX64"}, {37, 64}},
        {{"W5", "W"}, {16, 5, 16, 0}},
        {{"T", "U1", "Q0", "S3"}, {17, 2, 27, 1, 28, 0, 29, 3}},
        {{"D500"}, {40, 0xF4, 0x01}},
        {{"H", "~", "E"}, {25, 26, 0}},
        {{"?3+5"}, {31, 3, 5, 0}},
        {{"?2>7"}, {32, 2, 7}},
        {{"?"}, {30, 0, 0, 0}},
        {{"P1", "[3", "P2", "]"}, {1, 1, 18, 3, 0, 1, 2, 19, 5, 0}},
        {{"{0", "W", "}"}, {20, 0, 0, 16, 0, 21, 3, 0}},
        {{"#1:,10,20,,500"}, {33, 1, 0x00, 0x7D, 10, 0, 20, 0, 0x00, 0x7D, 0xF4, 0x01, 0x00, 0x7D}},
        {{"#2:>3,?4,-7"}, {33, 2, 0x1B, 0x79, 0x26, 0x79, 0xF9, 0xFF, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D}},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.commands));
        EXPECT_EQ(Compile(c.commands), c.bytes);
    }
    EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
}

// Unknown letters end the animation, bad operands give 0, and each is reported with the line.
TEST_F(ManpuCompile, ReportsWhatItCannotCompile) {
    // Clamped values: "P999" becomes 255, "P-200" becomes -128 (stored as 0x80), "X40000" becomes
    // 0x7FFF.
    const CompileCase cases[] = {
        {{"Z"}, {0}},
        {{"P*"}, {1, 0}},
        {{"?A+1"}, {31, 0, 1, 0}},
        {{"#1:X"}, {33, 1, 0, 0, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D}},
        {{"P999"}, {1, 255}},
        // Ranges apply to the value with its sign: a relative byte is added signed.
        {{"P-200"}, {2, 0x80}},
        {{"R+200"}, {14, 127}},
        {{"X40000"}, {4, 0xFF, 0x7F}},
        {{"#1:40000"}, {33, 1, 0, 0, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D}},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.commands));
        // Cleared so that messages[0] is this case's first report.
        messages.clear();
        EXPECT_EQ(Compile(c.commands), c.bytes);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages[0].find("LINE"), std::string::npos);
    }
}

// A definition longer than the code stops being compiled, is reported once, and still ends.
TEST_F(ManpuCompile, FullCodeKeepsRoomForTheEnd) {
    // Each "X+1" compiles to three bytes, so 400 of them overrun the code.
    std::vector<std::string> commands(400, "X+1");
    Compile(commands);
    EXPECT_TRUE(code.full);
    // Compiling stops one byte short of capacity.
    EXPECT_EQ(code.length, ManpuCode::kCapacity - 1);
    // Only one report, however many commands no longer fit.
    EXPECT_EQ(messages.size(), 1u);
    // Closing writes kManpuEnd into the byte that was kept free.
    CloseManpuCode(code);
    EXPECT_EQ(code.length, ManpuCode::kCapacity);
    EXPECT_EQ(code.bytes[ManpuCode::kCapacity - 1], kManpuEnd);
}

} // namespace
