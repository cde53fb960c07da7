/*
 * Checks the packed-picture decoder against hand-built entries, and checks the encoder by round
 * trips. Entry wraps an LZ stream in a 16-byte header, LiteralLz builds streams of plain literals,
 * and Decode runs DecodePackedImageBytes and returns its BGRA bytes. The token tests, the
 * run-length and delta stages, and the refusals all go through these helpers, while the last test
 * runs the built qvtool program. Each expected output is whole four-byte pixels, so each test
 * picks the width from its expected byte count.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/PackedImage.h"
#include "core/ScratchFolder.h"
#include "kit/KitPngWrite.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v little-endian, low byte first, which is how the header's 32-bit fields are laid out.
void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An entry around an LZ stream; the picture is `pixels` wide and one row high.
Bytes Entry(uint8_t flags, const Bytes& lz, int pixels, uint32_t runLengthSize = 0,
            uint8_t bytesPerPixel = 4) {
    // Header as built here: bytes 0-1 the tag, 2 the stage flags, 3 bytes per pixel, 4-7 the LZ
    // length, 8-11 the run-length size, 12-13 the width and 14-15 the height, fixed at 1. The LZ
    // bytes follow at offset 16.
    Bytes b = {'Q', 'P', flags, bytesPerPixel};
    PutU32(b, static_cast<uint32_t>(lz.size()));
    PutU32(b, runLengthSize);
    // The width takes two bytes, so pixels must stay under 65536; the damaged-entry test
    // overwrites offsets 12-15 to claim 65535 by 65535.
    b.push_back(static_cast<uint8_t>(pixels));
    b.push_back(static_cast<uint8_t>(pixels >> 8));
    b.push_back(1);
    b.push_back(0);
    b.insert(b.end(), lz.begin(), lz.end());
    return b;
}

// An LZ stream of single literal tokens only.
Bytes LiteralLz(const Bytes& bytes) {
    Bytes lz;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A zero control byte opens every group of eight, so each token in the group is a literal;
        // 20 bytes get control bytes before bytes 0, 8 and 16, 23 bytes in all.
        if (i % 8 == 0) lz.push_back(0x00);
        lz.push_back(bytes[i]);
    }
    return lz;
}

Bytes Decode(const Bytes& entry) {
    PackedImagePixels image;
    std::string error;
    // EXPECT rather than ASSERT, so a refused entry still returns image.bgra and the caller's
    // comparison fails as well.
    EXPECT_TRUE(DecodePackedImageBytes(entry.data(), entry.size(), &image, &error)) << error;
    return image.bgra;
}

TEST(PackedImage, LiteralTokensAndLiteralRuns) {
    Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes lz = {0x00};
    lz.insert(lz.end(), eight.begin(), eight.end());
    // One zero control byte and eight literals make exactly two pixels.
    EXPECT_EQ(Decode(Entry(0, lz, 2)), eight);

    // One literal run of nine bytes, then seven single literals from the same control byte.
    Bytes expected;
    Bytes run = {0x80, 0x03};
    for (uint8_t i = 0; i < 9; ++i)
        run.push_back(static_cast<uint8_t>(0xA0 + i));
    for (uint8_t i = 0; i < 7; ++i)
        run.push_back(static_cast<uint8_t>(0xB0 + i));
    // Skipping the control byte and 0x03 leaves the 16 data bytes, nine from the run and seven
    // literals, which is four pixels.
    expected.assign(run.begin() + 2, run.end());
    EXPECT_EQ(Decode(Entry(0, run, 4)), expected);
}

TEST(PackedImage, ShortMatchOfDistanceOneRepeatsTheLastByte) {
    // One literal 0x77 and a match that copies it three times fill the single pixel; the stream
    // ends there, so the decoder must stop once the output is full even with control bits left.
    EXPECT_EQ(Decode(Entry(0, {0x40, 0x77, 0x01}, 1)), Bytes(4, 0x77));
}

TEST(PackedImage, LongMatchLengthCodes) {
    struct Case {
        uint8_t code;
        size_t length;
    };
    for (Case c : {Case{253, 256}, Case{254, 1024}, Case{255, 4096}, Case{252, 255}, Case{0, 3}}) {
        // A prefix of k distinct bytes, then a match of distance k; k makes the total whole pixels.
        size_t k = 4 - c.length % 4;
        // The control byte's top k bits are zero for the k literals, and the next bit marks the
        // match token.
        Bytes lz = {static_cast<uint8_t>(0xFF >> k)};
        Bytes expected;
        for (size_t i = 0; i < k; ++i) {
            lz.push_back(static_cast<uint8_t>(10 + i));
            expected.push_back(static_cast<uint8_t>(10 + i));
        }
        // The match distance k is written as k - 1.
        uint8_t d = static_cast<uint8_t>(k - 1);
        lz.insert(lz.end(), {0xC0, d, c.code});
        // Copying byte by byte from expected[i] repeats the k-byte prefix cyclically, as a match
        // longer than its distance must; for code 252, k is 1 and byte 10 is repeated 255 times.
        for (size_t i = 0; i < c.length; ++i)
            expected.push_back(expected[i]);
        EXPECT_EQ(Decode(Entry(0, lz, static_cast<int>(expected.size() / 4))), expected) << int(c.code);
    }
}

TEST(PackedImage, MiddleMatchReachesBackFarther) {
    // 20 literal bytes, then a match of distance 20 and length 8 (A = 0x81, X = 0x35).
    Bytes prefix;
    for (uint8_t i = 0; i < 20; ++i)
        prefix.push_back(static_cast<uint8_t>(i * 7));
    Bytes lz = {0x00};
    for (size_t i = 0; i < 20; ++i) {
        // Control bytes go before literals 0, 8 and 16; the third, 0x08, covers the last four
        // literals and then marks the fifth token, the match.
        if (i == 8 || i == 16) lz.push_back(i == 16 ? 0x08 : 0x00);
        lz.push_back(prefix[i]);
    }
    lz.insert(lz.end(), {0x81, 0x35});
    Bytes expected = prefix;
    expected.insert(expected.end(), prefix.begin(), prefix.begin() + 8);
    // 20 prefix bytes plus 8 copied bytes make 28 bytes, seven pixels.
    EXPECT_EQ(Decode(Entry(0, lz, 7)), expected);
}

TEST(PackedImage, RunLengthItems) {
    struct Case {
        Bytes items;
        Bytes expected;
    };
    // Each case pairs run-length items with the bytes they expand to; the items travel as plain
    // literals, so the LZ stage hands them on unchanged to the run-length stage.
    const Case cases[] = {
        {{0xE0, 0x01, 0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40, 0x10, 0x20, 0x30, 0x40}},
        {{0xC0, 0x03, 1, 2, 3}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {{0xA0, 0x03, 5, 6, 0x03, 7, 8, 9, 10}, {5, 6, 5, 6, 5, 6, 5, 6, 7, 8, 9, 10}},
        {{0x80, 0x07, 9}, Bytes(8, 9)},
        // Six bytes are left when the four-byte unit comes: one unit is written, not two.
        {{0x01, 0xAA, 0xBB, 0xE0, 0x04, 1, 2, 3, 4, 0x01, 0xCC, 0xDD}, {0xAA, 0xBB, 1, 2, 3, 4, 0xCC, 0xDD}},
    };
    for (const Case& c : cases) {
        // The run-length size is the item count, and the width is the expected length over four.
        Bytes entry = Entry(kPackedImageRunLength, LiteralLz(c.items),
                            static_cast<int>(c.expected.size() / 4), static_cast<uint32_t>(c.items.size()));
        EXPECT_EQ(Decode(entry), c.expected);
    }
}

TEST(PackedImage, DeltaRestoresEachByteLane) {
    // The delta stage adds each pixel to the one before it, lane by lane, modulo 256: 5 then 3
    // gives 8, and 1 plus 255 wraps to 0.
    Bytes entry = Entry(kPackedImageDelta, LiteralLz({5, 0, 0, 0, 3, 0, 0, 0}), 2);
    EXPECT_EQ(Decode(entry), (Bytes{5, 0, 0, 0, 8, 0, 0, 0}));
    // Three pixels come out as (1,2,3,4), then (0,3,4,5), then each lane one more, (1,4,5,6).
    entry = Entry(kPackedImageDelta, LiteralLz({1, 2, 3, 4, 255, 1, 1, 1, 1, 1, 1, 1}), 3);
    EXPECT_EQ(Decode(entry), (Bytes{1, 2, 3, 4, 0, 3, 4, 5, 1, 4, 5, 6}));
}

TEST(PackedImage, RunLengthSizeIsIgnoredWithoutItsFlag) {
    Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    // Without the run-length flag a size of 0xFFFFFFFF is not checked, while a huge size with the
    // flag set is refused in the damaged-entry test.
    EXPECT_EQ(Decode(Entry(0, LiteralLz(eight), 2, 0xFFFFFFFF)), eight);
}

// Gradients, flat areas and noise, as a picture of a game has them.
Bytes MakePicture(int width, int height, uint32_t seed) {
    // The fixed seed makes each picture the same on every run, so a failure repeats.
    std::mt19937 random(seed);
    Bytes bgra(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
            // With height 1 both upper bands are empty and the whole row is noise; with height 2
            // the first row is flat and the second is noise.
            if (y < height / 3) {
                p[0] = static_cast<uint8_t>(x * 255 / width);
                p[1] = static_cast<uint8_t>(y * 3);
                p[2] = 200;
                p[3] = 255;
            } else if (y < 2 * height / 3) {
                p[0] = p[1] = p[2] = 40;
                // The left half has zero alpha, so a round trip must keep the grey bytes even
                // where the pixel is transparent.
                p[3] = x < width / 2 ? 0 : 255;
            } else {
                uint32_t r = random();
                p[0] = static_cast<uint8_t>(r);
                p[1] = static_cast<uint8_t>(r >> 8);
                p[2] = static_cast<uint8_t>((x / 3) * 9);
                p[3] = static_cast<uint8_t>(r >> 16 & 0x80 ? 255 : 128);
            }
        }
    }
    return bgra;
}

TEST(PackedImage, EncoderRoundTripsWithEveryStageCombination) {
    // Four flag values cover each combination of the two stage bits; the sizes include 1 x 1 and
    // odd widths.
    for (uint8_t flags : {0, 0x40, 0x80, 0xC0}) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{97, 61}, std::pair{300, 40}}) {
            // The seed mixes width and flags, so each combination gets different noise.
            Bytes pixels = MakePicture(w, h, static_cast<uint32_t>(w * 31 + flags));
            Bytes entry = EncodePackedImage(pixels.data(), w, h, flags);
            PackedImagePixels image;
            std::string error;
            // ASSERT here, since comparing the pixels of a failed decode would only add noise.
            ASSERT_TRUE(DecodePackedImageBytes(entry.data(), entry.size(), &image, &error)) << error;
            EXPECT_EQ(image.width, w);
            EXPECT_EQ(image.height, h);
            EXPECT_EQ(image.bgra, pixels) << int(flags) << " " << w << "x" << h;
        }
    }
}

TEST(PackedImage, EncoderPacksFlatPicturesSmall) {
    Bytes flat(size_t(640) * 480 * 4, 0x33);
    // The flat picture is 1,228,800 bytes; with flags 0 it must pack under 1200 bytes, and with
    // 0xC0 under 200.
    EXPECT_LT(EncodePackedImage(flat.data(), 640, 480, 0).size(), 1200u);
    EXPECT_LT(EncodePackedImage(flat.data(), 640, 480, 0xC0).size(), 200u);
}

TEST(PackedImage, DamagedEntriesAreRefused) {
    Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes good = Entry(0, LiteralLz(eight), 2);
    Bytes huge = good;
    // Offsets 12-15 are the width and height, so this claims 65535 by 65535 pixels.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    Bytes hugeRunLength = Entry(kPackedImageRunLength, LiteralLz(eight), 2, 0xFFFFFFF0);
    Bytes longerThanFile = good;
    // The LZ length becomes 64 while only 9 LZ bytes follow the header.
    longerThanFile[4] = 0x40;
    // A literal run whose length byte asks for more than the three bytes after it; the entry is 20
    // pixels wide, so a lack of output space is not what stops it.
    Bytes longRunPastInput = {0x80, 0x7F, 1, 2, 3};
    struct Case {
        const char* what;
        Bytes entry;
    };
    // In "control byte missing" 12 bytes are needed but the eight literals end where the next
    // control byte should be. In "run too wide" two of the four output bytes are left when a
    // four-byte unit comes, unlike the six left in the run-length test, where the count is cut
    // instead.
    const Case cases[] = {
        {"short header", Bytes(good.begin(), good.begin() + 10)},
        {"three bytes per pixel", Entry(0, LiteralLz(eight), 2, 0, 3)},
        {"no pixels", Entry(0, LiteralLz(eight), 0)},
        {"claims too much", huge},
        {"run-length stage claims too much", hugeRunLength},
        {"LZ length past the file", longerThanFile},
        {"empty LZ stream", Entry(0, {}, 2)},
        {"match before the start", Entry(0, {0x80, 0x01}, 2)},
        {"middle match before the start", Entry(0, {0x40, 1, 0x80, 0x10}, 2)},
        {"stream ends early", Entry(0, {0x00, 1, 2, 3}, 2)},
        {"control byte missing", Entry(0, LiteralLz(eight), 3)},
        {"literal run past the input", Entry(0, longRunPastInput, 20)},
        {"long match cut short", Entry(0, {0x40, 1, 0xC0}, 2)},
        {"run-length items end early", Entry(kPackedImageRunLength, LiteralLz({0x03, 1, 2, 3, 4}), 2, 5)},
        {"run too wide for what is left",
         Entry(kPackedImageRunLength, LiteralLz({0x01, 1, 2, 0xE0, 0, 1, 2, 3, 4}), 1, 9)},
        {"run unit cut off", Entry(kPackedImageRunLength, LiteralLz({0xE0, 0x01, 1, 2}), 2, 4)},
    };
    for (const Case& c : cases) {
        PackedImagePixels image;
        std::string error;
        EXPECT_FALSE(DecodePackedImageBytes(c.entry.data(), c.entry.size(), &image, &error)) << c.what;
        // A refusal must also give a reason.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace

namespace {

TEST(PackedImageTool, ImagePacksAPngThatDecodesToItsPixels) {
    ScratchFolder scratch(ScratchFolder::kFolderOnly);
    const std::string& folder = scratch.Path();
    // 61 x 37 is odd in both directions, and its rows cover all three bands of MakePicture.
    Bytes pixels = MakePicture(61, 37, 5);
    Bytes png;
    ASSERT_TRUE(EncodePng(pixels.data(), 61, 37, PngSource::Bgra, png));
    std::ofstream(folder + "/in.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
    const std::string qvtool = std::string(TOLV_BINARY_DIR) + "/qvtool";
    // Each stage option overwrites out.qvi, and the entry read back must decode to the original
    // pixels.
    for (const char* stages : {"", "--stages lz", "--stages rle", "--stages delta"}) {
        ASSERT_EQ(
            std::system(
                (qvtool + " image " + stages + " " + folder + "/in.png " + folder + "/out.qvi").c_str()),
            0);
        std::ifstream in(folder + "/out.qvi", std::ios::binary);
        Bytes entry((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PackedImagePixels image;
        std::string error;
        ASSERT_TRUE(DecodePackedImageBytes(entry.data(), entry.size(), &image, &error)) << stages << error;
        EXPECT_EQ(image.bgra, pixels) << stages;
    }
    // A missing input file must give a non-zero exit status; its error output is discarded.
    EXPECT_NE(
        std::system((qvtool + " image " + folder + "/missing.png " + folder + "/o.qvi 2>/dev/null").c_str()),
        0);
}

} // namespace
