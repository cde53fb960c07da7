// A tiny generator of simple background pictures for tests (and for trying the layer by
// hand): a sky-and-ground scene with a grid that shows zoom and pan, discs with soft edges for
// parts and overlays, and stripes of numbered colours for picture sequences.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FileArchives.h"
#include "core/PackedImage.h"

struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;

    void Set(int x, int y, uint32_t argb) {
        uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = static_cast<uint8_t>(argb);
        p[1] = static_cast<uint8_t>(argb >> 8);
        p[2] = static_cast<uint8_t>(argb >> 16);
        p[3] = static_cast<uint8_t>(argb >> 24);
    }
};

inline TestPicture BlankPicture(int width, int height, uint32_t argb = 0) {
    TestPicture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, argb);
    return picture;
}

// A sky fading from deep blue to pale at the horizon (two thirds down), green ground below,
// and a dark grid line every `grid` pixels, so that any zoom or shift of it is plain to see.
inline TestPicture LandscapePicture(int width, int height, int grid = 16) {
    TestPicture picture = BlankPicture(width, height);
    const int horizon = height * 2 / 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t r, g, b;
            if (y < horizon) {
                r = 40 + 160 * y / horizon;
                g = 80 + 150 * y / horizon;
                b = 200 + 50 * y / horizon;
            } else {
                r = 50;
                g = 140 - 60 * (y - horizon) / std::max(height - horizon, 1);
                b = 40;
            }
            if (x % grid == 0 || y % grid == 0) r /= 2, g /= 2, b /= 2;
            picture.Set(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    }
    return picture;
}

// A disc of one colour on a transparent square, its rim half transparent.
inline TestPicture DiscPicture(int diameter, uint32_t rgb) {
    TestPicture picture = BlankPicture(diameter, diameter);
    const double radius = diameter / 2.0;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
            const uint32_t alpha = d <= radius - 1.5 ? 255 : d <= radius ? 128 : 0;
            picture.Set(x, y, alpha << 24 | (rgb & 0xFFFFFF));
        }
    }
    return picture;
}

// Vertical stripes of one colour (0xAARRGGBB), `stripe` pixels wide, with transparent gaps.
inline TestPicture StripedPicture(int width, int height, int stripe, uint32_t argb) {
    TestPicture picture = BlankPicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x / stripe % 2 == 0) picture.Set(x, y, argb);
    return picture;
}

// The picture as an entry of an engine picture archive.
inline ArchiveSourceEntry PackedPictureEntry(const std::string& name, const TestPicture& picture) {
    return {name, EncodePackedImage(picture.bgra.data(), picture.width, picture.height,
                                    kPackedImageRunLength | kPackedImageDelta)};
}
