/*
 * Exercises the default font in three ways. It draws ASCII and Shift-JIS text at two sizes, with
 * blending and clipping, and compares the result with a stored golden image. It measures text
 * width over a byte count, and it checks that text placed off the buffer draws nothing. The font
 * size is global state, so the width test sets it back to 24 at the end.
 */
#include <gtest/gtest.h>

#include "kit/DrawTestSupport.h"
#include "kit/KitFont.h"
#include "kit/Sjis.h"
#include "support/Golden.h"

namespace {

TEST(DefaultFont, DrawsAsciiAndJapaneseText) {
    ResetDrawing(320, 120);
    // A band near the bottom, under the row where the half-blended text is drawn.
    DrawRectangle(0, 92, 320, 120, 0x304060, 1);
    SetDefaultFontSize(24);
    EXPECT_EQ(DrawDefaultFontText(8, 4, "Hello, tolv! 0123 gjy", 0xFFFFFF, 0), 0);
    // The text is passed as Shift-JIS bytes, so UTF-8 literals go through Utf8ToSjis first.
    EXPECT_EQ(DrawDefaultFontText(8, 34, Utf8ToSjis("日本語のテキスト、表示"), 0xFFE080, 0x2040C0), 0);
    SetDefaultFontSize(16);
    EXPECT_EQ(DrawDefaultFontText(8, 68, Utf8ToSjis("ＡＢＣ 半角ｶﾀｶﾅ and ASCII"), 0x80FF80, 0), 0);
    // Blended at half opacity, and cut at the left and right edges.
    SetBlendMode(1, 128);
    // At x = -6 the first glyph starts left of the buffer, and at x = 260 the text runs past the
    // right edge at 320.
    EXPECT_EQ(DrawDefaultFontText(-6, 96, "Half blend", 0xFFFFFF, 0x000001), 0);
    EXPECT_EQ(DrawDefaultFontText(260, 96, Utf8ToSjis("右端で切れる"), 0xFFFFFF, 0), 0);
    int w = 0, h = 0;
    const uint8_t* pixels = GetBackBufferPixels(&w, &h);
    ExpectMatchesGolden("kit_default_font", pixels, w, h);
}

TEST(DefaultFont, WidthCountsWholeCharactersWithinTheBytes) {
    SetDefaultFontSize(24);
    const std::string text = Utf8ToSjis("Aあい");
    const int a = GetDefaultFontTextWidth(text, 1);
    const int aHiragana = GetDefaultFontTextWidth(text, 3);
    EXPECT_GT(a, 0);
    EXPECT_GT(aHiragana, a);
    // A byte count that ends inside a double-byte character leaves that character out.
    EXPECT_EQ(GetDefaultFontTextWidth(text, 2), a);
    EXPECT_EQ(GetDefaultFontTextWidth(text, 4), aHiragana);
    EXPECT_EQ(GetDefaultFontTextWidth(text, 100), GetDefaultFontTextWidth(text, 5));
    EXPECT_EQ(GetDefaultFontTextWidth(text, 0), 0);
    EXPECT_EQ(GetDefaultFontTextWidth("", 10), 0);
    SetDefaultFontSize(48);
    // At double the size the two hiragana must still add width.
    EXPECT_GT(GetDefaultFontTextWidth(text, 5), GetDefaultFontTextWidth(text, 3));
    SetDefaultFontSize(24);
}

TEST(DefaultFont, TextOffTheBufferDrawsNothing) {
    ResetDrawing(16, 8);
    SetDefaultFontSize(24);
    // Positions lie wholly left of, right of, above and below the 16 x 8 buffer, plus both int
    // extremes.
    for (auto position :
         {std::pair{-1000, 0}, {20, 0}, {0, -100}, {0, 9}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}) {
        EXPECT_EQ(DrawDefaultFontText(position.first, position.second, "Wide text", 0xFFFFFF, 0xFF0000), 0);
    }
    // Every pixel must still be 0xFF000000, so not even the fifth-argument colour reached the
    // buffer.
    ExpectScreen([](int, int) { return 0xFF000000u; });
    EXPECT_EQ(DrawDefaultFontText(0, 0, "", 0xFFFFFF, 0), 0);
}

} // namespace
