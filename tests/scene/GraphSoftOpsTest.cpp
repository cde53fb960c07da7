/*
 * Tests the soft image drawing operations: fill, frame, alpha blend, mask blend and plain copies,
 * along with their clipping and their handling of dead handles. Each test makes small images with
 * the fixture's helpers, draws, and compares pixels read back in B, G, R, A order. SetPixels and
 * Rect turn an image and a rectangle into sets of coordinates, so a shape can be compared as a
 * whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scene/GraphSoftImageFixture.h"
#include "scene/GraphSoftOps.h"

namespace {

// An ARGB word whose bytes in memory are kRedPixel: blue 0, green 0, red 255, alpha 255.
constexpr uint32_t kRed = 0xFFFF0000;
const Pixel kRedPixel = {0, 0, 255, 255};
const Pixel kClear = {0, 0, 0, 0};

// The places of the pixels that are not clear.
std::set<std::pair<int, int>> SetPixels(int soft, int width, int height) {
    // Collects every pixel that differs from kClear in any byte.
    std::set<std::pair<int, int>> set;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (PixelAt(soft, x, y) != kClear) set.insert({x, y});
    return set;
}

// The rectangle is half open, covering x1 to x2 - 1 and y1 to y2 - 1; it is empty when x1 >= x2 or
// y1 >= y2.
std::set<std::pair<int, int>> Rect(int x1, int y1, int x2, int y2) {
    std::set<std::pair<int, int>> set;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            set.insert({x, y});
    return set;
}

TEST(GraphSoftOps, FillOrdersAndClipsItsCorners) {
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> expected;
    };
    // The cases cover corners given in either order, cutting at the right and top edges, a
    // zero-width rectangle, and one wholly right of the 6 x 5 image. For example, 4..9 is cut to
    // columns 4 and 5.
    const Case cases[] = {
        {1, 1, 3, 4, Rect(1, 1, 3, 4)},
        {3, 4, 1, 1, Rect(1, 1, 3, 4)},
        {4, 2, 9, 3, Rect(4, 2, 6, 3)},
        {-3, -3, 1, 2, Rect(0, 0, 1, 2)},
        {2, 2, 2, 5, {}},
        {7, 0, 9, 5, {}},
    };
    for (const Case& c : cases) {
        int soft = MakeFilledSoftImage(6, 5, kClear);
        FillSoftImageRect(soft, c.x1, c.y1, c.x2, c.y2, kRed);
        EXPECT_EQ(SetPixels(soft, 6, 5), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        DeleteSoftImageHandle(soft);
    }
    int soft = MakeFilledSoftImage(1, 1, kClear);
    // The colour word lands as the bytes 0x30, 0x20, 0x10, 0x80, with alpha written as given
    // rather than blended.
    FillSoftImageRect(soft, 0, 0, 1, 1, 0x80102030);
    EXPECT_EQ(PixelAt(soft, 0, 0), (Pixel{0x30, 0x20, 0x10, 0x80}));
    DeleteSoftImageHandle(soft);
}

TEST(GraphSoftOps, FrameDrawsTheOutlineOnly) {
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> expected;
    };
    // The outline of a 4 x 3 rectangle is 10 pixels: the top and bottom rows and the two end
    // columns.
    std::set<std::pair<int, int>> small = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1},
                                           {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};
    const Case cases[] = {
        {0, 0, 4, 3, small},
        {4, 3, 0, 0, small},
        {2, 1, 3, 2, {{2, 1}}},
        {0, 0, 0, 3, {}},
        {4, 3, 20, 20, Rect(4, 3, 6, 5)}, // cut to 2 x 2, which is all outline
    };
    for (const Case& c : cases) {
        int soft = MakeFilledSoftImage(6, 5, kClear);
        DrawSoftImageFrame(soft, c.x1, c.y1, c.x2, c.y2, kRed);
        EXPECT_EQ(SetPixels(soft, 6, 5), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        DeleteSoftImageHandle(soft);
    }
}

TEST(GraphSoftOps, AlphaBlendsAndTheirRectangles) {
    // Every destination pixel is black with alpha 77; the source's alpha is 128 throughout.
    int dst = MakeFilledSoftImage(4, 4, {0, 0, 0, 77});
    int src = MakeSoftImage(3, 3, [](int x, int y) { return Pixel{uint8_t(200 + x), 100, uint8_t(y), 128}; });
    // At (-1, 2) the source's column 1 lands on destination column 0. Over black, each channel
    // comes out near half the source's: 201 gives 100 and 100 gives 50, while alpha 77 stays.
    AlphaBlendSoftImage(dst, -1, 2, src);
    EXPECT_EQ(PixelAt(dst, 0, 2), (Pixel{100, 50, 0, 77}));
    // Row 1 lies above the placed source and stays untouched.
    EXPECT_EQ(PixelAt(dst, 0, 1), (Pixel{0, 0, 0, 77}));
    // The source rectangle from (2, 0) is cut at the source's right edge, so only source pixel (2,
    // 0), with blue 202, lands at (3, 0) and comes out as 101.
    AlphaBlendSoftImageRect(dst, 3, 0, src, 2, 0, 5, 1);
    EXPECT_EQ(PixelAt(dst, 3, 0), (Pixel{101, 50, 0, 77}));
    EXPECT_EQ(PixelAt(dst, 2, 0), (Pixel{0, 0, 0, 77}));
    DeleteSoftImageHandle(dst);
    DeleteSoftImageHandle(src);
}

TEST(GraphSoftOps, MaskBlendTakesTheMasksBlueByte) {
    int dst = MakeFilledSoftImage(3, 1, {100, 100, 100, 100});
    int src = MakeFilledSoftImage(3, 1, {200, 0, 255, 255});
    // Only the mask's blue byte varies: 0, 128 and 255.
    int mask = MakeSoftImage(3, 1, [](int x, int) {
        return Pixel{uint8_t(x == 0 ? 0 : x == 1 ? 128 : 255), 255, 255, 255};
    });
    BlendSoftImagesByMask(dst, src, 0, 0, mask);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{100, 100, 100, 100}));
    // At mask 128, each channel is halfway between destination and source. For example, 100 and
    // 200 give 149, and alpha 100 and 255 give 177.
    EXPECT_EQ(PixelAt(dst, 1, 0), (Pixel{149, 49, 177, 177}));
    EXPECT_EQ(PixelAt(dst, 2, 0), (Pixel{199, 0, 254, 254}));
    // A one-byte-per-pixel mask; its first byte, 255, takes the full source as the 4-byte mask
    // did.
    int mask8 = CreateSoftImageMask8(3, 1);
    GetSoftImagePixels(mask8)[0] = 255;
    BlendSoftImagesByMask(dst, src, 0, 0, mask8);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{199, 0, 254, 254}));
    for (int h : {dst, src, mask, mask8})
        DeleteSoftImageHandle(h);
}

// A source smaller than the destination blends where it lies and counts as transparent black
// elsewhere, as a whole-size source cleared around it would.
TEST(GraphSoftOps, MaskBlendPlacesASmallerSource) {
    int dst = MakeFilledSoftImage(4, 2, {100, 100, 100, 100});
    int src = MakeFilledSoftImage(2, 1, {200, 0, 255, 255});
    int mask = CreateSoftImageMask8(4, 2);
    // The mask lets the source through everywhere except at pixel (0, 0).
    std::fill_n(GetSoftImagePixels(mask), 8, uint8_t{255});
    GetSoftImagePixels(mask)[0] = 0;
    BlendSoftImagesByMask(dst, src, 1, 1, mask);
    // A mask byte of 0 leaves the destination as it was.
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{100, 100, 100, 100})) << "the mask leaves it";
    EXPECT_EQ(PixelAt(dst, 1, 0), (Pixel{0, 0, 0, 0})) << "outside the source";
    EXPECT_EQ(PixelAt(dst, 1, 1), (Pixel{199, 0, 254, 254}));
    EXPECT_EQ(PixelAt(dst, 2, 1), (Pixel{199, 0, 254, 254}));
    EXPECT_EQ(PixelAt(dst, 3, 1), (Pixel{0, 0, 0, 0}));
    // Placed wholly off the destination, the source counts as transparent black everywhere,
    // clearing each pixel the mask passes.
    BlendSoftImagesByMask(dst, src, -2, 5, mask);
    EXPECT_EQ(PixelAt(dst, 2, 1), (Pixel{0, 0, 0, 0})) << "a source off the destination";
    for (int h : {dst, src, mask})
        DeleteSoftImageHandle(h);
}

TEST(GraphSoftOps, CopiesKeepOrDropAlpha) {
    // Every pixel has blue x, green y, red 9 and alpha 40.
    int src = MakeSoftImage(3, 2, [](int x, int y) { return Pixel{uint8_t(x), uint8_t(y), 9, 40}; });
    int rgb = DuplicateSoftImageRgb(src);
    int argb = DuplicateSoftImageArgb(src);
    EXPECT_EQ(GetSoftImageFormat(rgb), SoftImageFormat::XRGB8);
    EXPECT_EQ(GetSoftImageFormat(argb), SoftImageFormat::ARGB8);
    EXPECT_EQ(PixelAt(argb, 2, 1), (Pixel{2, 1, 9, 40}));
    // Only blue is compared for the XRGB8 copy, since its alpha byte is not checked.
    EXPECT_EQ(PixelAt(rgb, 2, 1)[0], 2);
    int dst = MakeFilledSoftImage(4, 4, kClear);
    // At (2, 3) only source row 0 fits, and its alpha 40 is copied, not blended over the clear
    // pixels.
    BlitSoftImage(dst, 2, 3, src);
    EXPECT_EQ(PixelAt(dst, 3, 3), (Pixel{1, 0, 9, 40}));
    // Source columns 1 and 2 of row 1 land at (0, 0) and (1, 0); column 3 lies past the source's
    // edge, so (2, 0) stays clear.
    BlitSoftImageRect(dst, 0, 0, src, 1, 1, 3, 2);
    EXPECT_EQ(PixelAt(dst, 0, 0), (Pixel{1, 1, 9, 40}));
    EXPECT_EQ(PixelAt(dst, 1, 0), (Pixel{2, 1, 9, 40}));
    EXPECT_EQ(PixelAt(dst, 2, 0), kClear);
    EXPECT_EQ(DuplicateSoftImageRgb(-1), -1);
    for (int h : {src, rgb, argb, dst})
        DeleteSoftImageHandle(h);
}

TEST(GraphSoftOps, DeadHandlesChangeNothing) {
    int soft = MakeFilledSoftImage(2, 2, kClear);
    int freed = MakeFilledSoftImage(2, 2, kRedPixel);
    DeleteSoftImageHandle(freed);
    // Each call below is given -1 or a deleted handle as one of its images. None of them may touch
    // soft, which must stay clear.
    FillSoftImageRect(-1, 0, 0, 2, 2, kRed);
    DrawSoftImageFrame(freed, 0, 0, 2, 2, kRed);
    AlphaBlendSoftImage(soft, 0, 0, freed);
    AlphaBlendSoftImageRect(soft, 0, 0, -1, 0, 0, 2, 2);
    BlendSoftImagesByMask(soft, freed, 0, 0, soft);
    BlitSoftImage(soft, 0, 0, -1);
    BlitSoftImageRect(soft, 0, 0, freed, 0, 0, 2, 2);
    EXPECT_EQ(SetPixels(soft, 2, 2), (std::set<std::pair<int, int>>{}));
    // Duplicating a dead handle returns -1, as for -1 above.
    EXPECT_EQ(DuplicateSoftImageArgb(freed), -1);
    DeleteSoftImageHandle(soft);
}

} // namespace
