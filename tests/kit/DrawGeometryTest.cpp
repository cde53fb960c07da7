/*
 * Tests the software drawing calls on a small target that ResetDrawing sets up, 8 x 4 unless a
 * test picks another size. Each test makes pictures from a function of x and y, draws them, and
 * compares every target pixel with ExpectScreen's expected function, after ClearDrawTarget has
 * turned the target black between draws. The cases cover clipping at int extremes, nearest and
 * bilinear stretching and mirroring, rectangle fill and frame with blending, kept back buffer
 * patches, copies of the screen, handle lifetime after deletes, held draws and opacity.
 */
#include <gtest/gtest.h>

#include <climits>

#include "kit/DrawTestSupport.h"

namespace {

// What every pixel a draw leaves alone is expected to hold after a clear.
constexpr uint32_t kBlack = 0xFF000000;

// Every pixel of the pattern differs, so a pixel out of place shows.
uint32_t Pattern(int x, int y) {
    // Red is x + 1 and green y + 1, so texel (0, 0) is not black; (2, 1) gives 0xFF030255.
    return 0xFF000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8 | 0x55;
}

class DrawGeometry : public testing::Test {
  protected:
    void SetUp() override { ResetDrawing(8, 4); }
    int Graph(int w, int h) { return MakeTestGraph(SoftImageFormat::XRGB8, w, h, Pattern); }
};

// Destination corner, source corner in the picture, and the size of the part to draw.
struct PartCase {
    int x, y, sx, sy, w, h;
};

// DrawGraphAt is DrawGraphPart of the whole picture; both keep each drawn pixel where the
// unclipped draw would have put it.
TEST_F(DrawGeometry, PartAndAtClipOnBothSides) {
    // Cases hang off each side, start the source outside the picture, give a negative width, and
    // use INT_MIN or INT_MAX, where x plus w would overflow an int.
    const PartCase cases[] = {
        {0, 0, 0, 0, 4, 3},
        {-2, -1, 0, 0, 4, 3},
        {6, 2, 0, 0, 4, 3},
        {-4, -3, 0, 0, 4, 3},
        {8, 0, 0, 0, 4, 3},
        {2, 1, -1, -1, 3, 3},
        {-1, 0, 2, 0, 10, 10},
        {0, 0, 4, 0, 2, 2},
        {5, 2, 0, 0, -3, 2},
        {1, 1, 1, 1, 2, 1},
        {INT_MIN, INT_MAX, 0, 0, 4, 3},
        {INT_MAX, 0, 0, 0, INT_MAX, 3},
        {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    const int graph = Graph(4, 3);
    for (const PartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " from " << c.sx << ", " << c.sy << " size "
                                        << c.w << " x " << c.h);
        for (bool whole : {false, true}) {
            // DrawGraphAt is checked only where the part is the whole 4 x 3 picture from its
            // corner.
            if (whole && (c.sx != 0 || c.sy != 0 || c.w != 4 || c.h != 3)) continue;
            ClearDrawTarget();
            EXPECT_EQ(whole ? DrawGraphAt(c.x, c.y, graph, 0)
                            : DrawGraphPart(c.x, c.y, c.sx, c.sy, c.w, c.h, graph, 0),
                      0);
            ExpectScreen([&](int px, int py) {
                // The model works in 64 bits so the extreme cases cannot overflow: for {-2, -1, 0,
                // 0, 4, 3}, screen (0, 0) shows texel (2, 1), and a pixel is drawn only inside
                // both the asked part and the picture.
                int64_t gx = int64_t{px} - c.x + c.sx, gy = int64_t{py} - c.y + c.sy;
                bool inRect =
                    gx >= c.sx && gx < int64_t{c.sx} + c.w && gy >= c.sy && gy < int64_t{c.sy} + c.h;
                bool inGraph = gx >= 0 && gx < 4 && gy >= 0 && gy < 3;
                return inRect && inGraph ? Pattern(static_cast<int>(gx), static_cast<int>(gy)) : kBlack;
            });
        }
    }
}

TEST_F(DrawGeometry, StretchedNearestScalesAndClips) {
    const int small = Graph(2, 2);
    // Four times larger, hanging off the top left: texel columns 0, 0, 1, 1, 1, 1.
    EXPECT_EQ(DrawGraphStretched(-2, -2, 6, 6, small, 0), 0);
    // Target x from -2 to 5 is 8 pixels for 2 texels, 4 each: screen x 0 and 1 still show texel 0,
    // x 2 to 5 texel 1, and x 6 and 7 are not covered.
    ExpectScreen([](int x, int y) { return x < 6 ? Pattern(x < 2 ? 0 : 1, y < 2 ? 0 : 1) : kBlack; });

    ClearDrawTarget();
    const int big = Graph(4, 4);
    EXPECT_EQ(DrawGraphStretched(0, 0, 2, 2, big, 0), 0);
    // Halving samples at pixel centres: (x + 0.5) * 2 = 2x + 1, so pixel 0 takes texel 1 and pixel
    // 1 texel 3.
    ExpectScreen([](int x, int y) { return x < 2 && y < 2 ? Pattern(2 * x + 1, 2 * y + 1) : kBlack; });
}

TEST_F(DrawGeometry, StretchedWithReversedCornersMirrors) {
    const int graph = Graph(4, 3);
    // Left corner 4 and right corner 0 mirror the columns, so screen x shows texel 3 - x; the next
    // draw does the same to the rows.
    EXPECT_EQ(DrawGraphStretched(4, 0, 0, 3, graph, 0), 0);
    ExpectScreen([](int x, int y) { return x < 4 && y < 3 ? Pattern(3 - x, y) : kBlack; });
    ClearDrawTarget();
    EXPECT_EQ(DrawGraphStretched(0, 3, 4, 0, graph, 0), 0);
    ExpectScreen([](int x, int y) { return x < 4 && y < 3 ? Pattern(x, 2 - y) : kBlack; });
}

TEST_F(DrawGeometry, StretchedToNothingOrFarAwayDrawsNothing) {
    const int graph = Graph(4, 3);
    for (int mode : {0, 1}) {
        SetGraphSamplingMode(mode);
        // Zero width (3 to 3), zero height (2 to 2), wholly right of the 8 pixel screen, and far
        // up and left; each returns 0 in both sampling modes.
        EXPECT_EQ(DrawGraphStretched(3, 0, 3, 4, graph, 0), 0);
        EXPECT_EQ(DrawGraphStretched(0, 2, 8, 2, graph, 0), 0);
        EXPECT_EQ(DrawGraphStretched(100, 0, 200, 4, graph, 0), 0);
        EXPECT_EQ(DrawGraphStretched(INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5, graph, 0), 0);
        ExpectScreen([](int, int) { return kBlack; });
    }
}

// A target rectangle of billions of pixels is cut to the screen first: the screen lies in
// the first quarter past the centre, which is texel (1, 1) of a 2 x 2 picture.
TEST_F(DrawGeometry, StretchedFarLargerThanTheScreen) {
    const int graph = Graph(2, 2);
    EXPECT_EQ(DrawGraphStretched(INT_MIN, INT_MIN, INT_MAX, INT_MAX, graph, 0), 0);
    ExpectScreen([](int, int) { return Pattern(1, 1); });
    ClearDrawTarget();
    EXPECT_EQ(DrawGraphStretched(-1000000000, -1000000000, 1000000000, 1000000000, graph, 0), 0);
    ExpectScreen([](int, int) { return Pattern(1, 1); });
}

// Pixel centres map to texel centres; outside the outer centres the edge texel holds.
TEST_F(DrawGeometry, BilinearScalesATwoPixelPictureUp) {
    // Texel coordinate is (x + 0.5) / 4 - 0.5: x = 2 gives 0.125, and 0.125 * 255 rounds to 32; x
    // = 0 falls below 0 and keeps the black texel.
    const uint8_t expected[8] = {0, 0, 32, 96, 159, 223, 255, 255};
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        ResetDrawing(vertical ? 1 : 8, vertical ? 8 : 1);
        SetGraphSamplingMode(1);
        const int graph = MakeTestGraph(SoftImageFormat::XRGB8, vertical ? 1 : 2, vertical ? 2 : 1,
                                        [](int x, int y) { return x + y ? 0xFFFFFFFFu : kBlack; });
        EXPECT_EQ(DrawGraphStretched(0, 0, vertical ? 1 : 8, vertical ? 8 : 1, graph, 0), 0);
        // The other coordinate is always 0, so x + y indexes the same table for both directions.
        ExpectScreen([&](int x, int y) { return kBlack | expected[x + y] * 0x010101u; });
        DeleteGraphHandle(graph);
    }
}

// Horizontal first, then vertical, each rounded to 8 bits.
TEST_F(DrawGeometry, BilinearMixesBothAxes) {
    // Pixel (1, 1) lies at texel 0.25, 0.25: the top row gives 64, the bottom row 0.75 * 255 =
    // 191, and 64 + 0.25 * (191 - 64) rounds to 96.
    const uint8_t expected[4][4] = {
        {0, 64, 191, 255}, {64, 96, 159, 191}, {191, 159, 96, 64}, {255, 191, 64, 0}};
    ResetDrawing(4, 4);
    SetGraphSamplingMode(1);
    const int graph = MakeTestGraph(SoftImageFormat::XRGB8, 2, 2,
                                    [](int x, int y) { return x == y ? kBlack : 0xFFFFFFFFu; });
    EXPECT_EQ(DrawGraphStretched(0, 0, 4, 4, graph, 0), 0);
    ExpectScreen([&](int x, int y) { return kBlack | expected[y][x] * 0x010101u; });
}

TEST_F(DrawGeometry, RectangleFillAndFrame) {
    // The corners come right to left and bottom to top, yet fill x 1 to 4 and rows 0 to 2, the far
    // corner left out.
    EXPECT_EQ(DrawRectangle(5, 3, 1, 0, 0x00FF00, 1), 0);
    ExpectScreen([](int x, int y) { return x >= 1 && x < 5 && y < 3 ? 0xFF00FF00u : kBlack; });

    // A translucent frame draws each pixel once, corners included.
    ClearDrawTarget();
    // White at 128 over black gives 0x80; a corner blended twice would come out brighter.
    SetBlendMode(1, 128);
    EXPECT_EQ(DrawRectangle(1, 0, 5, 3, 0xFFFFFF, 0), 0);
    ExpectScreen([](int x, int y) {
        bool onFrame = x >= 1 && x < 5 && y < 3 && (y == 0 || y == 2 || x == 1 || x == 4);
        return onFrame ? 0xFF808080u : kBlack;
    });

    ClearDrawTarget();
    SetBlendMode(0, 0);
    // Rows from -5 to 2 fill rows 0 and 1 across the whole width; of the frame from 6, -10 only
    // its left edge, column 6, reaches the screen.
    EXPECT_EQ(DrawRectangle(INT_MIN, -5, INT_MAX, 2, 0x0000FF, 1), 0);
    EXPECT_EQ(DrawRectangle(6, -10, 20, 20, 0xFF0000, 0), 0);
    ExpectScreen([](int x, int y) { return x == 6 ? 0xFFFF0000u : y < 2 ? 0xFF0000FFu : kBlack; });
}

// Parts of a kept patch go back inside their areas, clipped to the patch and the buffer, and
// the rest of the frame stays as it was drawn.
TEST_F(DrawGeometry, PatchAreasGoBackInsideTheirAreasOnly) {
    FillScreen(Pattern);
    BackBufferPatch kept;
    // The kept patch spans x 1 to 6 and all four rows.
    ASSERT_TRUE(KeepBackBufferPatch(1, 0, 6, 4, &kept));
    EXPECT_EQ(DrawRectangle(0, 0, 8, 4, 0x00FF00, 1), 0);
    // The first area clips to x 1 and 2, rows 0 and 1; the second to x 5 and 6, row 3; the third
    // lies outside and restores nothing.
    PutBackBufferPatchAreas(kept, {{0, 0, 3, 2}, {5, 3, 10, 10}, {20, 0, 2, 2}});
    ExpectScreen([](int x, int y) {
        const bool back = (x >= 1 && x < 3 && y < 2) || (x >= 5 && x < 7 && y == 3);
        return back ? Pattern(x, y) : 0xFF00FF00u;
    });
}

TEST_F(DrawGeometry, CopiesOfTheScreenAreOpaqueAndClipped) {
    // The screen holds alpha 0x12, and the copies must come out with alpha 0xFF.
    FillScreen([](int x, int y) { return (Pattern(x, y) & 0x00FFFFFF) | 0x12000000; });
    const int soft = CreateSoftImageARGB8(4, 3);
    // Image pixel (x, y) takes screen (x - 1, y + 2); x = 0 lies off screen and rows from 2 onward
    // lie below it, so those pixels stay 0.
    EXPECT_EQ(CopyScreenToSoftImage(-1, 2, 3, 5, soft), 0);
    const uint8_t* pixels = GetSoftImagePixels(soft);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint32_t c;
            std::memcpy(&c, pixels + (y * 4 + x) * 4, 4);
            bool copied = x >= 1 && y < 2;
            EXPECT_EQ(c, copied ? Pattern(x - 1, y + 2) : 0u) << x << ", " << y;
        }
    }
    DeleteSoftImageHandle(soft);

    const int graph = CreateGraph(4, 3);
    // Only screen x 5 to 7 exist, filling graph columns 0 to 2 from rows 1 to 3.
    EXPECT_EQ(CopyScreenToGraph(5, 1, 9, 4, graph), 0);
    ClearDrawTarget();
    EXPECT_EQ(DrawGraphAt(0, 0, graph, 1), 0);
    ExpectScreen([](int x, int y) { return x < 3 && y < 3 ? Pattern(x + 5, y + 1) : kBlack; });
}

TEST_F(DrawGeometry, DeadHandlesAreRefused) {
    const int soft = MakeSoftImage(SoftImageFormat::ARGB8, 2, 2, Pattern);
    const int old = MakeGraphFromSoftImage(soft);
    ASSERT_GE(old, 0);
    EXPECT_EQ(DeleteGraphHandle(old), 0);
    // The freed slot is taken again; the old number must not reach the new graph.
    const int newer = MakeGraphFromSoftImage(soft);
    ASSERT_GE(newer, 0);
    EXPECT_NE(newer, old);
    const int mask = MakeMaskGraphFromSoftImage(soft);
    int w = 0, h = 0;
    // A deleted handle, -1 and a mask graph are refused by every draw and copy; GetGraphSize still
    // accepts the mask, as checked below.
    for (int dead : {old, -1, mask}) {
        SCOPED_TRACE(dead);
        EXPECT_EQ(DrawGraphAt(0, 0, dead, 1), -1);
        EXPECT_EQ(DrawGraphPart(0, 0, 0, 0, 1, 1, dead, 1), -1);
        EXPECT_EQ(DrawGraphStretched(0, 0, 4, 4, dead, 1), -1);
        EXPECT_EQ(CopyScreenToGraph(0, 0, 1, 1, dead), -1);
        if (dead != mask) {
            EXPECT_EQ(GetGraphSize(dead, &w, &h), -1);
            EXPECT_EQ(DeleteGraphHandle(dead), -1);
        }
    }
    EXPECT_EQ(GetGraphSize(mask, &w, &h), 0);
    EXPECT_EQ(DrawGraphAt(0, 0, newer, 1), 0);
    EXPECT_EQ(GetGraphSize(newer, &w, &h), 0);
    EXPECT_EQ(w, 2);

    // Deleting all graphs ends newer and the mask too, and a later handle matches neither old
    // number.
    EXPECT_EQ(DeleteAllGraphs(), 0);
    EXPECT_EQ(DrawGraphAt(0, 0, newer, 1), -1);
    EXPECT_EQ(GetGraphSize(mask, &w, &h), -1);
    const int after = MakeGraphFromSoftImage(soft);
    EXPECT_NE(after, old);
    EXPECT_NE(after, newer);
    EXPECT_EQ(DrawGraphAt(0, 0, after, 1), 0);
    EXPECT_EQ(DeleteSoftImageHandle(soft), 0);
    // Once its soft image is deleted, nothing can be made from its handle or copied into it.
    EXPECT_EQ(MakeGraphFromSoftImage(soft), -1);
    EXPECT_EQ(MakeMaskGraphFromSoftImage(soft), -1);
    EXPECT_EQ(CopyScreenToSoftImage(0, 0, 1, 1, soft), -1);
    DeleteGraphHandle(after);
}

// A held draw answers as it would (a dead handle is still refused) but writes no pixel and
// counts as no draw; the hold ends with the next call.
TEST_F(DrawGeometry, HeldDrawsAnswerAsEverAndWriteNothing) {
    const int graph = Graph(4, 2);
    const int maskSoft = MakeSoftImage(SoftImageFormat::Mask8, 4, 2, Pattern);
    const int mask = MakeMaskGraphFromSoftImage(maskSoft);
    DeleteSoftImageHandle(maskSoft);
    const uint64_t draws = BackBufferDrawCount();
    // While held, the draw count stays and the screen stays black, yet each call returns 0 and the
    // dead handle still returns -1.
    HoldBackBufferDraws(true);
    EXPECT_EQ(DrawGraphAt(0, 0, graph, 1), 0);
    EXPECT_EQ(DrawGraphStretched(0, 0, 8, 4, graph, 1), 0);
    EXPECT_EQ(DrawBlendMaskGraph(0, 0, graph, 1, mask, 0, 1), 0);
    EXPECT_EQ(DrawGraphQuad(0, 0, 8, 0, 8, 4, 0, 4, graph, 1), 0);
    EXPECT_EQ(DrawRectangle(0, 0, 8, 4, 0xFFFFFF, 1), 0);
    EXPECT_EQ(DrawGraphAt(0, 0, -1, 1), -1);
    HoldBackBufferDraws(false);
    EXPECT_EQ(BackBufferDrawCount(), draws);
    ExpectScreen([](int, int) { return kBlack; });
    EXPECT_EQ(DrawGraphAt(0, 0, graph, 1), 0);
    ExpectScreen([](int x, int y) { return x < 4 && y < 2 ? Pattern(x, y) : kBlack; });
    DeleteGraphHandle(graph);
    DeleteGraphHandle(mask);
}

// Only a picture whose every texel is opaque replaces what it is drawn over.
TEST_F(DrawGeometry, AGraphIsOpaqueWhenEveryTexelIs) {
    // Every Pattern texel has alpha 0xFF; translucent has 0x80 at (1, 1) only, and XRGB8 has no
    // alpha, so it counts as opaque.
    const int opaque = MakeTestGraph(SoftImageFormat::ARGB8, 2, 2, Pattern);
    const int translucent = MakeTestGraph(SoftImageFormat::ARGB8, 2, 2,
                                          [](int x, int y) { return x + y == 2 ? 0x80FFFFFFu : kBlack; });
    const int noAlpha = Graph(2, 2);
    EXPECT_EQ(GetGraphOpaque(opaque), 1);
    EXPECT_EQ(GetGraphOpaque(translucent), 0);
    EXPECT_EQ(GetGraphOpaque(noAlpha), 1);
    EXPECT_EQ(GetGraphOpaque(-1), -1);
    for (int graph : {opaque, translucent, noAlpha})
        DeleteGraphHandle(graph);
}

} // namespace
