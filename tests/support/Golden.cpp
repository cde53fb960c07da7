/*
 * Compares BGRA frames byte for byte with golden PNGs read through libpng's simplified API. When
 * UPDATE_GOLDEN is exactly "1", the frame is written as the golden and nothing is compared.
 * Otherwise a missing golden, a size mismatch or any differing pixel fails the test. Such a
 * failure writes the actual frame and, if the sizes match, a diff picture.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kit/KitPngWrite.h"

bool LoadPngBgra(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    // With the format set to BGRA first, this is four bytes per pixel for the whole image.
    pixels.resize(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows packed with no padding.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

namespace {

// The actual picture dimmed to a quarter, with every differing pixel opaque red.
std::vector<uint8_t> DiffPicture(const uint8_t* actual, const std::vector<uint8_t>& golden, size_t count) {
    std::vector<uint8_t> diff(count * 4);
    for (size_t i = 0; i < count; ++i) {
        bool same = std::memcmp(actual + i * 4, golden.data() + i * 4, 4) == 0;
        for (int c = 0; c < 3; ++c)
            diff[i * 4 + c] = same ? actual[i * 4 + c] / 4 : (c == 2 ? 255 : 0);
        diff[i * 4 + 3] = 255;
    }
    return diff;
}

} // namespace

void ExpectMatchesGolden(const std::string& name, const uint8_t* bgra, int w, int h) {
    const std::string goldenPath = std::string(TOLV_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        EXPECT_TRUE(WritePngFile(goldenPath, bgra, w, h, PngSource::Bgra)) << "cannot write " << goldenPath;
        return;
    }
    std::vector<uint8_t> golden;
    int gw = 0, gh = 0;
    if (!LoadPngBgra(goldenPath, golden, gw, gh)) {
        ADD_FAILURE() << "cannot read " << goldenPath << " (UPDATE_GOLDEN=1 makes it)";
        return;
    }
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    size_t differing = 0;
    if (gw == w && gh == h) {
        for (size_t i = 0; i < count; ++i)
            differing += std::memcmp(bgra + i * 4, &golden[i * 4], 4) != 0;
        if (differing == 0) return;
    }
    const std::string folder = std::string(TOLV_BINARY_DIR) + "/golden-failures";
    std::filesystem::create_directories(folder);
    WritePngFile(folder + "/" + name + ".actual.png", bgra, w, h, PngSource::Bgra);
    // The diff indexes the golden by the frame's pixel count, so it needs the same size.
    if (gw == w && gh == h) {
        std::vector<uint8_t> diff = DiffPicture(bgra, golden, count);
        WritePngFile(folder + "/" + name + ".diff.png", diff.data(), w, h, PngSource::Bgra);
    }
    ADD_FAILURE() << name << ": " << w << "x" << h << " against golden " << gw << "x" << gh << ", "
                  << differing << " pixels differ; see " << folder;
}
