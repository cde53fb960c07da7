// A PNG file read back as B, G, R, A pixels, for tests that look at captured frames.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

struct Picture {
    std::vector<uint8_t> bgra;
    int width = 0;
    int height = 0;
    const uint8_t* At(int x, int y) const { return &bgra[(static_cast<size_t>(y) * width + x) * 4]; }
};

inline bool LoadPng(const std::filesystem::path& path, Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    picture.bgra.resize(PNG_IMAGE_SIZE(image));
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, picture.bgra.data(), 0, nullptr) != 0;
}
