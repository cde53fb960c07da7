// A graph or a duplicate shares its picture's bytes until one side writes; every write must
// stay with the image or graph written to.
#include <gtest/gtest.h>

#include "kit/DrawTestSupport.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Every pixel differs; alpha 255 so that a plain draw shows the bytes as they are.
uint32_t Pattern(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8 | 0x33;
}

uint32_t SoftPixel(int soft, int x, int y) {
    int width = 0, height = 0;
    GetSoftImageDimensions(soft, &width, &height);
    uint32_t c;
    std::memcpy(&c, GetSoftImagePixels(soft) + (static_cast<size_t>(y) * width + x) * 4, 4);
    return c;
}

void ExpectGraphShows(int graph, const PixelFunction& expected) {
    ClearDrawTarget();
    ASSERT_EQ(DrawGraphAt(0, 0, graph, 0), 0);
    ExpectScreen(expected);
}

class SharedPicturePixels : public testing::Test {
  protected:
    void SetUp() override { ResetDrawing(4, 2); }
};

TEST_F(SharedPicturePixels, WritingThePictureLeavesItsGraphAsMade) {
    for (SoftImageFormat format : {SoftImageFormat::ARGB8, SoftImageFormat::XRGB8}) {
        SCOPED_TRACE(static_cast<int>(format));
        const int soft = MakeSoftImage(format, 4, 2, Pattern);
        const int filled = MakeGraphFromSoftImage(soft);
        const int written = MakeGraphFromSoftImage(soft);
        ASSERT_EQ(FillSoftImageColor(soft, 0, 0, 4, 2, kRed), 0);
        ExpectGraphShows(filled, Pattern);
        EXPECT_EQ(SoftPixel(soft, 3, 1), kRed);

        const int later = MakeGraphFromSoftImage(soft);
        GetSoftImagePixels(soft)[0] = 0x44;
        ExpectGraphShows(written, Pattern);
        ExpectGraphShows(later, [](int, int) { return kRed; });
        DeleteSoftImageHandle(soft);
        ExpectGraphShows(later, [](int, int) { return kRed; });
    }
}

// A fill or a copy over the whole picture takes fresh bytes instead of copying the shared ones;
// one over a part copies them first, so the rest of the picture is kept.
TEST_F(SharedPicturePixels, WholeAndPartialOverwritesOfASharedPicture) {
    const auto blue = [](int, int) { return kBlue; };
    const auto leftRed = [](int x, int y) { return x < 2 ? kRed : Pattern(x, y); };
    const auto leftBlue = [](int x, int y) { return x < 2 ? kBlue : Pattern(x, y); };
    struct Case {
        const char* name;
        int (*write)(int soft, int source);
        PixelFunction expected;
    };
    const Case cases[] = {
        {"whole fill", [](int soft, int) { return FillSoftImageColor(soft, -1, -1, 9, 9, kRed); },
         [](int, int) { return kRed; }},
        {"part fill", [](int soft, int) { return FillSoftImageColor(soft, 0, 0, 2, 2, kRed); }, leftRed},
        {"whole copy",
         [](int soft, int source) { return TransferSoftImageRect(soft, 0, 0, source, 0, 0, 4, 2); }, blue},
        {"part copy",
         [](int soft, int source) { return TransferSoftImageRect(soft, 0, 0, source, 0, 0, 2, 2); },
         leftBlue},
    };
    const int source = MakeSoftImage(SoftImageFormat::ARGB8, 4, 2, blue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int soft = MakeSoftImage(SoftImageFormat::ARGB8, 4, 2, Pattern);
        const int graph = MakeGraphFromSoftImage(soft);
        const int copy = DuplicateSoftImage(soft, SoftImageFormat::ARGB8);
        ASSERT_EQ(c.write(soft, source), 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(SoftPixel(soft, x, y), c.expected(x, y)) << x << "," << y;
                EXPECT_EQ(SoftPixel(copy, x, y), Pattern(x, y)) << x << "," << y;
            }
        ExpectGraphShows(graph, Pattern);
        DeleteSoftImageHandle(soft);
        DeleteSoftImageHandle(copy);
    }
    DeleteSoftImageHandle(source);
}

TEST_F(SharedPicturePixels, CopyingTheScreenIntoAGraphLeavesThePictureAndItsOtherGraphs) {
    const int soft = MakeSoftImage(SoftImageFormat::ARGB8, 4, 2, Pattern);
    const int target = MakeGraphFromSoftImage(soft);
    const int other = MakeGraphFromSoftImage(soft);
    FillScreen([](int, int) { return kBlue; });
    ASSERT_EQ(CopyScreenToGraph(0, 0, 4, 2, target), 0);
    ExpectGraphShows(target, [](int, int) { return kBlue; });
    ExpectGraphShows(other, Pattern);
    EXPECT_EQ(SoftPixel(soft, 2, 1), Pattern(2, 1));
    DeleteSoftImageHandle(soft);
}

// A transition's picture of the frame and a soft image of it share the back buffer's bytes:
// whatever is drawn next, over a part of the frame or all of it, both keep the frame as it was.
TEST_F(SharedPicturePixels, APictureOfTheFrameKeepsItWhateverIsDrawnNext) {
    const int blue = MakeTestGraph(SoftImageFormat::XRGB8, 4, 2, [](int, int) { return kBlue; });
    struct Case {
        const char* name;
        void (*draw)(int blue);
        PixelFunction expected;
    };
    const Case cases[] = {
        {"a part", [](int) { DrawRectangle(0, 0, 2, 2, 0xFF0000, 1); },
         [](int x, int y) { return x < 2 ? kRed : Pattern(x, y); }},
        {"all of it", [](int graph) { DrawGraphAt(0, 0, graph, 0); }, [](int, int) { return kBlue; }},
        {"a clear", [](int) { ClearDrawTarget(); }, [](int, int) { return 0xFF000000u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillScreen(Pattern);
        const int picture = MakeGraphFromScreen(0, 0, 4, 2);
        const int soft = MakeSoftImageFromScreen(0, 0, 4, 2);
        ASSERT_NE(picture, -1);
        ASSERT_NE(soft, -1);
        c.draw(blue);
        ExpectScreen(c.expected);
        ExpectGraphShows(picture, Pattern);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(SoftPixel(soft, x, y), Pattern(x, y)) << x << "," << y;
        DeleteGraphHandle(picture);
        DeleteSoftImageHandle(soft);
    }
}

// A soft image of the frame holds its bytes as they are, the fourth ones included, as XRGB8,
// which no draw reads as alpha. A part of the frame is copied; a rectangle not wholly inside
// it gives none.
TEST_F(SharedPicturePixels, ASoftImageOfTheFrameIsOpaqueAndInsideIt) {
    FillScreen([](int x, int y) { return Pattern(x, y) & 0x00FFFFFFu; });
    const int whole = MakeSoftImageFromScreen(0, 0, 4, 2);
    const int part = MakeSoftImageFromScreen(1, 0, 3, 2);
    ASSERT_NE(whole, -1);
    ASSERT_NE(part, -1);
    int width = 0, height = 0;
    ASSERT_EQ(GetSoftImageDimensions(part, &width, &height), 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    for (int soft : {whole, part})
        EXPECT_EQ(GetSoftImageFormat(soft), SoftImageFormat::XRGB8);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(SoftPixel(whole, x, y), Pattern(x, y) & 0x00FFFFFFu);
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(SoftPixel(part, x, y), Pattern(x + 1, y) & 0x00FFFFFFu);
    }
    const int graph = MakeGraphFromSoftImage(part);
    ExpectGraphShows(graph, [](int x, int y) { return x < 2 ? Pattern(x + 1, y) : 0xFF000000u; });
    DeleteGraphHandle(graph);
    struct Rect {
        int x1, y1, x2, y2;
    };
    for (const Rect r : {Rect{2, 0, 5, 2}, Rect{-1, 0, 2, 2}, Rect{2, 0, 2, 2}})
        EXPECT_EQ(MakeSoftImageFromScreen(r.x1, r.y1, r.x2, r.y2), -1) << r.x1 << "," << r.x2;
    DeleteSoftImageHandle(whole);
    DeleteSoftImageHandle(part);
}

// An image of the frame made with an earlier one's bytes: the whole frame is shared and the
// frame's next draw goes into the earlier image's bytes; a part is copied into the earlier image
// when it has the part's size. Either way the image holds the frame as it stands.
TEST_F(SharedPicturePixels, AnImageOfTheFrameReusesTheBytesOfAnEarlierOne) {
    FillScreen([](int x, int y) { return Pattern(x, y) & 0x00FFFFFFu; });
    const int earlier = MakeSoftImageFromScreen(0, 0, 4, 2);
    FillScreen([](int, int) { return kBlue; });
    const uint8_t* earlierBytes = ReadSoftImagePixels(earlier);
    const int whole = MakeSoftImageFromScreenReusing(0, 0, 4, 2, earlier);
    ASSERT_NE(whole, -1);
    int width = 0, height = 0;
    EXPECT_EQ(GetSoftImageDimensions(earlier, &width, &height), -1) << "the earlier image is deleted";
    DrawRectangle(0, 0, 1, 1, 0xFF0000, 1);
    EXPECT_EQ(GetBackBufferPixels(&width, &height), earlierBytes);
    EXPECT_EQ(SoftPixel(whole, 0, 0), kBlue);

    const int part = MakeSoftImageFromScreen(1, 0, 3, 2);
    FillScreen([](int x, int y) { return Pattern(x, y) & 0x00FFFFFFu; });
    const int again = MakeSoftImageFromScreenReusing(1, 0, 3, 2, part);
    EXPECT_EQ(again, part);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(SoftPixel(again, x, y), Pattern(x + 1, y) & 0x00FFFFFFu);
    const int other = MakeSoftImageFromScreenReusing(0, 0, 3, 2, again);
    EXPECT_NE(other, -1);
    EXPECT_EQ(MakeSoftImageFromScreenReusing(2, 0, 5, 2, other), -1);
    EXPECT_EQ(GetSoftImageDimensions(other, &width, &height), -1) << "a spare is deleted on failure too";
    DeleteSoftImageHandle(whole);
}

// The frame's alpha bytes are not the picture's: it draws as an opaque picture. A part of the
// frame is copied; a rectangle not wholly inside it gives none.
TEST_F(SharedPicturePixels, APictureOfTheFrameIsOpaqueAndInsideIt) {
    const int cleared = MakeGraphFromScreen(0, 0, 4, 2);
    ExpectGraphShows(cleared, [](int, int) { return 0xFF000000u; });
    FillScreen([](int x, int y) { return Pattern(x, y) & 0x00FFFFFFu; });
    const int whole = MakeGraphFromScreen(0, 0, 4, 2);
    const int part = MakeGraphFromScreen(1, 0, 3, 2);
    ASSERT_NE(part, -1);
    ExpectGraphShows(whole, Pattern);
    FillScreen([](int, int) { return kBlue; });
    ASSERT_EQ(DrawGraphAt(0, 0, part, 1), 0);
    ExpectScreen([](int x, int y) { return x < 2 ? Pattern(x + 1, y) : kBlue; });
    struct Rect {
        int x1, y1, x2, y2;
    };
    for (const Rect r : {Rect{2, 0, 5, 2}, Rect{-1, 0, 2, 2}, Rect{2, 0, 2, 2}})
        EXPECT_EQ(MakeGraphFromScreen(r.x1, r.y1, r.x2, r.y2), -1) << r.x1 << "," << r.x2;
}

// Whether a picture is opaque is worked out once for its bytes; a write access afterwards,
// shared or not, makes the next graph look again.
TEST_F(SharedPicturePixels, AGraphMadeAfterAWriteSeesTheAlphaAsWritten) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        const int soft = MakeSoftImage(SoftImageFormat::ARGB8, 4, 2, Pattern);
        const int before = MakeGraphFromSoftImage(soft);
        if (!shared) DeleteGraphHandle(before);
        uint8_t* pixels = GetSoftImagePixels(soft);
        // The first pixel becomes red with alpha 0: drawn with its alpha, it leaves the screen.
        pixels[2] = 0xFF;
        pixels[1] = pixels[0] = pixels[3] = 0;
        const int after = MakeGraphFromSoftImage(soft);
        FillScreen([](int, int) { return kBlue; });
        ASSERT_EQ(DrawGraphAt(0, 0, after, 1), 0);
        ExpectScreen([&](int x, int y) { return x == 0 && y == 0 ? kBlue : Pattern(x, y); });
        if (shared) ExpectGraphShows(before, Pattern);
        DeleteSoftImageHandle(soft);
    }
}

TEST_F(SharedPicturePixels, DuplicatesKeepTheirOwnWrites) {
    const int source = MakeSoftImage(SoftImageFormat::ARGB8, 4, 2, Pattern);
    const int copy = DuplicateSoftImage(source, SoftImageFormat::XRGB8);
    ASSERT_NE(copy, -1);
    EXPECT_EQ(GetSoftImageFormat(copy), SoftImageFormat::XRGB8);
    ASSERT_EQ(FillSoftImageColor(source, 0, 0, 2, 2, kRed), 0);
    ASSERT_EQ(FillSoftImageColor(copy, 2, 0, 2, 2, kBlue), 0);
    EXPECT_EQ(SoftPixel(source, 0, 0), kRed);
    EXPECT_EQ(SoftPixel(source, 3, 1), Pattern(3, 1));
    EXPECT_EQ(SoftPixel(copy, 0, 0), Pattern(0, 0));
    EXPECT_EQ(SoftPixel(copy, 3, 1), kBlue);
    DeleteSoftImageHandle(source);
    DeleteSoftImageHandle(copy);
}

// A duplicate in another format holds the converted bytes, not the source's.
TEST_F(SharedPicturePixels, DuplicatesConvertWhereTheFormatsDiffer) {
    const auto translucent = [](int x, int y) { return (Pattern(x, y) & 0x00FFFFFF) | 0x12000000; };
    const int opaque = MakeSoftImage(SoftImageFormat::XRGB8, 4, 2, translucent);
    const int argb = DuplicateSoftImage(opaque, SoftImageFormat::ARGB8);
    EXPECT_EQ(SoftPixel(argb, 1, 1), Pattern(1, 1));

    const int mask = DuplicateSoftImage(opaque, SoftImageFormat::Mask8);
    ASSERT_EQ(GetSoftImageFormat(mask), SoftImageFormat::Mask8);
    EXPECT_EQ(GetSoftImagePixels(mask)[5], 0x33);
    for (int soft : {opaque, argb, mask})
        DeleteSoftImageHandle(soft);
}

} // namespace
