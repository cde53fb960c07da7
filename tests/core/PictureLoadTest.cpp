/*
 * Checks the picture decoders and loaders: DecodePictureBytes on PNG, JPEG and BMP bytes, refusal
 * of damaged input, batch decoding against one-at-a-time decoding, loading by path through the
 * archive layer, and that a damaged file is reported once. Every picture is built in memory by
 * GradientPicture, EncodePng, EncodeTestJpeg and MakeTestBmp, so no prepared files are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "core/PictureLoadFixtures.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitDraw.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSoftImage.h"
#include "kit/KitSound.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PictureLoad, PngKeepsItsPixelsAndTellsWhetherItHasAlpha) {
    Bytes bgra = GradientPicture(7, 5);
    // A Bgrx source gives a PNG with no alpha; decoding must report hasAlpha false and fill alpha
    // with 255.
    for (PngSource source : {PngSource::Bgra, PngSource::Bgrx}) {
        Bytes png;
        ASSERT_TRUE(EncodePng(bgra.data(), 7, 5, source, png));
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(DecodePictureBytes(png.data(), png.size(), &picture, &error)) << error;
        EXPECT_EQ(picture.width, 7);
        EXPECT_EQ(picture.height, 5);
        EXPECT_EQ(picture.hasAlpha, source == PngSource::Bgra);
        Bytes expected = bgra;
        if (source == PngSource::Bgrx)
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
        EXPECT_EQ(picture.bgra, expected);
    }
}

TEST(PictureLoad, JpegDecodesOpaqueWithinItsLoss) {
    Bytes bgra(size_t(16) * 8 * 4);
    // Alpha bytes stay 0 from the vector's zero fill, yet the decoded alpha must be 255.
    for (size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = 40;
        bgra[i + 1] = 120;
        bgra[i + 2] = 200;
    }
    Bytes jpeg = EncodeTestJpeg(bgra, 16, 8);
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(DecodePictureBytes(jpeg.data(), jpeg.size(), &picture, &error)) << error;
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 8);
    EXPECT_FALSE(picture.hasAlpha);
    for (size_t i = 0; i < picture.bgra.size(); i += 4) {
        // JPEG is lossy, so each channel of the flat colour may drift by up to 3.
        EXPECT_NEAR(picture.bgra[i], 40, 3);
        EXPECT_NEAR(picture.bgra[i + 1], 120, 3);
        EXPECT_NEAR(picture.bgra[i + 2], 200, 3);
        EXPECT_EQ(picture.bgra[i + 3], 255);
    }
}

TEST(PictureLoad, BmpLayouts) {
    // A 3 x 2 picture: top row red, green, blue; bottom row white, black, grey.
    const uint32_t rgb[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    Bytes expected;
    for (uint32_t c : rgb)
        expected.insert(expected.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255});
    for (int bits : {8, 24, 32}) {
        for (bool topDown : {false, true}) {
            // For a 3-pixel row, 24 bits take 9 bytes padded to a 12-byte stride, and 8 bits take
            // 3 padded to 4. The 32-bit rows carry a zero top byte, yet alpha must come back as
            // 255.
            Bytes bmp = MakeTestBmp(rgb, 3, 2, bits, topDown);
            DecodedPicture picture;
            std::string error;
            ASSERT_TRUE(DecodePictureBytes(bmp.data(), bmp.size(), &picture, &error)) << bits << " " << error;
            EXPECT_EQ(picture.width, 3);
            EXPECT_EQ(picture.height, 2);
            EXPECT_EQ(picture.bgra, expected) << bits << (topDown ? " top-down" : " bottom-up");
        }
    }
}

TEST(PictureLoad, DamagedPicturesAreRefusedWithAReason) {
    const uint32_t rgb[4] = {1, 2, 3, 4};
    Bytes bmp = MakeTestBmp(rgb, 2, 2, 24, false);
    Bytes png;
    Bytes bgra = GradientPicture(20, 20);
    ASSERT_TRUE(EncodePng(bgra.data(), 20, 20, PngSource::Bgra, png));
    Bytes jpeg = EncodeTestJpeg(bgra, 20, 20);
    Bytes hugeBmp = bmp;
    // In MakeTestBmp's header, offsets 18-21 hold the width, so this claims 0x7FFFFFFF pixels per
    // row. Offset 30 is the compression field and offset 28 the bit count.
    hugeBmp[18] = hugeBmp[19] = hugeBmp[20] = 0xFF;
    hugeBmp[21] = 0x7F;
    Bytes compressedBmp = bmp;
    compressedBmp[30] = 1;
    Bytes oddBits = bmp;
    oddBits[28] = 7;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Cut-short files of each format, and BMP header values outside what is read, must all fail
    // with a reason.
    const Case cases[] = {
        {"nothing", {}},
        {"text", BytesOf("hello, picture")},
        {"cut PNG", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"cut JPEG header", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"cut BMP", Bytes(bmp.begin(), bmp.end() - 4)},
        {"BMP header only", Bytes(bmp.begin(), bmp.begin() + 20)},
        {"huge BMP", hugeBmp},
        {"run-length BMP", compressedBmp},
        {"7-bit BMP", oddBits},
    };
    for (const Case& c : cases) {
        DecodedPicture picture;
        std::string error;
        EXPECT_FALSE(DecodePictureBytes(c.bytes.data(), c.bytes.size(), &picture, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PictureLoad, PicturesDecodedTogetherAreWhatEachDecodesAlone) {
    std::vector<Bytes> files;
    // Eight PNGs from 5 x 3 to 40 x 24: odd sizes with alpha, even sizes without.
    for (int size = 1; size <= 8; ++size) {
        Bytes png;
        const Bytes bgra = GradientPicture(size * 5, size * 3);
        ASSERT_TRUE(
            EncodePng(bgra.data(), size * 5, size * 3, size % 2 ? PngSource::Bgra : PngSource::Bgrx, png));
        files.push_back(png);
    }
    const uint32_t rgb[4] = {1, 2, 3, 4};
    files.push_back(MakeTestBmp(rgb, 2, 2, 24, false));
    files.push_back(EncodeTestJpeg(GradientPicture(9, 9), 9, 9));
    // A PNG missing its last 20 bytes, a bare PNG signature and plain text: these three are the
    // only failures expected.
    files.push_back(Bytes(files[3].begin(), files[3].end() - 20));
    files.push_back(Bytes(files[5].begin(), files[5].begin() + 8));
    files.push_back(BytesOf("hello, picture"));
    std::vector<std::string> errors;
    // The batch call must give one handle and one error string per input, in input order, each
    // matching what DecodeArgbSoftImage gives that file alone.
    const std::vector<int> together = DecodeArgbSoftImagesTogether(files, &errors);
    ASSERT_EQ(together.size(), files.size());
    ASSERT_EQ(errors.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        const int alone = DecodeArgbSoftImage(files[i], &error);
        EXPECT_EQ(errors[i], error) << i;
        // A failure in the batch must also fail alone, and a success in the batch must also
        // succeed alone.
        ASSERT_EQ(together[i] == -1, alone == -1) << i;
        if (alone == -1) {
            EXPECT_FALSE(error.empty()) << i;
            continue;
        }
        int width = 0, height = 0, aloneWidth = 0, aloneHeight = 0;
        GetSoftImageDimensions(together[i], &width, &height);
        GetSoftImageDimensions(alone, &aloneWidth, &aloneHeight);
        ASSERT_EQ(width, aloneWidth) << i;
        ASSERT_EQ(height, aloneHeight) << i;
        EXPECT_EQ(GetSoftImageFormat(together[i]), SoftImageFormat::ARGB8) << i;
        // Pixels are compared over width x height x 4 bytes, the ARGB8 size.
        EXPECT_EQ(std::memcmp(ReadSoftImagePixels(together[i]), ReadSoftImagePixels(alone),
                              size_t(width) * height * 4),
                  0)
            << i;
        DeleteSoftImageHandle(together[i]);
        DeleteSoftImageHandle(alone);
    }
    EXPECT_EQ(std::count(together.begin(), together.end(), -1), 3);
}

TEST(PictureLoad, LoadersReadThroughTheArchiveLayer) {
    TempDataFolder data;
    Bytes bgra = GradientPicture(6, 4);
    Bytes png;
    ASSERT_TRUE(EncodePng(bgra.data(), 6, 4, PngSource::Bgra, png));
    data.WriteArchive("qv_pg.qvx", {{"SYS_TW.png", png}});
    data.WriteArchive("qv_jpg.qvx", {{"SCENE1.JPG", EncodeTestJpeg(bgra, 6, 4)}});
    data.WriteFile("panic.bmp", MakeTestBmp(std::vector<uint32_t>(6, 0x102030).data(), 3, 2, 24, false));
    data.WriteFile("broken.png", Bytes(png.begin(), png.begin() + 30));

    // A folder and name separated by a backslash read the named entry from that folder's archive,
    // case-insensitively; PANIC.BMP below is a loose file read directly.
    int soft = LoadSoftImageFile("qv_pg\\sys_tw.png");
    ASSERT_GE(soft, 0);
    EXPECT_EQ(GetSoftImageFormat(soft), SoftImageFormat::ARGB8);
    int w = 0, h = 0;
    GetSoftImageDimensions(soft, &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(Bytes(GetSoftImagePixels(soft), GetSoftImagePixels(soft) + bgra.size()), bgra);
    DeleteSoftImageHandle(soft);

    soft = LoadSoftImageFile("PANIC.BMP");
    ASSERT_GE(soft, 0);
    // The 24-bit BMP loads as XRGB8, where the PNG with alpha loaded as ARGB8.
    EXPECT_EQ(GetSoftImageFormat(soft), SoftImageFormat::XRGB8);
    DeleteSoftImageHandle(soft);

    int graph = LoadGraphFile("qv_jpg\\scene1.jpg");
    ASSERT_GE(graph, 0);
    // GetGraphSize returns 0 on success.
    EXPECT_EQ(GetGraphSize(graph, &w, &h), 0);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    DeleteGraphHandle(graph);

    // A missing entry, a truncated file and a path climbing out with ".." all give -1.
    EXPECT_EQ(LoadGraphFile("qv_jpg\\scene10.jpg"), -1);
    EXPECT_EQ(LoadSoftImageFile("qv_pg\\missing.png"), -1);
    EXPECT_EQ(LoadSoftImageFile("broken.png"), -1);
    EXPECT_EQ(LoadSoftImageFile("..\\qv_pg\\sys_tw.png"), -1);
}

// A damaged file is met each time the game uses it (a sound in every round of a battle): its
// line is said once.
TEST(PictureLoad, ADamagedPictureOrSoundIsSaidOnceHoweverOftenUsed) {
    TempDataFolder data;
    Bytes png;
    ASSERT_TRUE(EncodePng(GradientPicture(6, 4).data(), 6, 4, PngSource::Bgra, png));
    data.WriteFile("cut.png", Bytes(png.begin(), png.begin() + 40));
    data.WriteFile("se0058.ogg", Bytes(300, 0x4F));
    // Standard error is captured so the reports can be counted across the three rounds.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoadSoftImageFile("cut.png"), -1);
        EXPECT_EQ(LoadSoundFile("se0058.ogg"), -1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // Six failed loads yield only two lines, one per damaged file, each naming its file.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("tolv: picture cut.png: "), std::string::npos) << said;
    EXPECT_NE(said.find("tolv: se0058.ogg: "), std::string::npos) << said;
}

} // namespace
