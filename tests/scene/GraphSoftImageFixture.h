// Soft images made and read pixel by pixel in tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "kit/KitSoftImage.h"

using Pixel = std::array<uint8_t, 4>; // B, G, R, A

inline int MakeSoftImage(int width, int height, const std::function<Pixel(int x, int y)>& pixel,
                         SoftImageFormat format = SoftImageFormat::ARGB8) {
    int soft = format == SoftImageFormat::ARGB8 ? CreateSoftImageARGB8(width, height)
                                                : CreateSoftImageXRGB8(width, height);
    uint8_t* p = GetSoftImagePixels(soft);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Pixel v = pixel(x, y);
            for (int c = 0; c < 4; ++c)
                p[(size_t(y) * width + x) * 4 + c] = v[c];
        }
    return soft;
}

inline int MakeFilledSoftImage(int width, int height, Pixel value) {
    return MakeSoftImage(width, height, [value](int, int) { return value; });
}

inline Pixel PixelAt(int soft, int x, int y) {
    int w = 0, h = 0;
    GetSoftImageDimensions(soft, &w, &h);
    const uint8_t* p = GetSoftImagePixels(soft) + (size_t(y) * w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
