// The mask blend: the mask's alpha against the border level, then the one pixel rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/DrawTestSupport.h"

namespace {

// The mask's alpha as the kit's contract writes it, in plain signed arithmetic.
int ReferenceMaskAlpha(int m, int level, int range) {
    const int border = level * (255 + range) / 255 - range;
    return std::clamp((m - border) * 255 / range, 0, 255);
}

int MakeMask(int w, int h, const PixelFunction& byte) {
    const int soft = MakeSoftImage(SoftImageFormat::Mask8, w, h, byte);
    const int mask = MakeMaskGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return mask;
}

// White through a mask of every byte value over black shows the mask's alpha itself.
TEST(DrawMask, EveryMaskByteAtEveryBorderFollowsTheRamp) {
    ResetDrawing(256, 1);
    const int white = MakeTestGraph(SoftImageFormat::XRGB8, 256, 1, [](int, int) { return 0xFFFFFFFFu; });
    const int mask = MakeMask(256, 1, [](int x, int) { return static_cast<uint32_t>(x); });
    for (int range : {1, 17, 64, 255}) {
        for (int level : {0, 1, 63, 128, 200, 254, 255}) {
            SCOPED_TRACE(testing::Message() << "range " << range << " level " << level);
            ClearDrawTarget();
            ASSERT_EQ(DrawBlendMaskGraph(0, 0, white, 0, mask, level, range), 0);
            ExpectScreen([&](int x, int) {
                const uint32_t a = static_cast<uint32_t>(ReferenceMaskAlpha(x, level, range));
                return 0xFF000000u | a << 16 | a << 8 | a;
            });
        }
    }
    // Level 0 shows everything and 255 nothing, whatever the range; out-of-range arguments
    // are clamped to those ends.
    ClearDrawTarget();
    DrawBlendMaskGraph(0, 0, white, 0, mask, -40, 1000);
    ExpectScreen([](int, int) { return 0xFFFFFFFFu; });
    ClearDrawTarget();
    DrawBlendMaskGraph(0, 0, white, 0, mask, 900, 0);
    ExpectScreen([](int, int) { return 0xFF000000u; });
    DeleteGraphHandle(white);
    DeleteGraphHandle(mask);
}

// The mask scales the texel's own alpha (when the draw honours it), then the opacity counts.
TEST(DrawMask, MaskAlphaTimesTexelAlphaTimesOpacity) {
    struct Case {
        int transparent;
        int opacity;
    };
    // Texel alpha 0x80 and grey 200 over black; mask byte 160 at level 128, range 64:
    // border 128 x 319 / 255 - 64 = 96, mask alpha (160 - 96) x 255 / 64 = 255, and byte 120
    // gives (120 - 96) x 255 / 64 = 95.
    const Case cases[] = {{1, 255}, {0, 255}, {1, 128}, {0, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transparent " << c.transparent << " opacity " << c.opacity);
        ResetDrawing(4, 1);
        const int graph = MakeTestGraph(SoftImageFormat::ARGB8, 2, 1, [](int, int) { return 0x80C8C8C8u; });
        const int mask = MakeMask(2, 1, [](int x, int) { return x == 0 ? 120u : 160u; });
        SetBlendMode(1, c.opacity);
        ASSERT_EQ(DrawBlendMaskGraph(0, 0, graph, c.transparent, mask, 128, 64), 0);
        // The second pixel has the full mask alpha: it is drawn as DrawGraphAt draws it.
        const uint32_t masked = ScreenPixel(0, 0), full = ScreenPixel(1, 0);
        ClearDrawTarget();
        DrawGraphAt(0, 0, graph, c.transparent);
        EXPECT_EQ(full, ScreenPixel(0, 0));
        EXPECT_EQ(masked & 0xFF, [&] {
            const int base = c.transparent ? 0x80 : 255;
            const int a = base * 95 / 255 * c.opacity / 255;
            return static_cast<uint32_t>(200 * a / 255);
        }());
        DeleteGraphHandle(graph);
        DeleteGraphHandle(mask);
    }
}

// Only what both the graph and the mask cover is drawn, clipped to the back buffer.
TEST(DrawMask, DrawsTheOverlapOfGraphAndMaskClipped) {
    ResetDrawing(8, 6);
    const int graph = MakeTestGraph(SoftImageFormat::XRGB8, 6, 4, [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 60);
    });
    const int mask = MakeMask(4, 5, [](int, int) { return 255u; });
    ASSERT_EQ(DrawBlendMaskGraph(-1, 3, graph, 1, mask, 0, 64), 0);
    ExpectScreen([](int x, int y) {
        const bool drawn = x < 3 && y >= 3 && y < 6 && y - 3 < 4;
        return drawn ? 0xFF000000u | static_cast<uint32_t>((x + 1) * 40) << 16 |
                           static_cast<uint32_t>((y - 3) * 60)
                     : 0xFF000000u;
    });
    EXPECT_EQ(DrawBlendMaskGraph(100, 100, graph, 1, mask, 0, 64), 0);

    const int notMask = MakeTestGraph(SoftImageFormat::XRGB8, 2, 2, [](int, int) { return 0u; });
    EXPECT_EQ(DrawBlendMaskGraph(0, 0, graph, 1, notMask, 0, 64), -1);
    EXPECT_EQ(DrawBlendMaskGraph(0, 0, mask, 1, mask, 0, 64), -1);
    EXPECT_EQ(DrawBlendMaskGraph(0, 0, -1, 1, mask, 0, 64), -1);
    EXPECT_EQ(DrawBlendMaskGraph(0, 0, graph, 1, -1, 0, 64), -1);
    DeleteGraphHandle(notMask);
    DeleteGraphHandle(graph);
    DeleteGraphHandle(mask);
}

} // namespace
