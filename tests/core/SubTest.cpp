/*
 * Tests the argument helpers. GetArgField cuts a text at commas or colons, GetArgInt reads a field
 * as a decimal or $-hex number, ParseIntLiteral parses one literal, and UpdateCrc32 updates a
 * CRC-32 register with no inversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Sub.h"

namespace {

struct FieldCase {
    std::string text;
    int n;
    std::string field;
    std::string fieldOrEnd;
};

TEST(Sub, FieldsAreCutAtEitherSeparator) {
    // Blanks and tabs are skipped only at the start of the text, so later fields keep their
    // leading space. Field 3 of "  a, b:c", field 1 of "a,", field 0 of "" and a negative n give
    // "_EOL_", while an empty field between separators gives "".
    const FieldCase cases[] = {
        {"  a, b:c", 0, "a", "a"},
        {"  a, b:c", 1, " b", " b"},
        {"  a, b:c", 2, "c", "c"},
        {"  a, b:c", 3, "", "_EOL_"},
        {"a:b,c", 1, "b", "b"},
        {"a,", 1, "", "_EOL_"},
        {"a,,b", 1, "", ""},
        {"a,,b", 2, "b", "b"},
        {",a", 0, "", ""},
        {"a ", 0, "a ", "a "},
        {"", 0, "", "_EOL_"},
        {"   ", 0, "", ""},
        {"   ", 2, "", ""},
        {"\t x", 0, "x", "x"},
        {"a,b", -1, "", "_EOL_"},
        // A Shift-JIS character whose trail byte is a backslash stays whole inside its field.
        {"\x95\x5C,\x83\x5C", 1, "\x83\x5C", "\x83\x5C"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE("text '" + c.text + "' field " + std::to_string(c.n));
        EXPECT_EQ(GetArgField(c.text, c.n), c.field);
        EXPECT_EQ(GetArgFieldOrEnd(c.text, c.n), c.fieldOrEnd);
    }
}

TEST(Sub, NumbersFromFieldsAndLiterals) {
    EXPECT_EQ(GetArgInt("10, -20, $ff", 0), 10);
    EXPECT_EQ(GetArgInt("10, -20, $ff", 1), -20);
    EXPECT_EQ(GetArgInt("10, -20, $ff", 2), 255);
    EXPECT_EQ(GetArgInt("10, -20, $ff", 5), 0);
    EXPECT_EQ(GetArgInt("", 0), 0);
    EXPECT_EQ(GetArgInt("  ", 0), 0);

    // A '-' may precede the digits or the '$' of hex, but '+' or a blank after '-' gives 0.
    // Reading stops at the first non-digit, so "5.9" is 5. Values wrap to 32 bits, so 4294967296
    // is 0 and $FFFFFFFF is -1.
    const std::pair<std::string, int> literals[] = {
        {"  007", 7},
        {"-", 0},
        {" ", 0},
        {"", 0},
        {"$", 0},
        {"-$", 0},
        {"5.9", 5},
        {"12PX", 12},
        {"-$1F", -31},
        {"$-1F", 0},
        {"+5", 0},
        {"- 5", 0},
        {"X1", 0},
        {"$7FFFFFFF", 2147483647},
        {"$7fffffff", 2147483647},
        {"4294967296", 0},
        {"2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"-2147483648", -2147483647 - 1},
        {"\t-42", -42},
        {"$1g", 1},
    };
    for (const auto& [text, value] : literals) {
        SCOPED_TRACE("literal '" + text + "'");
        EXPECT_EQ(ParseIntLiteral(text), value);
    }
}

TEST(Sub, Crc32HasNoInversion) {
    EXPECT_EQ(UpdateCrc32("abc", 3, 0), 0xCA6598D0u);
    // A null pointer with length 0 returns the register unchanged.
    EXPECT_EQ(UpdateCrc32(nullptr, 0, 0x12345678u), 0x12345678u);
    // Fed in pieces, the register carries on where it stopped.
    EXPECT_EQ(UpdateCrc32("c", 1, UpdateCrc32("ab", 2, 0)), 0xCA6598D0u);
    // Started from all ones and inverted at the end it is the common CRC-32.
    EXPECT_EQ(~UpdateCrc32("abc", 3, 0xFFFFFFFFu), 0x352441C2u);
    // 0xCBF43926 is the well-known CRC-32 check value of "123456789".
    EXPECT_EQ(~UpdateCrc32("123456789", 9, 0xFFFFFFFFu), 0xCBF43926u);
}

} // namespace
