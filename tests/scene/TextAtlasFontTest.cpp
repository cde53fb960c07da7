// The kit's glyph font: faces through fontconfig, 65-level outlines, bold and canvas text.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "kit/KitGlyph.h"
#include "kit/Sjis.h"

namespace {

int CodeOf(const char* utf8) {
    const std::string sjis = Utf8ToSjis(utf8);
    return sjis.size() == 2 ? static_cast<uint8_t>(sjis[0]) << 8 | static_cast<uint8_t>(sjis[1])
                            : static_cast<uint8_t>(sjis[0]);
}

GlyphOutline Outline(const std::string& faceUtf8, int code, int bold = 0) {
    EXPECT_EQ(SetGlyphFont(Utf8ToSjis(faceUtf8), 24, bold), 0) << faceUtf8;
    GlyphOutline glyph;
    EXPECT_EQ(GetGlyphOutline(code, glyph), 0) << faceUtf8;
    return glyph;
}

bool SameGlyph(const GlyphOutline& a, const GlyphOutline& b) {
    return a.width == b.width && a.height == b.height && a.originX == b.originX && a.originY == b.originY &&
           a.grey == b.grey;
}

TEST(GlyphFont, WindowsFacesStandForTheIpaFaces) {
    // 永 differs between Gothic and Mincho and between fixed and proportional widths of "A".
    const int kanji = CodeOf("永"), latin = 'A';
    const struct {
        const char* windows;
        const char* family;
    } standIns[] = {{"ＭＳ 明朝", "IPAMincho"},    {"ＭＳ ゴシック", "IPAGothic"},
                    {"ＭＳ Ｐ明朝", "IPAPMincho"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
                    {"メイリオ", "IPAPGothic"},    {"IPA明朝", "IPAMincho"},
                    {"No Such Face", "IPAGothic"}, {"", "IPAGothic"}};
    for (const auto& s : standIns) {
        EXPECT_TRUE(SameGlyph(Outline(s.windows, kanji), Outline(s.family, kanji))) << s.windows;
        EXPECT_TRUE(SameGlyph(Outline(s.windows, latin), Outline(s.family, latin))) << s.windows;
    }
    EXPECT_FALSE(SameGlyph(Outline("IPAGothic", kanji), Outline("IPAMincho", kanji)));
    EXPECT_FALSE(SameGlyph(Outline("IPAMincho", latin), Outline("IPAPMincho", latin)));
}

TEST(GlyphFont, OutlinesHave65GreyLevelsInTheirBlackBox) {
    const GlyphOutline glyph = Outline("IPAGothic", CodeOf("■"));
    // 24 points are 32 pixels; the square fills most of the em and is solid inside.
    EXPECT_GT(glyph.width, 20);
    EXPECT_LE(glyph.width, 32);
    EXPECT_EQ(glyph.grey.size(), size_t(glyph.width) * size_t(glyph.height));
    EXPECT_EQ(*std::max_element(glyph.grey.begin(), glyph.grey.end()), 64);
    EXPECT_EQ(glyph.grey[glyph.grey.size() / 2 + size_t(glyph.width) / 2], 64);
    EXPECT_GT(glyph.originY, glyph.height / 2);
    EXPECT_LE(glyph.originY, GetGlyphFontAscent());
    EXPECT_EQ(GetGlyphFontAscent(), 29);

    // Bold thickens the strokes when the family has no bold face.
    const GlyphOutline regular = Outline("IPAMincho", CodeOf("永")),
                       bold = Outline("IPAMincho", CodeOf("永"), 1);
    auto ink = [](const GlyphOutline& g) { return std::accumulate(g.grey.begin(), g.grey.end(), 0L); };
    EXPECT_GT(ink(bold), ink(regular) * 11 / 10);
    EXPECT_GE(bold.width, regular.width);
}

TEST(GlyphFont, CodesWithoutAGlyphGiveNothing) {
    ASSERT_EQ(SetGlyphFont("IPAGothic", 24, 0), 0);
    GlyphOutline glyph;
    for (int code : {0x8540, 0x81, 0x9F, 0x8100, 0x10041, -1, 0, 0x82FA})
        EXPECT_EQ(GetGlyphOutline(code, glyph), -1) << std::hex << code;
    // A question mark is a glyph, not a failed conversion.
    EXPECT_EQ(GetGlyphOutline('?', glyph), 0);
    // Blanks have a glyph with an empty box.
    for (int code : {0x20, 0x8140}) {
        ASSERT_EQ(GetGlyphOutline(code, glyph), 0);
        EXPECT_TRUE(glyph.grey.empty());
    }
    EXPECT_EQ(SetGlyphFontSize(0), -1);
    EXPECT_EQ(GetGlyphOutline('A', glyph), -1);
    EXPECT_EQ(GetGlyphFontAscent(), 0);
    EXPECT_EQ(SetGlyphFontSize(24), 0);
    EXPECT_EQ(GetGlyphOutline('A', glyph), 0);
}

TEST(GlyphFont, CanvasTextSitsOnTheAscent) {
    ASSERT_EQ(SetGlyphFont("IPAGothic", 24, 0), 0);
    const int w = 80, h = 40, ascent = GetGlyphFontAscent();
    std::vector<uint8_t> canvas(size_t(w) * h, 7);
    ASSERT_EQ(DrawGlyphCanvasText(canvas.data(), w, h, Utf8ToSjis("H漢")), 0);
    // H hangs from the baseline at the ascent as its outline says.
    GlyphOutline letter;
    ASSERT_EQ(GetGlyphOutline('H', letter), 0);
    int lastInkRow = -1, rightmost = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 16; ++x)
            if (canvas[size_t(y * w + x)] != 0) lastInkRow = y;
        for (int x = 0; x < w; ++x)
            if (canvas[size_t(y * w + x)] != 0) rightmost = std::max(rightmost, x);
    }
    EXPECT_EQ(lastInkRow, ascent - letter.originY + letter.height - 1);
    EXPECT_GT(rightmost, 16 + 24) << "the kanji follows the H";
    EXPECT_EQ(*std::max_element(canvas.begin(), canvas.end()), 255);

    // A canvas smaller than the text keeps what fits.
    std::vector<uint8_t> small(6 * 5, 7);
    ASSERT_EQ(DrawGlyphCanvasText(small.data(), 6, 5, Utf8ToSjis("漢字")), 0);
    EXPECT_EQ(DrawGlyphCanvasText(nullptr, 6, 5, "A"), -1);
}

} // namespace
