/*
 * Turns a MovieClip into what both movie encoders consume. CheckMovieClip vets its fields.
 * PaintMovieYuvFrame runs the painter for one frame and converts its BGRA into studio-range YUV
 * 4:2:0 planes, padded to the stride the caller sets. MakeMovieTone renders any stretch of the
 * sine track. One MovieYuvFrame can serve every frame, since each call resizes and refills its
 * planes.
 */
#include <cmath>
#include <numbers>

#include "kit/KitMovieWrite.h"

namespace {

constexpr int kMaxClipSide = 4096;
// The tone stays well below full scale.
constexpr float kToneLevel = 0.25f;

// BT.601 studio-range weights with 8 fractional bits and +128 to round: white gives 219 + 16 =
// 235, and black gives 16.
int LumaOf(int r, int g, int b) {
    return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
}
// Any grey (r = g = b) cancels to 128.
int BlueDifferenceOf(int r, int g, int b) {
    return ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
}
int RedDifferenceOf(int r, int g, int b) {
    return ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
}

} // namespace

bool CheckMovieClip(const MovieClip& clip, std::string* error) {
    if (clip.width <= 0 || clip.height <= 0 || clip.width % 2 != 0 || clip.height % 2 != 0 ||
        clip.width > kMaxClipSide || clip.height > kMaxClipSide) {
        *error = "the sides must be even, from 2 to 4096";
        return false;
    }
    if (clip.framesPerSecond <= 0 || clip.frameCount <= 0 || !clip.paint) {
        *error = "a movie needs a rate, frames and a painter";
        return false;
    }
    return true;
}

void PaintMovieYuvFrame(const MovieClip& clip, int frame, MovieYuvFrame* yuv) {
    const int width = clip.width, height = clip.height;
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    clip.paint(frame, bgra.data());
    const int stride = yuv->lumaStride, rows = yuv->lumaRows;
    yuv->planes[0].assign(size_t(stride) * size_t(rows), 0);
    yuv->planes[1].assign(size_t(stride / 2) * size_t(rows / 2), 0);
    yuv->planes[2].assign(size_t(stride / 2) * size_t(rows / 2), 0);
    // Clamps into the painted picture, so the padding repeats the last column and row: with width
    // 10 and stride 16, columns 10 to 15 copy column 9.
    auto pixel = [&](int x, int y) {
        return bgra.data() +
               (size_t(std::min(y, height - 1)) * size_t(width) + size_t(std::min(x, width - 1))) * 4;
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < stride; ++x) {
            const uint8_t* p = pixel(x, y);
            yuv->planes[0][size_t(y) * size_t(stride) + size_t(x)] =
                static_cast<uint8_t>(LumaOf(p[2], p[1], p[0]));
        }
    }
    for (int y = 0; y < rows / 2; ++y) {
        for (int x = 0; x < stride / 2; ++x) {
            // Each chroma sample averages a 2 x 2 block of pixels; the division by 4 truncates.
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = pixel(2 * x + dx, 2 * y + dy);
                    r += p[2];
                    g += p[1];
                    b += p[0];
                }
            }
            const size_t at = size_t(y) * size_t(stride / 2) + size_t(x);
            yuv->planes[1][at] = static_cast<uint8_t>(BlueDifferenceOf(r / 4, g / 4, b / 4));
            yuv->planes[2][at] = static_cast<uint8_t>(RedDifferenceOf(r / 4, g / 4, b / 4));
        }
    }
}

void MakeMovieTone(const MovieClip& clip, int rate, int64_t from, int64_t to, float* samples) {
    for (int64_t n = from; n < to; ++n) {
        // The phase comes from the absolute sample index, so ranges asked for one after another
        // join without a jump; toneHz 0 gives silence.
        const double phase = 2.0 * std::numbers::pi * clip.toneHz * double(n) / rate;
        samples[n - from] = kToneLevel * static_cast<float>(std::sin(phase));
    }
}
