// Small movies made in the test with the kit's own writers: a red-over-green picture for the
// first half second, then blue, with a tone.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/KitMovieWrite.h"

enum class TestMovieFormat { Theora, Mpeg };

// A height that is no multiple of 16, so the Theora frame is larger than its picture.
constexpr int kTestMovieWidth = 64;
constexpr int kTestMovieHeight = 40;
constexpr int kTestMovieFps = 30;
constexpr int kTestMovieFrames = 30;
constexpr std::array<int, 3> kMovieRed = {220, 30, 30};
constexpr std::array<int, 3> kMovieGreen = {30, 200, 40};
constexpr std::array<int, 3> kMovieBlue = {30, 40, 220};

inline MovieClip TwoPhaseClip() {
    MovieClip clip;
    clip.width = kTestMovieWidth;
    clip.height = kTestMovieHeight;
    clip.framesPerSecond = kTestMovieFps;
    clip.frameCount = kTestMovieFrames;
    clip.toneHz = 440;
    clip.paint = [](int frame, uint8_t* bgra) {
        for (int y = 0; y < kTestMovieHeight; ++y) {
            for (int x = 0; x < kTestMovieWidth; ++x) {
                const std::array<int, 3>& rgb = frame >= kTestMovieFrames / 2 ? kMovieBlue
                                                : y < kTestMovieHeight / 2    ? kMovieRed
                                                                              : kMovieGreen;
                uint8_t* p = bgra + (size_t(y) * kTestMovieWidth + size_t(x)) * 4;
                p[0] = uint8_t(rgb[2]);
                p[1] = uint8_t(rgb[1]);
                p[2] = uint8_t(rgb[0]);
                p[3] = 255;
            }
        }
    };
    return clip;
}

inline std::vector<uint8_t> EncodeTestMovie(TestMovieFormat format) {
    std::vector<uint8_t> bytes;
    std::string error;
    const MovieClip clip = TwoPhaseClip();
    const bool ok = format == TestMovieFormat::Theora ? EncodeTheoraMovie(clip, &bytes, &error)
                                                      : EncodeMpegMovie(clip, &bytes, &error);
    EXPECT_TRUE(ok) << error;
    return bytes;
}

// Lossy coding moves colours a little; a wrong plane, offset or conversion moves them far.
inline bool NearColour(const std::array<int, 3>& got, const std::array<int, 3>& want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > 24) return false;
    return true;
}
