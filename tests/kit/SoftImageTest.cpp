/*
 * Checks soft images through their integer handles: creation refuses bad sides and starts zeroed,
 * a deleted handle fails later calls, copies and fills clip against both images and convert
 * between ARGB8, XRGB8 and Mask8, and saved PNGs read back through libpng with the expected
 * format. Pixels are read straight from each image's byte buffer.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "core/ScratchFolder.h"
#include "kit/DrawTestSupport.h"

namespace {

// Alpha 0x80 makes every pixel half transparent, so a conversion that drops or forces alpha shows;
// x + 1 and y + 1 give each pixel of a small image its own value.
uint32_t Pattern(int x, int y) {
    return 0x80000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8 | 0x55;
}

uint32_t Pixel32(int soft, int x, int y) {
    int w, h;
    GetSoftImageDimensions(soft, &w, &h);
    uint32_t c;
    // The offset assumes four bytes per pixel in rows packed at width * 4, so this helper fits
    // only the 32-bit formats.
    std::memcpy(&c, GetSoftImagePixels(soft) + (y * w + x) * 4, 4);
    return c;
}

TEST(SoftImage, CreateValidatesSizesAndStartsZeroed) {
    // Zero, negative and over-limit sides are each refused by all three creators; the INT_MAX and
    // INT_MIN pairs also give areas far outside an int.
    for (auto size : {std::pair{0, 1},
                      {1, 0},
                      {-3, 4},
                      {kMaxSoftImageSide + 1, 1},
                      {1, kMaxSoftImageSide + 1},
                      {INT_MAX, INT_MAX},
                      {INT_MIN, INT_MIN}}) {
        EXPECT_EQ(CreateSoftImageARGB8(size.first, size.second), -1);
        EXPECT_EQ(CreateSoftImageMask8(size.first, size.second), -1);
        EXPECT_EQ(CreateGraph(size.first, size.second), -1);
    }
    const int soft = CreateSoftImageXRGB8(3, 2);
    int w = 0, h = 0;
    ASSERT_EQ(GetSoftImageDimensions(soft, &w, &h), 0);
    EXPECT_EQ(w * h, 6);
    EXPECT_EQ(GetSoftImageFormat(soft), SoftImageFormat::XRGB8);
    const uint8_t* pixels = GetSoftImagePixels(soft);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 24), std::vector<uint8_t>(24, 0));
    EXPECT_EQ(DeleteSoftImageHandle(soft), 0);
    // A second delete fails, and every call after the first delete treats the handle as unknown.
    EXPECT_EQ(DeleteSoftImageHandle(soft), -1);
    EXPECT_EQ(GetSoftImagePixels(soft), nullptr);
    EXPECT_EQ(GetSoftImageDimensions(soft, &w, &h), -1);
    EXPECT_EQ(FillSoftImageColor(soft, 0, 0, 1, 1, 0), -1);
    EXPECT_EQ(TransferSoftImageRect(soft, 0, 0, -1, 0, 0, 1, 1), -1);
}

struct TransferCase {
    int dx, dy, sx, sy, w, h;
};

// Each copied pixel lands where the unclipped copy would put it; the rest stays as it was.
TEST(SoftImage, TransferClipsAgainstBothImages) {
    // Example, {-1, 2, 0, 0, 4, 3}: destination x reads source x + 1 and only destination row 2
    // maps to source row 0, so (0..2, 2) get Pattern(1..3, 0) and (3, 2) keeps the fill.
    const TransferCase cases[] = {
        {0, 0, 0, 0, 4, 3},
        {-1, 2, 0, 0, 4, 3},
        {1, 1, -2, -1, 4, 4},
        {2, 0, 1, 1, 100, 100},
        {4, 0, 0, 0, 4, 3},
        {0, 0, 4, 0, 4, 3},
        {0, 0, 0, 0, -1, 3},
        {INT_MIN, 0, INT_MAX, 0, INT_MAX, 3},
        {3, 2, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    const int src = MakeSoftImage(SoftImageFormat::ARGB8, 4, 3, Pattern);
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " from " << c.sx << ", " << c.sy
                                        << " size " << c.w << " x " << c.h);
        const int dst = MakeSoftImage(SoftImageFormat::ARGB8, 4, 3, [](int, int) { return 0x01020304u; });
        // Every case returns 0, including a negative width or a copy that lands wholly outside: an
        // empty clip is not an error.
        EXPECT_EQ(TransferSoftImageRect(dst, c.dx, c.dy, src, c.sx, c.sy, c.w, c.h), 0);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Maps each destination pixel back to where the unclipped copy would read it, in
                // 64 bits so the INT_MIN and INT_MAX offsets cannot overflow.
                int64_t gx = int64_t{x} - c.dx + c.sx, gy = int64_t{y} - c.dy + c.sy;
                bool inRect =
                    gx >= c.sx && gx < int64_t{c.sx} + c.w && gy >= c.sy && gy < int64_t{c.sy} + c.h;
                bool inSource = gx >= 0 && gx < 4 && gy >= 0 && gy < 3;
                uint32_t expected =
                    inRect && inSource ? Pattern(static_cast<int>(gx), static_cast<int>(gy)) : 0x01020304u;
                EXPECT_EQ(Pixel32(dst, x, y), expected) << x << ", " << y;
            }
        }
        DeleteSoftImageHandle(dst);
    }
    DeleteSoftImageHandle(src);
}

TEST(SoftImage, TransferConvertsFormats) {
    const int argb =
        MakeSoftImage(SoftImageFormat::ARGB8, 2, 1, [](int x, int) { return x ? 0x40302010u : 0x00C0B0A0u; });
    const int xrgb = CreateSoftImageXRGB8(2, 1);
    const int mask = CreateSoftImageMask8(2, 1);
    const int back = CreateSoftImageARGB8(2, 1);
    ASSERT_EQ(TransferSoftImageRect(xrgb, 0, 0, argb, 0, 0, 2, 1), 0);
    ASSERT_EQ(TransferSoftImageRect(mask, 0, 0, argb, 0, 0, 2, 1), 0);
    // Mask8 keeps the low, blue byte of each ARGB pixel whatever its alpha: 0x00C0B0A0 gives 0xA0
    // and 0x40302010 gives 0x10.
    EXPECT_EQ(GetSoftImagePixels(mask)[0], 0xA0);
    EXPECT_EQ(GetSoftImagePixels(mask)[1], 0x10);
    // XRGB has no alpha: a copy back into ARGB is opaque.
    ASSERT_EQ(TransferSoftImageRect(back, 0, 0, xrgb, 0, 0, 2, 1), 0);
    EXPECT_EQ(Pixel32(back, 0, 0), 0xFFC0B0A0u);
    EXPECT_EQ(Pixel32(back, 1, 0), 0xFF302010u);
    // A mask pixel becomes opaque grey.
    ASSERT_EQ(TransferSoftImageRect(back, 1, 0, mask, 0, 0, 1, 1), 0);
    EXPECT_EQ(Pixel32(back, 0, 0), 0xFFC0B0A0u);
    EXPECT_EQ(Pixel32(back, 1, 0), 0xFFA0A0A0u);
    ASSERT_EQ(TransferSoftImageRect(back, 0, 0, argb, 0, 0, 2, 1), 0);
    // ARGB to ARGB copies the alpha byte unchanged, zero included.
    EXPECT_EQ(Pixel32(back, 0, 0), 0x00C0B0A0u);
    for (int soft : {argb, xrgb, mask, back})
        DeleteSoftImageHandle(soft);
}

TEST(SoftImage, TransferWithinOneImageOverlapping) {
    const int soft = MakeSoftImage(SoftImageFormat::ARGB8, 4, 4, Pattern);
    ASSERT_EQ(TransferSoftImageRect(soft, 1, 1, soft, 0, 0, 3, 3), 0);
    // Down and right over itself: (3, 3) holds the original (2, 2), not a value the copy had
    // already written over it.
    EXPECT_EQ(Pixel32(soft, 3, 3), Pattern(2, 2));
    EXPECT_EQ(Pixel32(soft, 1, 1), Pattern(0, 0));
    EXPECT_EQ(Pixel32(soft, 0, 0), Pattern(0, 0));
    ASSERT_EQ(TransferSoftImageRect(soft, 0, 0, soft, 1, 1, 3, 3), 0);
    EXPECT_EQ(Pixel32(soft, 0, 0), Pattern(0, 0));
    // Back up and left: (2, 2) reads (3, 3), which the first copy set to Pattern(2, 2).
    EXPECT_EQ(Pixel32(soft, 2, 2), Pattern(2, 2));
    DeleteSoftImageHandle(soft);
}

TEST(SoftImage, FillClipsAndWritesTheColourAsItIs) {
    const int soft = CreateSoftImageARGB8(4, 3);
    // The rectangle x -1..1, y 1..100 clips to columns 0 and 1, rows 1 and 2.
    EXPECT_EQ(FillSoftImageColor(soft, -1, 1, 3, 100, 0x80FF2010), 0);
    // INT_MIN + INT_MAX is -1, so this rectangle lies wholly at negative coordinates and writes
    // nothing.
    EXPECT_EQ(FillSoftImageColor(soft, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x11111111), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel32(soft, x, y), x < 2 && y >= 1 ? 0x80FF2010u : 0u) << x << ", " << y;
    }
    const int mask = CreateSoftImageMask8(3, 1);
    EXPECT_EQ(FillSoftImageColor(mask, 1, 0, 5, 1, 0x80FF2010), 0);
    // A mask fill stores only the colour's low byte, 0x10, and the rectangle is clipped at the
    // third column.
    EXPECT_EQ(std::vector<uint8_t>(GetSoftImagePixels(mask), GetSoftImagePixels(mask) + 3),
              (std::vector<uint8_t>{0, 0x10, 0x10}));
    DeleteSoftImageHandle(soft);
    DeleteSoftImageHandle(mask);
}

// Reads a PNG back as B, G, R, A.
std::vector<uint8_t> ReadPng(const std::string& path, int& w, int& h, uint32_t& format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    format = image.format;
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return pixels;
}

TEST(SoftImage, SavesPngsThatReadBack) {
    const ScratchFolder scratch(ScratchFolder::kFolderOnly);
    const std::string& folder = scratch.Path();
    struct Case {
        SoftImageFormat format;
        uint32_t pngFormat;
        uint32_t expected;
    };
    // Expected values are the last pixel's B, G, R, A bytes read as one little-endian word: ARGB8
    // keeps alpha 0x80, XRGB8 reads back opaque, and Mask8 writes its byte 0x01 as grey.
    for (const Case& c : {Case{SoftImageFormat::ARGB8, PNG_FORMAT_RGBA, 0x80030201u},
                          Case{SoftImageFormat::XRGB8, PNG_FORMAT_RGB, 0xFF030201u},
                          Case{SoftImageFormat::Mask8, PNG_FORMAT_GRAY, 0xFF010101u}}) {
        const int soft =
            MakeSoftImage(c.format, 3, 2, [](int x, int y) { return x == 2 && y == 1 ? 0x80030201u : 0u; });
        const std::string path = folder + "/image.png";
        ASSERT_EQ(SaveSoftImagePng(soft, path.c_str()), 0);
        int w = 0, h = 0;
        uint32_t format = 0;
        std::vector<uint8_t> pixels = ReadPng(path, w, h, format);
        ASSERT_EQ(pixels.size(), 24u);
        EXPECT_EQ(format, c.pngFormat);
        uint32_t last;
        // Offset 20 is pixel (2, 1): (1 * 3 + 2) * 4.
        std::memcpy(&last, &pixels[20], 4);
        EXPECT_EQ(last, c.expected);
        DeleteSoftImageHandle(soft);
    }
    // Only the renamed file remains: no temporary is left beside it.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    ResetDrawing(5, 2);
    DrawRectangle(4, 1, 5, 2, 0x102030, 1);
    const std::string screen = folder + "/screen.png";
    ASSERT_EQ(SaveBackBufferPng(screen.c_str()), 0);
    int w = 0, h = 0;
    uint32_t format = 0;
    std::vector<uint8_t> pixels = ReadPng(screen, w, h, format);
    ASSERT_EQ(pixels.size(), 40u);
    EXPECT_EQ(format, static_cast<uint32_t>(PNG_FORMAT_RGB));
    // The last two pixels: (3, 1) black and, the file having no alpha, opaque; (4, 1) the
    // rectangle's 0x102030 as B 0x30, G 0x20, R 0x10.
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 8, pixels.end()),
              (std::vector<uint8_t>{0, 0, 0, 255, 0x30, 0x20, 0x10, 255}));

    const int soft = CreateSoftImageARGB8(1, 1);
    EXPECT_EQ(SaveSoftImagePng(soft, (folder + "/missing/folder.png").c_str()), -1);
    EXPECT_EQ(SaveBackBufferPng((folder + "/missing/folder.png").c_str()), -1);
    DeleteSoftImageHandle(soft);
    // A deleted handle fails even with a path that can be written.
    EXPECT_EQ(SaveSoftImagePng(soft, screen.c_str()), -1);
}

} // namespace
