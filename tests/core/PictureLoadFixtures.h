// Small pictures made in the test: gradients, and JPEG and BMP files of given pixels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kit/KitJpegWrite.h"

// B, G, R, A pixels whose every channel changes across the picture.
inline std::vector<uint8_t> GradientPicture(int width, int height) {
    std::vector<uint8_t> bgra(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = static_cast<uint8_t>((x + y) * 7);
            p[3] = static_cast<uint8_t>(255 - x * 10);
        }
    return bgra;
}

inline std::vector<uint8_t> EncodeTestJpeg(const std::vector<uint8_t>& bgra, int width, int height) {
    return EncodeJpeg(bgra.data(), width, height, 95);
}

// A BMP of 0xRRGGBB pixels given from the top row: 8 bits (one palette entry per pixel),
// 24 or 32 bits; rows stored bottom-up unless topDown.
inline std::vector<uint8_t> MakeTestBmp(const uint32_t* rgb, int width, int height, int bits, bool topDown) {
    auto put = [](std::vector<uint8_t>& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    int count = width * height;
    uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
    uint32_t stride = (uint32_t(width) * bits + 31) / 32 * 4;
    std::vector<uint8_t> b = {'B', 'M'};
    put(b, 54 + paletteBytes + stride * height, 4);
    put(b, 0, 4);
    put(b, 54 + paletteBytes, 4);
    put(b, 40, 4);
    put(b, static_cast<uint32_t>(width), 4);
    put(b, static_cast<uint32_t>(topDown ? -height : height), 4);
    put(b, 1, 2);
    put(b, static_cast<uint32_t>(bits), 2);
    put(b, 0, 4);
    put(b, stride * height, 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, bits == 8 ? 256 : 0, 4);
    put(b, 0, 4);
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            put(b, i < count ? rgb[i] : 0, 4);
    for (int r = 0; r < height; ++r) {
        int y = topDown ? r : height - 1 - r;
        size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            if (bits == 8)
                b.push_back(static_cast<uint8_t>(y * width + x));
            else
                put(b, rgb[y * width + x], bits / 8);
        }
        b.resize(start + stride, 0);
    }
    return b;
}
