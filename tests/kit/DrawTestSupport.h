// Small helpers for the drawing tests: pictures from a pixel function and back-buffer access.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kit/KitBackBuffer.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"

// Colours are 0xAARRGGBB, stored as B, G, R, A.
using PixelFunction = std::function<uint32_t(int x, int y)>;

// Rows are packed w pixels wide with no padding: Mask8 keeps only the low byte of each value, the
// 32-bit formats copy all four bytes in host order.
inline int MakeSoftImage(SoftImageFormat format, int w, int h, const PixelFunction& pixel) {
    // Any format other than ARGB8 or XRGB8 gets a Mask8 image.
    int soft = format == SoftImageFormat::ARGB8   ? CreateSoftImageARGB8(w, h)
               : format == SoftImageFormat::XRGB8 ? CreateSoftImageXRGB8(w, h)
                                                  : CreateSoftImageMask8(w, h);
    uint8_t* pixels = GetSoftImagePixels(soft);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);
            if (format == SoftImageFormat::Mask8) {
                pixels[y * w + x] = static_cast<uint8_t>(c);
            } else {
                std::memcpy(pixels + (y * w + x) * 4, &c, 4);
            }
        }
    }
    return soft;
}

// The soft image is deleted once the graph is made; the caller owns the returned graph handle and
// deletes it with DeleteGraphHandle.
inline int MakeTestGraph(SoftImageFormat format, int w, int h, const PixelFunction& pixel) {
    int soft = MakeSoftImage(format, w, h, pixel);
    int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}

// Reads through memcpy from byte offset (y × width + x) × 4, widened to size_t before multiplying;
// x and y are not checked against the buffer.
inline uint32_t ScreenPixel(int x, int y) {
    const BackBuffer& buffer = GetBackBuffer();
    uint32_t c;
    std::memcpy(&c, &buffer.pixels[(static_cast<size_t>(y) * buffer.width + x) * 4], 4);
    return c;
}

// Writes straight into the back buffer, so blend mode and brightness play no part.
inline void FillScreen(const PixelFunction& pixel) {
    BackBuffer& buffer = GetBackBuffer();
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            uint32_t c = pixel(x, y);
            std::memcpy(&buffer.pixels[(static_cast<size_t>(y) * buffer.width + x) * 4], &c, 4);
        }
    }
}

// A fresh w x h back buffer and the default draw state.
inline void ResetDrawing(int w, int h) {
    // A failed ASSERT here returns only from this helper; the calling test keeps running.
    ASSERT_EQ(SetScreenResolution(w, h, 32, 60), 0);
    SetBlendMode(0, 255);
    SetDrawBright(255, 255, 255);
    SetGraphSamplingMode(0);
    ClearDrawTarget();
}

// Every back-buffer pixel equals expected(x, y); reports the first few that do not.
inline void ExpectScreen(const PixelFunction& expected) {
    BackBuffer& buffer = GetBackBuffer();
    int reported = 0;
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            // Only the first five mismatches are reported; scanning goes on, and any mismatch
            // already fails the test.
            if (ScreenPixel(x, y) != expected(x, y) && reported++ < 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << ScreenPixel(x, y)
                              << ", expected " << expected(x, y);
            }
        }
    }
}
