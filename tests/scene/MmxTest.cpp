/*
 * Tests the soft-image blends: a clipped alpha blend, a blend over a solid colour, and a greyscale
 * copy. The expected colour channels follow ((255 - a) * dst + a * src) >> 8, where a is the
 * source alpha, or 255 for an XRGB8 source. The destination's alpha byte is never changed. Sources
 * may hang off any edge and are clipped. A dead, freed or mask handle makes each function return 1
 * and leaves the pixels untouched.
 */
#include <gtest/gtest.h>

#include "scene/GraphSoftImageFixture.h"
#include "scene/Mmx.h"

namespace {

// Each pixel names its own place: blue x, green y.
Pixel Place(int x, int y) {
    // The alpha is 255, so a blend at a place shows the place scaled by 255 >> 8.
    return {uint8_t(x), uint8_t(y), 0, 255};
}

// Worked numbers: alpha 128 over black gives (127*0 + 128*200) >> 8 = 100 blue and 12800 >> 8 = 50
// green. Opaque white gives 255*255 >> 8 = 254. Alpha 0 over 255 gives 255*255 >> 8 = 254 as well.
TEST(Mmx, BlendShiftsByEightBits) {
    int dst = MakeFilledSoftImage(3, 1, {0, 0, 0, 77});
    int src = MakeFilledSoftImage(1, 1, {200, 100, 0, 128});
    EXPECT_EQ(AlphaBlendSoftImageClipped(dst, 0, 0, src), 0);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{100, 50, 0, 77}));
    int white = MakeFilledSoftImage(1, 1, {255, 255, 255, 255});
    int clear = MakeFilledSoftImage(1, 1, {9, 9, 9, 0});
    int bright = MakeFilledSoftImage(2, 1, {255, 255, 255, 255});
    AlphaBlendSoftImageClipped(dst, 1, 0, white);
    EXPECT_EQ(PixelAt(dst, 1, 0), (Pixel{254, 254, 254, 77})) << "an opaque white source gives 254";
    AlphaBlendSoftImageClipped(bright, 0, 0, clear);
    EXPECT_EQ(PixelAt(bright, 0, 0), (Pixel{254, 254, 254, 255})) << "alpha 0 still takes 1/256 off";
    // The second pixel lies outside the one-pixel source and keeps its value.
    EXPECT_EQ(PixelAt(bright, 1, 0), (Pixel{255, 255, 255, 255}));
    for (int h : {dst, src, white, clear, bright})
        DeleteSoftImageHandle(h);
}

TEST(Mmx, RgbSourceBlendsAsOpaque) {
    int dst = MakeFilledSoftImage(1, 1, {0, 0, 0, 10});
    int src = MakeSoftImage(
        1, 1,
        [](int, int) {
            return Pixel{100, 150, 200, 0};
        },
        SoftImageFormat::XRGB8);
    AlphaBlendSoftImageClipped(dst, 0, 0, src);
    // The XRGB8 alpha byte of 0 is ignored and 255 is used: 100*255 >> 8 = 99, 150 gives 149, 200
    // gives 199.
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{99, 149, 199, 10}));
    DeleteSoftImageHandle(dst);
    DeleteSoftImageHandle(src);
}

// Rows long enough for the vector loop and its scalar end, with every alpha from 0 to 255,
// match the formula pixel by pixel; the destination's alpha byte stays.
TEST(Mmx, WideRowsFollowTheFormulaAtEveryAlpha) {
    // Destination alphas run from 1 up, and source alphas cover every value from 0 to 255 over the
    // rows.
    auto under = [](int x, int y) {
        return Pixel{uint8_t(x * 7 + y), uint8_t(255 - x), uint8_t(x * 13 + y * 3), uint8_t(x + 1)};
    };
    auto over = [](int x, int y) {
        return Pixel{uint8_t(x * 3), uint8_t(x + y * 5), uint8_t(200 - x), uint8_t(x + y * 37)};
    };
    for (SoftImageFormat format : {SoftImageFormat::ARGB8, SoftImageFormat::XRGB8}) {
        int dst = MakeSoftImage(37, 7, under);
        int src = MakeSoftImage(37, 7, over, format);
        ASSERT_EQ(AlphaBlendSoftImageClipped(dst, 0, 0, src), 0);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 37; ++x) {
                const Pixel d = under(x, y), s = over(x, y);
                // An XRGB8 source counts as fully opaque, whatever its alpha byte holds.
                const int a = format == SoftImageFormat::ARGB8 ? s[3] : 255;
                // Starting from the destination keeps its alpha byte in the expected pixel.
                Pixel want = d;
                for (int c = 0; c < 3; ++c)
                    want[c] = uint8_t(((255 - a) * d[c] + a * s[c]) >> 8);
                ASSERT_EQ(PixelAt(dst, x, y), want) << x << "," << y;
            }
        }
        DeleteSoftImageHandle(dst);
        DeleteSoftImageHandle(src);
    }
}

// The one pass over an unread destination gives the bytes of a fill and then a blend, whether
// the source is larger than the destination, smaller on either side, opaque or not, another
// picture or the destination itself. The opaque sources hold every byte value.
TEST(Mmx, BlendOverColourMatchesFillThenBlend) {
    auto over = [](int x, int y) {
        return Pixel{uint8_t(x * 3 + y), uint8_t(x + y * 5), uint8_t(200 - x), uint8_t(x * 9 + y * 37)};
    };
    auto opaque = [](int x, int y) {
        return Pixel{uint8_t(x + y * 37), uint8_t(x * 3 + y * 37), uint8_t(255 - x - y * 37), 255};
    };
    const uint32_t colour = 0xFF102030u;
    struct Case {
        int srcWidth, srcHeight;
        SoftImageFormat format;
        bool opaque;
        bool inPlace;
    };
    // The sizes are larger than the 37 x 7 destination, smaller, wider but shorter, and narrower
    // but taller. The in-place cases are 37 x 7 because the source is also the destination.
    const Case cases[] = {
        {41, 9, SoftImageFormat::ARGB8, false, false}, {41, 9, SoftImageFormat::XRGB8, false, false},
        {30, 5, SoftImageFormat::ARGB8, false, false}, {50, 3, SoftImageFormat::ARGB8, false, false},
        {3, 20, SoftImageFormat::XRGB8, false, false}, {37, 7, SoftImageFormat::ARGB8, false, true},
        {41, 9, SoftImageFormat::ARGB8, true, false},  {30, 5, SoftImageFormat::ARGB8, true, false},
        {37, 7, SoftImageFormat::ARGB8, true, true},   {37, 7, SoftImageFormat::XRGB8, false, true}};
    for (const Case& c : cases) {
        // The two lambdas have different types, so both sides of the conditional must be
        // std::function to share one type.
        const std::function<Pixel(int, int)> texel = c.opaque ? std::function<Pixel(int, int)>(opaque) : over;
        const int src = MakeSoftImage(c.srcWidth, c.srcHeight, texel, c.format);
        // The reference is a zero fill, then the colour, then a clipped blend at 0,0. Pixels the
        // source misses therefore hold the plain colour, and AlphaBlendSoftImageOverColor must
        // write them too.
        const int want = MakeFilledSoftImage(37, 7, {0, 0, 0, 0});
        FillSoftImageColor(want, 0, 0, 37, 7, colour);
        AlphaBlendSoftImageClipped(want, 0, 0, src);
        // A fresh destination whose contents are never read, so every byte must come from the
        // single pass.
        const int got = c.inPlace ? src : CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, 37, 7);
        ASSERT_EQ(AlphaBlendSoftImageOverColor(got, src, colour), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(PixelAt(got, x, y), PixelAt(want, x, y))
                    << c.srcWidth << "x" << c.srcHeight << (c.opaque ? " opaque" : "")
                    << (c.inPlace ? " in place" : "") << " at " << x << "," << y;
        DeleteSoftImageHandle(want);
        DeleteSoftImageHandle(src);
        if (!c.inPlace) DeleteSoftImageHandle(got);
    }
}

TEST(Mmx, ClipsAtEveryEdge) {
    struct Case {
        int x, y;
        int dx, dy; // a destination pixel that is covered
        int sx, sy; // the source pixel that lands there
    };
    // With the source at -10,-10, destination 0,0 takes source 10,10, whose expected blue is
    // 10*255 >> 8 = 9. At 10,12 only a 5 x 3 corner is covered, and 14,14 takes source 4,2.
    const Case cases[] = {
        {-10, -10, 0, 0, 10, 10}, {-10, -10, 9, 9, 19, 19}, {10, 12, 14, 14, 4, 2},
        {-3, 5, 0, 5, 3, 0},      {0, 0, 14, 14, 14, 14},
    };
    for (const Case& c : cases) {
        int dst = MakeFilledSoftImage(15, 15, {0, 0, 0, 0});
        int src = MakeSoftImage(20, 20, Place);
        int grey = MakeFilledSoftImage(15, 15, {0, 0, 0, 0});
        ASSERT_EQ(AlphaBlendSoftImageClipped(dst, c.x, c.y, src), 0);
        Pixel got = PixelAt(dst, c.dx, c.dy);
        EXPECT_EQ(got[0], c.sx * 255 >> 8) << c.x << "," << c.y;
        EXPECT_EQ(got[1], c.sy * 255 >> 8) << c.x << "," << c.y;
        ASSERT_EQ(CopySoftImageGreyscale(grey, c.x, c.y, 0, src), 0);
        // The third channel of Place is 0, so the average of the three channels is (sx + sy) / 3
        // with integer division. Pixel 1 of GreyCopyKeepsAlphaAndOnlyMode0Acts works the same way:
        // (10 + 20 + 31) / 3 = 20.
        EXPECT_EQ(PixelAt(grey, c.dx, c.dy)[2], (c.sx + c.sy) / 3);
        for (int h : {dst, src, grey})
            DeleteSoftImageHandle(h);
    }
    // Pixels the source does not reach stay as they were.
    int dst = MakeFilledSoftImage(15, 15, {7, 7, 7, 7});
    int src = MakeSoftImage(20, 20, Place);
    AlphaBlendSoftImageClipped(dst, 10, 12, src);
    EXPECT_EQ(PixelAt(dst, 9, 14), (Pixel{7, 7, 7, 7}));
    EXPECT_EQ(PixelAt(dst, 14, 11), (Pixel{7, 7, 7, 7}));
    // A source placed wholly outside, to the right or the left, still returns 0 and draws nothing.
    EXPECT_EQ(AlphaBlendSoftImageClipped(dst, 15, 0, src), 0);
    EXPECT_EQ(AlphaBlendSoftImageClipped(dst, -20, 0, src), 0);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{7, 7, 7, 7}));
    DeleteSoftImageHandle(dst);
    DeleteSoftImageHandle(src);
}

TEST(Mmx, GreyCopyKeepsAlphaAndOnlyMode0Acts) {
    int dst = MakeFilledSoftImage(2, 1, {1, 2, 3, 44});
    int src = MakeFilledSoftImage(2, 1, {10, 20, 31, 255});
    // Mode 1 returns 0 but changes nothing.
    EXPECT_EQ(CopySoftImageGreyscale(dst, 0, 0, 1, src), 0);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{1, 2, 3, 44}));
    // At x = 1, only pixel 1 is covered; it takes the grey 20 and keeps its alpha of 44.
    EXPECT_EQ(CopySoftImageGreyscale(dst, 1, 0, 0, src), 0);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{1, 2, 3, 44}));
    EXPECT_EQ(PixelAt(dst, 1, 0), (Pixel{20, 20, 20, 44}));
    DeleteSoftImageHandle(dst);
    DeleteSoftImageHandle(src);
}

TEST(Mmx, DeadHandlesReportOne) {
    int image = MakeFilledSoftImage(2, 2, {1, 1, 1, 1});
    int mask = CreateSoftImageMask8(2, 2);
    int freed = MakeFilledSoftImage(2, 2, {0, 0, 0, 0});
    DeleteSoftImageHandle(freed);
    // The pairs are a negative handle on either side, a freed destination, and an 8-bit mask as
    // the source.
    for (auto [dst, src] :
         {std::pair{-1, image}, std::pair{image, -1}, std::pair{freed, image}, std::pair{image, mask}}) {
        EXPECT_EQ(AlphaBlendSoftImageClipped(dst, 0, 0, src), 1);
        EXPECT_EQ(AlphaBlendSoftImageOverColor(dst, src, 0xFF000000u), 1);
        EXPECT_EQ(CopySoftImageGreyscale(dst, 0, 0, 0, src), 1);
    }
    // None of the failing calls wrote into the live image.
    EXPECT_EQ(PixelAt(image, 1, 1), (Pixel{1, 1, 1, 1}));
    DeleteSoftImageHandle(image);
    DeleteSoftImageHandle(mask);
}

} // namespace
