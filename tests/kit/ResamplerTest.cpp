// The sound converter: pitch, level and length kept across rates, the same samples however the
// input is cut, nothing left over after a clear, and the channel layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/KitResampler.h"
#include "support/SoundFixtures.h"

namespace {

// Every converter opens to this rate. Output is interleaved stereo floats, two per frame.
constexpr int kOutRate = 48000;
// A 16-bit level; as a float it is 12000 / 32768, about 0.366.
constexpr double kAmplitude = 12000.0;

// Everything the converter gives for samples put in pieces of the given sizes (cycled), taken
// out between the pieces, then flushed.
std::vector<float> Convert(Resampler& converter, const std::vector<int16_t>& samples, int channels,
                           const std::vector<size_t>& pieces) {
    std::vector<float> out;
    std::string problem;
    // Grows out by two floats per available frame. Get's count is in frames, so (out.size() - at)
    // / 2 is just Available().
    const auto drain = [&] {
        const size_t at = out.size();
        out.resize(at + 2 * converter.Available());
        converter.Get(out.data() + at, (out.size() - at) / 2);
    };
    const size_t frames = samples.size() / size_t(channels);
    for (size_t at = 0, piece = 0; at < frames; ++piece) {
        // Pieces are used in turn and cycled. With {7, 1, 333} the sizes run 7, 1, 333, 7 and so
        // on, and the last is clipped to the frames left.
        const size_t count = std::min(pieces[piece % pieces.size()], frames - at);
        EXPECT_TRUE(converter.Put(samples.data() + at * size_t(channels), count, &problem)) << problem;
        at += count;
        drain();
    }
    // Flush hands over the frames still held back, which the last drain then collects.
    EXPECT_TRUE(converter.Flush(&problem)) << problem;
    drain();
    return out;
}

std::vector<float> ConvertAtOnce(const std::vector<int16_t>& samples, int channels, int inRate) {
    Resampler converter;
    std::string problem;
    EXPECT_TRUE(converter.Open(channels, inRate, kOutRate, &problem)) << problem;
    // One piece of samples.size(), which the clip in Convert cuts down to the frame count.
    return Convert(converter, samples, channels, {samples.size()});
}

// The largest distance of the left channel, away from both ends, from the sine it should be.
double WorstErrorAgainstSine(const std::vector<float>& mix, double hz, double amplitude) {
    const size_t frames = mix.size() / 2;
    double worst = 0.0;
    for (size_t i = frames / 10; i < frames * 9 / 10; ++i) {
        // The ideal sine starts at phase zero on frame 0, so any delay or pitch change in the
        // converter shows up as error.
        const double expected = amplitude * std::sin(2.0 * std::numbers::pi * hz * double(i) / kOutRate);
        worst = std::max(worst, std::abs(mix[2 * i] - expected));
    }
    return worst;
}

TEST(Resampler, ASineKeepsItsPitchLevelAndLengthAcrossRates) {
    struct Case {
        int inRate;
        double hz;
    };
    for (const Case c : {Case{22050, 1000.0}, Case{44100, 5000.0}, Case{8000, 440.0}, Case{96000, 3000.0}}) {
        SCOPED_TRACE(c.inRate);
        const std::vector<int16_t> tone = ToneSamples(c.hz, 500, c.inRate, 1, kAmplitude);
        const std::vector<float> out = ConvertAtOnce(tone, 1, c.inRate);
        // Length follows the rate ratio: 500 ms at 22050 Hz is 11025 samples, and 11025 * 48000 /
        // 22050 = 24000 frames.
        EXPECT_EQ(out.size() / 2, tone.size() * kOutRate / size_t(c.inRate));
        // Sample by sample against the ideal sine at the new rate: in time, in tune, at level,
        // within a few steps of the 16-bit input.
        EXPECT_LT(WorstErrorAgainstSine(out, c.hz, kAmplitude / 32768), 1e-4);
        const size_t from = out.size() / 20, count = out.size() * 8 / 20;
        EXPECT_NEAR(MixToneAmplitude(out, kOutRate, from, count, c.hz), kAmplitude / 32768, 1e-5);
        // Mono is copied exactly to both sides, not mixed.
        for (size_t i = 0; i < out.size(); i += 2)
            ASSERT_EQ(out[i], out[i + 1]) << "mono plays on both sides, frame " << i / 2;
    }
}

// A loaded sound converted whole, in one call.
std::vector<int16_t> ConvertSoundWhole(const std::vector<int16_t>& samples, int channels, int inRate) {
    // Converts a whole loaded sound to 16-bit stereo at kOutRate in one ConvertUpTo call.
    SoundConversion conversion;
    std::string problem;
    std::vector<int16_t> whole;
    EXPECT_TRUE(conversion.Open(SoundSamples(samples, channels, inRate), inRate, kOutRate, &problem))
        << problem;
    EXPECT_TRUE(conversion.ConvertUpTo(conversion.Frames(), &whole, &problem)) << problem;
    return whole;
}

TEST(Resampler, ALoadedSoundIsCutToTheRateRatioInSixteenBits) {
    const std::vector<int16_t> tone = ToneSamples(1000, 1000, 22050, 2, kAmplitude);
    const std::vector<int16_t> whole = ConvertSoundWhole(tone, 2, 22050);
    // 1000 ms at 22050 Hz gives 48000 frames, so 96000 stereo samples.
    EXPECT_EQ(whole.size(), size_t(kOutRate) * 2);
    const std::vector<float> streamed = ConvertAtOnce(tone, 2, 22050);
    // The 16-bit result matches the float stream scaled by 32768 to within one step.
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR(whole[i], streamed[i] * 32768.0f, 1.0) << "sample " << i;
    // The same rate passes the samples through untouched.
    EXPECT_EQ(ConvertSoundWhole(tone, 2, kOutRate), tone);
}

TEST(Resampler, ALoadedSoundConvertedAsFarAsItPlaysGivesTheSamplesOfTheWhole) {
    struct Case {
        int inRate;
        int channels;
        int milliseconds;
    };
    // The cases include a very short sound, 5 ms at 11025 Hz, that ends within the first step.
    for (const Case c : {Case{22050, 1, 1300}, Case{44100, 2, 700}, Case{11025, 2, 5}, Case{96000, 1, 400}}) {
        SCOPED_TRACE(c.inRate);
        const std::vector<int16_t> tone = ToneSamples(700, c.milliseconds, c.inRate, c.channels, kAmplitude);
        const std::vector<int16_t> whole = ConvertSoundWhole(tone, c.channels, c.inRate);
        SoundConversion conversion;
        std::string problem;
        ASSERT_TRUE(conversion.Open(SoundSamples(tone, c.channels, c.inRate), c.inRate, kOutRate, &problem))
            << problem;
        EXPECT_EQ(conversion.Frames() * 2, whole.size());
        // The steps an audio device asks for, and a last one past the end.
        std::vector<int16_t> played;
        // Steps grow by about a third each time: ends at 1, 1024, 2388, 4207, and so on.
        for (size_t end = 1; played.size() < whole.size(); end += 1023 + end / 3) {
            ASSERT_TRUE(conversion.ConvertUpTo(end, &played, &problem)) << problem;
            // Each call leaves at least the asked-for frames converted, capped at the sound's
            // length.
            ASSERT_GE(played.size() / 2, std::min(end, conversion.Frames())) << end;
        }
        // Asking past the end succeeds and adds nothing beyond the whole.
        ASSERT_TRUE(conversion.ConvertUpTo(conversion.Frames() + 100, &played, &problem)) << problem;
        EXPECT_EQ(played, whole);
    }
}

TEST(Resampler, PiecesOfAnySizeGiveTheSamplesOfOnePiece) {
    const std::vector<int16_t> tone = ToneSamples(1500, 700, 44100, 2, kAmplitude);
    const std::vector<float> atOnce = ConvertAtOnce(tone, 2, 44100);
    // Pieces of one frame, mixed sizes, a round size, and one large piece with a small one.
    for (const std::vector<size_t>& pieces : {std::vector<size_t>{1}, {7, 1, 333}, {512}, {4097, 3}}) {
        Resampler converter;
        std::string problem;
        ASSERT_TRUE(converter.Open(2, 44100, kOutRate, &problem)) << problem;
        const std::vector<float> cut = Convert(converter, tone, 2, pieces);
        ASSERT_EQ(cut.size(), atOnce.size()) << pieces.size();
        for (size_t i = 0; i < cut.size(); ++i)
            ASSERT_NEAR(cut[i], atOnce[i], 1e-6) << "sample " << i << " with pieces of " << pieces[0];
    }
}

TEST(Resampler, AClearDropsWhatWasPendingAndTheFilterMemory) {
    for (const int inRate : {22050, kOutRate}) {
        SCOPED_TRACE(inRate);
        Resampler converter;
        std::string problem;
        ASSERT_TRUE(converter.Open(1, inRate, kOutRate, &problem)) << problem;
        const std::vector<int16_t> tone = ToneSamples(440, 100, inRate, 1, 30000);
        // The tone is put without draining, so output is left pending for Clear to drop.
        ASSERT_TRUE(converter.Put(tone.data(), tone.size(), &problem));
        EXPECT_GT(converter.Available(), 0u);
        converter.Clear();
        EXPECT_EQ(converter.Available(), 0u);
        // 100 ms of silence in pieces of 100 frames should give about 4800 frames out.
        const std::vector<float> after = Convert(converter, std::vector<int16_t>(inRate / 10, 0), 1, {100});
        EXPECT_NEAR(double(after.size() / 2), kOutRate / 10, 2.0);
        // The RMS must be exactly zero: any tone left in the filter after Clear would show here.
        EXPECT_EQ(MixRms(after, 0, after.size() / 2), 0.0) << "nothing of the tone is left";
    }
}

TEST(Resampler, ChannelLayoutsFoldToStereoWithoutCrosstalkOrClipping) {
    // Stereo keeps its sides apart.
    std::vector<int16_t> leftOnly = ToneSamples(1000, 200, 44100, 2, kAmplitude);
    // Zeroes every odd sample, which is the right channel of the interleaved stereo.
    for (size_t i = 1; i < leftOnly.size(); i += 2)
        leftOnly[i] = 0;
    const std::vector<float> stereo = ConvertAtOnce(leftOnly, 2, 44100);
    std::vector<float> right(stereo.size());
    for (size_t i = 0; i < stereo.size(); i += 2)
        right[i] = stereo[i + 1];
    EXPECT_GT(MixRms(stereo, 0, stereo.size() / 2), 0.1);
    EXPECT_LT(MixRms(right, 0, right.size() / 2), 1e-6);
    // Six channels at full scale: the fronts lead, the rest is shared, nothing clips.
    std::vector<int16_t> six(6 * 4800);
    for (size_t i = 0; i < six.size(); ++i)
        six[i] = i % 6 == 1 ? 0 : 32767;
    const std::vector<float> folded = ConvertAtOnce(six, 6, kOutRate);
    ASSERT_EQ(folded.size(), 2 * 4800u);
    // With channel 1 silent, the left output stays at full scale and the right comes to two thirds
    // of it.
    EXPECT_NEAR(folded[0], 32767.0 / 32768, 1e-4);
    EXPECT_NEAR(folded[1], 2.0 / 3 * 32767.0 / 32768, 1e-4);
}

TEST(Resampler, RatesOutOfReachAreRefusedWithAReason) {
    // Zero and negative rates are refused by both classes, each with a reason.
    for (const int inRate : {0, -22050}) {
        Resampler converter;
        std::string problem;
        EXPECT_FALSE(converter.Open(1, inRate, kOutRate, &problem)) << inRate;
        EXPECT_FALSE(problem.empty());
        SoundConversion conversion;
        // Cleared so the second check sees only SoundConversion's reason.
        problem.clear();
        EXPECT_FALSE(conversion.Open(SoundSamples({1, 2, 3}, 1, inRate), inRate, kOutRate, &problem))
            << inRate;
        EXPECT_FALSE(problem.empty());
    }
}

} // namespace
