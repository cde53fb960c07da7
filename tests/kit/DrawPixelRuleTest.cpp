/*
 * Checks the kit's one-pixel blend rule through the public draw calls. Each test starts a fresh
 * back buffer with ResetDrawing, paints a known destination with FillScreen, sets blend mode,
 * opacity and brightness, draws, then compares every pixel with ExpectScreen. In the rule the
 * sweep writes out, each colour byte is texel × brightness / 255, the weight is texel alpha ×
 * opacity / 255, and the destination moves by (source - destination) × weight / 255, truncated
 * toward zero. Hand-worked rows, a sweep over many values and a rectangle draw are all held to it.
 */
#include <gtest/gtest.h>

#include "kit/DrawTestSupport.h"

namespace {

// Format tags for the table rows; TableOfCases maps them to SoftImageFormat.
constexpr int kArgb = 0, kXrgb = 1;

struct RuleCase {
    const char* name;
    int format;
    uint32_t texel;
    uint32_t dest;
    int transparent;
    int blendMode;
    int n;
    int r, g, b;
    // Worked example for the grey row: alpha 0x80 pulls blue 200 toward 100 by (100 - 200) × 128 /
    // 255 = -50.2, truncated to -50, giving 150 = 0x96.
    uint32_t expected;
};

// Colours are 0xAARRGGBB; the expected bytes were worked out by hand from the rule.
const RuleCase kRuleCases[] = {
    {"opaque draw ignores alpha", kArgb, 0x801E140A, 0xFFC8C8C8, 0, 0, 0, 255, 255, 255, 0xFF1E140A},
    {"alpha over black", kArgb, 0x80003264, 0xFF000000, 1, 0, 0, 255, 255, 255, 0xFF001932},
    {"alpha over grey truncates toward the destination", kArgb, 0x80003264, 0xFFC8C8C8, 1, 0, 0, 255, 255,
     255, 0xFF647D96},
    {"opacity", kXrgb, 0x00FFFFFF, 0xFF000000, 0, 1, 100, 255, 255, 255, 0xFF646464},
    {"opacity times alpha", kArgb, 0x80FFFFFF, 0xFF000000, 1, 1, 128, 255, 255, 255, 0xFF404040},
    {"brightness per channel", kXrgb, 0x003264C8, 0xFFFFFFFF, 0, 0, 0, 128, 255, 0, 0xFF196400},
    {"brightness then alpha", kArgb, 0x80C8C8C8, 0xFF000000, 1, 0, 0, 255, 128, 0, 0xFF643200},
    {"XRGB ignores its fourth byte", kXrgb, 0x001E140A, 0xFFC8C8C8, 1, 0, 0, 255, 255, 255, 0xFF1E140A},
    {"zero alpha leaves the destination", kArgb, 0x00090909, 0xFFC8C8C8, 1, 0, 0, 255, 255, 255, 0xFFC8C8C8},
    {"full alpha copies", kArgb, 0xFF030201, 0xFFC8C8C8, 1, 0, 0, 255, 255, 255, 0xFF030201},
    {"opacity 1 moves white by one", kArgb, 0xFF000000, 0xFFFFFFFF, 1, 1, 1, 255, 255, 255, 0xFFFEFEFE},
    {"opacity 2 is not enough to move 100", kXrgb, 0x00000000, 0xFF646464, 0, 1, 2, 255, 255, 255,
     0xFF646464},
    {"opacity 0 draws nothing", kXrgb, 0x00FFFFFF, 0xFF102030, 0, 1, 0, 255, 255, 255, 0xFF102030},
    {"blend mode 0 ignores n", kArgb, 0xFF0000FF, 0xFF000000, 1, 0, 3, 255, 255, 255, 0xFF0000FF},
    {"the frame's alpha moves toward opaque", kXrgb, 0x00FFFFFF, 0x00000000, 0, 1, 128, 255, 255, 255,
     0x80808080},
};

// A picture 37 pixels wide crosses the vectorised and the remaining pixels of a span.
TEST(DrawPixelRule, TableOfCases) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        // A 40 × 2 buffer around a 37 × 1 picture leaves three columns and a whole row that must
        // keep the destination colour.
        ResetDrawing(40, 2);
        SoftImageFormat format = c.format == kArgb ? SoftImageFormat::ARGB8 : SoftImageFormat::XRGB8;
        int graph = MakeTestGraph(format, 37, 1, [&](int, int) { return c.texel; });
        FillScreen([&](int, int) { return c.dest; });
        SetBlendMode(c.blendMode, c.n);
        SetDrawBright(c.r, c.g, c.b);
        EXPECT_EQ(DrawGraphAt(0, 0, graph, c.transparent), 0);
        ExpectScreen([&](int x, int y) { return x < 37 && y == 0 ? c.expected : c.dest; });
        DeleteGraphHandle(graph);
    }
}

uint8_t Channel(uint32_t c, int i) {
    return static_cast<uint8_t>(c >> (8 * i));
}

// Every texel, opacity and brightness combination below against the rule written out in
// plain signed arithmetic.
TEST(DrawPixelRule, MatchesTheRuleOverManyValues) {
    // 101 and 37 are odd, so across the 256 columns alpha, red, green and blue each take every
    // byte value once.
    auto texel = [](int x, int) {
        return static_cast<uint32_t>(((x * 101) & 255) << 24 | ((x * 37) & 255) << 16 | (255 - x) << 8 | x);
    };
    auto dest = [](int x, int) {
        return static_cast<uint32_t>(0xFF000000u | (255 - x) << 16 | x << 8 | ((x * 13) & 255));
    };
    for (int n : {0, 1, 127, 128, 254, 255}) {
        for (int bright : {0, 77, 254, 255}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " bright " << bright);
            ResetDrawing(256, 1);
            int graph = MakeTestGraph(SoftImageFormat::ARGB8, 256, 1, texel);
            FillScreen(dest);
            SetBlendMode(1, n);
            // Red gets bright, green full and blue half, so the channels scale differently;
            // brights below lists them blue, green, red to match Channel's byte index.
            SetDrawBright(bright, 255, bright / 2);
            DrawGraphAt(0, 0, graph, 1);
            const int brights[3] = {bright / 2, 255, bright};
            ExpectScreen([&](int x, int y) {
                // The destination alpha is 255 and only moves toward 255, so the output alpha
                // stays 0xFF.
                uint32_t s = texel(x, y), d = dest(x, y), out = 0xFF000000;
                int a = Channel(s, 3) * n / 255;
                for (int i = 0; i < 3; ++i) {
                    int c = Channel(s, i) * brights[i] / 255;
                    out |= static_cast<uint32_t>(Channel(d, i) + (c - Channel(d, i)) * a / 255) << (8 * i);
                }
                return out;
            });
            DeleteGraphHandle(graph);
        }
    }
}

// Clear gives opaque black; the rectangle at opacity 128 with brightness (255, 0, 255) gives 255 ×
// 128 / 255 = 128 in red and blue and 0 in green, so the colour's own alpha byte 0x12 plays no
// part.
TEST(DrawPixelRule, RectanglesAndClearFollowTheRule) {
    ResetDrawing(8, 4);
    ExpectScreen([](int, int) { return 0xFF000000u; });
    SetBlendMode(1, 128);
    SetDrawBright(255, 0, 255);
    EXPECT_EQ(DrawRectangle(0, 0, 8, 4, 0x12FFFFFF, 1), 0);
    ExpectScreen([](int, int) { return 0xFF800080u; });
}

} // namespace
