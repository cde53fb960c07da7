#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "kit/DrawTestSupport.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;

// Every pixel of the pattern differs, so a pixel out of place shows.
uint32_t Pattern(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8 | 0x55;
}

std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    GetBackBufferPixels(&w, &h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            pixels.push_back(ScreenPixel(x, y));
    }
    return pixels;
}

class DrawQuad : public testing::Test {
  protected:
    void SetUp() override {
        ResetDrawing(12, 8);
        graph = MakeTestGraph(SoftImageFormat::XRGB8, 4, 2, Pattern);
    }
    // The screen after `draw` from a cleared back buffer.
    template <typename Draw> std::vector<uint32_t> After(Draw draw) {
        ClearDrawTarget();
        EXPECT_EQ(draw(), 0);
        return Screen();
    }
    int graph = -1;
};

// Plain placements give the same pixels as the rectangle draws, in both sampling modes.
TEST_F(DrawQuad, MatchesTheRectangleDraws) {
    for (int sampling : {0, 1}) {
        SCOPED_TRACE(sampling);
        SetGraphSamplingMode(sampling);
        EXPECT_EQ(After([&] { return DrawGraphQuad(3, 2, 7, 2, 7, 4, 3, 4, graph, 0); }),
                  After([&] { return DrawGraphAt(3, 2, graph, 0); }));
        EXPECT_EQ(After([&] { return DrawGraphQuad(1, 1, 9, 1, 9, 5, 1, 5, graph, 0); }),
                  After([&] { return DrawGraphStretched(1, 1, 9, 5, graph, 0); }));
        EXPECT_EQ(After([&] { return DrawGraphRotatedAbout(5, 3, 2, 1, 2.0, 0.0, graph, 0, 0); }),
                  After([&] { return DrawGraphStretched(1, 1, 9, 5, graph, 0); }));
        EXPECT_EQ(After([&] { return DrawGraphRotatedAbout(5, 3, 2, 1, 2.0, 0.0, graph, 0, 1); }),
                  After([&] { return DrawGraphStretched(9, 1, 1, 5, graph, 0); }));
        EXPECT_EQ(After([&] { return DrawGraphQuad(-3, -1, 100, -1, 100, 50, -3, 50, graph, 0); }),
                  After([&] { return DrawGraphStretched(-3, -1, 100, 50, graph, 0); }));
    }
}

// A half turn about the picture's centre puts every texel opposite its place.
TEST_F(DrawQuad, HalfTurnAboutTheCentre) {
    ASSERT_EQ(DrawGraphRotatedAbout(6, 4, 2, 1, 1.0, std::numbers::pi, graph, 0, 0), 0);
    ExpectScreen([](int x, int y) {
        const bool inside = x >= 4 && x < 8 && y >= 3 && y < 5;
        return inside ? Pattern(3 - (x - 4), 1 - (y - 3)) : kBlack;
    });
}

// The two triangles meet along the diagonal without drawing any pixel twice: at half
// opacity over black a pixel drawn twice would come out lighter than one drawn once.
TEST_F(DrawQuad, TrianglesShareNoPixel) {
    const int white = MakeTestGraph(SoftImageFormat::XRGB8, 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    SetBlendMode(1, 128);
    const auto drawDiamond = [&] { return DrawGraphQuad(6, 0, 11, 4, 6, 8, 1, 4, white, 0); };
    const auto drawTurned = [&] { return DrawGraphRotatedAbout(6, 4, 2, 2, 1.5, 0.7, white, 0, 0); };
    for (const std::vector<uint32_t>& screen : {After(drawDiamond), After(drawTurned)}) {
        int drawn = 0;
        for (uint32_t c : screen) {
            if (c == kBlack) continue;
            EXPECT_EQ(c, 0xFF808080u);
            ++drawn;
        }
        EXPECT_GT(drawn, 20);
    }
}

TEST_F(DrawQuad, RefusesDeadHandlesAndDrawsNothingWithoutArea) {
    EXPECT_EQ(DrawGraphQuad(0, 0, 4, 0, 4, 4, 0, 4, -1, 0), -1);
    EXPECT_EQ(DrawGraphRotatedAbout(0, 0, 0, 0, 1.0, 0.0, -1, 0, 0), -1);
    EXPECT_EQ(DrawGraphQuad(0, 0, 8, 0, 8, 0, 0, 0, graph, 0), 0);
    EXPECT_EQ(DrawGraphRotatedAbout(5, 3, 2, 1, 0.0, 1.0, graph, 0, 0), 0);
    EXPECT_EQ(DrawGraphRotatedAbout(5, 3, 2, 1, NAN, 1.0, graph, 0, 0), 0);
    ExpectScreen([](int, int) { return kBlack; });
}

} // namespace
