/*
 * Checks the Shift-JIS helpers and TextLineList: case folding and comparison move a whole
 * character at a time, so a trail byte that falls in the ASCII letter range is never changed or
 * matched as a letter; conversion runs both ways, and text splits on CRLF, LF or CR.
 */
#include <gtest/gtest.h>

#include "kit/Sjis.h"
#include "kit/TextLineList.h"

namespace {

// "表" is 0x95 0x5C in Shift-JIS: its trail byte is a backslash, and "ソ" is 0x83 0x5C.
const std::string kHyou = "\x95\x5C";
const std::string kSo = "\x83\x5C";
// 0x82 0x61 is the full-width "Ａ"; its trail byte must not be taken for a letter.
const std::string kWideA = "\x82\x61";

TEST(Sjis, UpperTouchesOnlySingleByteLetters) {
    EXPECT_EQ(SjisUpper("abc" + kWideA + "z"), "ABC" + kWideA + "Z");
    // These two bytes are the same as kWideA, so the 'a' is a trail byte and stays lowercase.
    EXPECT_EQ(SjisUpper("\x82"
                        "a"),
              "\x82"
              "a");
    EXPECT_EQ(SjisUpper(kHyou + "x"), kHyou + "X");
}

TEST(Sjis, EqualNoCaseComparesCharacterByCharacter) {
    EXPECT_TRUE(SjisEqualNoCase("_start", "_START"));
    EXPECT_TRUE(SjisEqualNoCase(kWideA + "b", kWideA + "B"));
    // Different trail bytes make different characters; only single-byte letters are folded.
    EXPECT_FALSE(SjisEqualNoCase("\x82\x61", "\x82\x41"));
    EXPECT_FALSE(SjisEqualNoCase("ab", "abc"));
}

TEST(Sjis, CharCodeIsTheCharacterAtAnyPositionWhole) {
    const std::string text = "a" + kHyou + "\x82";
    EXPECT_EQ(SjisCharCode(text, 0), 'a');
    EXPECT_EQ(SjisCharCode(text, 1), 0x955C);
    EXPECT_EQ(SjisCharCode(text, 3), 0x82) << "a lead byte without its trail stands alone";
    EXPECT_EQ(SjisCharCode(text, 4), 0);
}

TEST(Sjis, ConvertsBothWays) {
    EXPECT_EQ(SjisToUtf8(kHyou + kSo), "表ソ");
    EXPECT_EQ(Utf8ToSjis("ソルヴェナA"), "\x83\x5C\x83\x8B\x83\x94\x83\x46\x83\x69"
                                         "A");
    EXPECT_EQ(Utf8ToSjis("起動ログ.txt").size(), 12u);
    EXPECT_EQ(SjisToUtf8("a\x80"
                         "b"),
              "a?b");
}

TEST(TextLineList, IndexOfIgnoresAsciiCaseOnly) {
    TextLineList list;
    list.Add("LABEL1");
    list.Add(kWideA);
    EXPECT_EQ(list.IndexOf("label1"), 0);
    EXPECT_EQ(list.IndexOf("\x82\x41"), -1);
    EXPECT_EQ(list.IndexOf(kWideA), 1);
}

TEST(TextLineList, AcceptsEveryLineEnd) {
    TextLineList list;
    list.SetText("a\r\nb\nc\rd");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3], "d");
    // The first line end closes "x" and the second closes an empty line; no further empty line
    // follows them.
    list.SetText("x\r\n\r\n");
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
