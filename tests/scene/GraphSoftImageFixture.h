// Soft images made and read pixel by pixel in tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

#include "kit/DrawTestSupport.h"
#include "kit/KitSoftImage.h"

using Pixel = std::array<uint8_t, 4>; // B, G, R, A

// The Pixel's four bytes are copied unchanged into the colour word passed on, so this wrapper
// reorders no channel.
inline int MakeSoftImage(int width, int height, const std::function<Pixel(int x, int y)>& pixel,
                         SoftImageFormat format = SoftImageFormat::ARGB8) {
    return MakeSoftImage(format, width, height, [&pixel](int x, int y) {
        const Pixel bytes = pixel(x, y);
        uint32_t colour;
        std::memcpy(&colour, bytes.data(), 4);
        return colour;
    });
}

// Every pixel of the image gets the same four bytes.
inline int MakeFilledSoftImage(int width, int height, Pixel value) {
    return MakeSoftImage(width, height, [value](int, int) { return value; });
}

// The byte offset uses the image's own width. For example, (2, 1) in a 6-wide image starts at byte
// (1 x 6 + 2) x 4 = 32.
inline Pixel PixelAt(int soft, int x, int y) {
    int w = 0, h = 0;
    GetSoftImageDimensions(soft, &w, &h);
    const uint8_t* p = GetSoftImagePixels(soft) + (size_t(y) * w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
