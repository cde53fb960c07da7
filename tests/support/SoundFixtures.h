// Small real sounds for the sound tests, made with the tools' own writers, and measures of
// what the headless device mixed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kit/KitSoundEncode.h"

inline std::vector<int16_t> ToneSamples(double hz, int milliseconds, int rate, int channels = 1,
                                        double amplitude = 12000.0) {
    const size_t frames = size_t(rate) * size_t(milliseconds) / 1000;
    std::vector<int16_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] = static_cast<int16_t>(
                std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate)));
    return samples;
}

inline std::vector<uint8_t> ToneWav(double hz, int milliseconds, int rate = 22050, int channels = 1) {
    return EncodeWav16(ToneSamples(hz, milliseconds, rate, channels), channels, rate);
}

inline std::vector<uint8_t> ToneOgg(double hz, int milliseconds, int rate = 22050, int channels = 1) {
    std::vector<uint8_t> ogg;
    std::string problem;
    EXPECT_TRUE(
        EncodeOggVorbis(ToneSamples(hz, milliseconds, rate, channels), channels, rate, &ogg, &problem))
        << problem;
    return ogg;
}

// Root mean square of interleaved stereo floats from frame `from` for `count` frames.
inline double MixRms(const std::vector<float>& mix, size_t from, size_t count) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 2 * from; i < 2 * (from + count) && i < mix.size(); ++i, ++n)
        sum += double(mix[i]) * mix[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// The amplitude of the left channel's component at hz (Goertzel) from frame `from` for `count`
// frames: a sine of amplitude a over whole cycles gives a.
inline double MixToneAmplitude(const std::vector<float>& mix, int rate, size_t from, size_t count,
                               double hz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    size_t n = 0;
    for (size_t i = from; i < from + count && 2 * i < mix.size(); ++i, ++n) {
        const double s0 = mix[2 * i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return n ? 2.0 * std::sqrt(std::max(s1 * s1 + s2 * s2 - coefficient * s1 * s2, 0.0)) / double(n) : 0.0;
}
