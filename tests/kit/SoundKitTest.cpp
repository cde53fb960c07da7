// The kit's sound layer on the headless backend's virtual device: decoding, playing to the
// end on the virtual clock, the volume law, loops, the rate factor, the streaming buffer and
// the PCM feed.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "kit/KitHeadless.h"
#include "kit/KitResampler.h"
#include "kit/KitSound.h"
#include "kit/KitSoundDecode.h"
#include "kit/KitWindow.h"
#include "support/SoundFixtures.h"

namespace {

// The virtual device's rate. The mix offsets and lengths below are written as multiples of it, so
// kRate * 9 / 10 stands for nine tenths of a second.
constexpr int kRate = 48000;

// Each test gets a headless kit with its sound device already open. Capture is on, so
// HeadlessTakeAudio returns what the virtual clock mixed. TearDown shuts the kit, which frees
// every handle, so no sound or stream carries over into the next test.
class SoundKit : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        ASSERT_EQ(OpenSoundDevice(), 0);
        HeadlessCaptureAudio(true);
    }
    void TearDown() override { ShutdownKit(); }

    // Loads as a non-MP3 sound (the last argument is the flag the MP3 case below sets to true).
    // Returns the handle, or -1 when the bytes are refused.
    static int Load(const std::vector<uint8_t>& bytes) {
        return LoadSoundMemory(bytes.data(), bytes.size(), false);
    }
};

TEST_F(SoundKit, WavAndOggDecodeToTheirSamples) {
    // 8-bit WAV: 128 is silence, 255 nearly full scale.
    std::vector<uint8_t> wav8 = EncodeWav16({0, 0}, 1, 8000);
    // Patches EncodeWav16's 16-bit header into an 8-bit one. The two data bytes at 44 and 45 then
    // hold two unsigned samples: (128 - 128) << 8 gives 0, and (255 - 128) << 8 gives 32512.
    wav8[34] = 8; // bits per sample
    wav8[40] = 2; // data bytes
    wav8[44] = 128;
    wav8[45] = 255;
    DecodedSound sound;
    std::string problem;
    ASSERT_TRUE(DecodeWav(wav8.data(), wav8.size(), &sound, &problem)) << problem;
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{0, 127 << 8}));

    const std::vector<int16_t> stereo = {100, -100, 32767, -32768};
    // 52 bytes is the 44-byte header plus 4 samples of 2 bytes. The encoded vector is a temporary
    // that lives until the end of this statement, so the pointer stays valid while DecodeWav reads
    // it.
    ASSERT_TRUE(DecodeWav(EncodeWav16(stereo, 2, 44100).data(), 52, &sound, &problem)) << problem;
    EXPECT_EQ(sound.samples, stereo);
    EXPECT_EQ(sound.channels, 2);

    SoundSamples ogg;
    ASSERT_TRUE(OpenSoundBytes(ToneOgg(440, 500, 22050, 2), false, &ogg, &problem)) << problem;
    EXPECT_EQ(ogg.Rate(), 22050);
    EXPECT_EQ(ogg.Channels(), 2);
    // Half a second at 22050 Hz is 11025 frames. The 64-frame margin allows for the encoder's
    // padding at the stream's ends.
    EXPECT_NEAR(double(ogg.Frames()), 22050 / 2, 64);
}

// The samples of an Ogg Vorbis file decoded whole by libvorbisfile, read to its end.
std::vector<int16_t> DecodeOggWhole(std::vector<uint8_t> ogg) {
    std::vector<int16_t> samples;
    // The vector is taken by value, so the bytes fmemopen reads outlive the FILE. After a
    // successful ov_open, ov_clear closes the file.
    FILE* file = fmemopen(ogg.data(), ogg.size(), "rb");
    OggVorbis_File vorbis;
    if (file == nullptr || ov_open(file, &vorbis, nullptr, 0) != 0) {
        ADD_FAILURE() << "the test's Ogg stream does not open";
        return samples;
    }
    char buffer[4096];
    int section = 0;
    // ov_read is asked for little-endian (0), 16-bit (2), signed (1) samples. It returns bytes, 0
    // at the end, and a negative value for a hole in the stream; holes are skipped, and each
    // positive count is halved into samples.
    for (long got; (got = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
        if (got < 0) continue;
        const auto* from = reinterpret_cast<const int16_t*>(buffer);
        samples.insert(samples.end(), from, from + got / 2);
    }
    ov_clear(&vorbis);
    return samples;
}

// A sound decoded while it plays must mix exactly the samples that a whole-file decode, converted
// in one go to the device rate, would give.
TEST_F(SoundKit, AnOggSoundDecodedAsItPlaysMixesTheSamplesOfItsWholeDecoding) {
    struct Case {
        int rate;
        int channels;
        int milliseconds;
    };
    // Two rates that need conversion and one already at the device rate, with mono and stereo.
    for (const Case c : {Case{22050, 1, 1300}, Case{44100, 2, 700}, Case{kRate, 2, 400}}) {
        SCOPED_TRACE(c.rate);
        const std::vector<uint8_t> ogg = ToneOgg(440, c.milliseconds, c.rate, c.channels);
        std::vector<int16_t> decoded = DecodeOggWhole(ogg);
        const size_t frames = decoded.size() / size_t(c.channels);
        SoundConversion conversion;
        std::vector<int16_t> whole;
        std::string problem;
        ASSERT_TRUE(
            conversion.Open(SoundSamples(std::move(decoded), c.channels, c.rate), c.rate, kRate, &problem))
            << problem;
        // Converting every frame at once gives the reference that the piecewise playback is
        // compared against.
        ASSERT_TRUE(conversion.ConvertUpTo(conversion.Frames(), &whole, &problem)) << problem;
        const int sound = Load(ogg);
        ASSERT_GE(sound, 0);
        // The reported length is the whole decode's frame count in milliseconds, rounded to the
        // nearest one.
        EXPECT_EQ(GetSoundLengthMs(sound), std::lround(frames * 1000.0 / c.rate));
        ASSERT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), 0);
        // The steps add up to 2000 ms, more than the longest case of 1300 ms. Their irregular
        // sizes make the decode and conversion restart at varied points within blocks.
        for (const int step : {1, 16, 17, 250, 3, 16, 900, 16, 281, 500})
            HeadlessAdvanceClock(step);
        const std::vector<float> mix = HeadlessTakeAudio();
        // Two samples beyond the reference are needed so that the first sample after the end can
        // be read.
        ASSERT_GE(mix.size(), whole.size() + 2);
        for (size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(mix[i], whole[i] * (1.0f / 32768.0f)) << "sample " << i;
        EXPECT_EQ(mix[whole.size()], 0.0f) << "the sound ends where its whole decoding ends";
        EXPECT_EQ(IsSoundPlaying(sound), 0);
        EXPECT_EQ(DeleteSoundHandle(sound), 0);
    }
}

// A sound with damage in its audio must not hang or read past its end.
TEST_F(SoundKit, AnOggSoundDamagedAfterItsHeadersPlaysWhatDecodesAndEnds) {
    std::vector<uint8_t> ogg = ToneOgg(440, 8000, 44100, 2);
    // Bytes in the middle of the audio pages overwritten: the pages there fail their checksums,
    // and the sound holds fewer samples than its last page announces.
    std::fill_n(ogg.begin() + std::ptrdiff_t(ogg.size() / 2), 2000, uint8_t{0xA5});
    const int sound = Load(ogg);
    ASSERT_GE(sound, 0);
    // The length still comes from the announced total, so damage in the middle does not shorten
    // it.
    EXPECT_EQ(GetSoundLengthMs(sound), 8000);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), 0);
    // Seventeen steps of 500 ms make 8500 ms, half a second past the announced end.
    for (int ms = 0; ms < 8500; ms += 500)
        HeadlessAdvanceClock(500);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    const std::vector<float> mix = HeadlessTakeAudio();
    EXPECT_GT(MixRms(mix, 0, kRate), 0.1) << "the start plays";
    // The window starts at 8 s, where the announced length ends.
    EXPECT_LT(MixRms(mix, kRate * 8, kRate / 4), 1e-6) << "nothing plays past the end";
}

TEST_F(SoundKit, DamagedSoundsAreRefused) {
    const std::vector<uint8_t> wav = ToneWav(440, 100);
    const std::vector<uint8_t> ogg = ToneOgg(440, 100);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool mp3;
    };
    std::vector<uint8_t> noFormat = wav;
    // Bytes 12 to 15 of a WAV hold the first chunk id, normally "fmt ". copy_n takes the four
    // letters without the terminating NUL.
    std::copy_n("junk", 4, noFormat.begin() + 12);
    std::vector<uint8_t> wideWav = wav;
    // Offset 34 is the bits-per-sample field. Only 8 and 16 decode (see the first test).
    wideWav[34] = 24;
    // Every case must return -1. Only the noise case goes through the MP3 path.
    const Case cases[] = {
        {"empty", {}, false},
        {"header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 12), false},
        {"no format chunk", noFormat, false},
        {"24-bit samples", wideWav, false},
        {"Ogg cut short", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60), false},
        {"MP3 of noise", std::vector<uint8_t>(4000, 0x5A), true},
        {"unknown", {'a', 'b', 'c', 'd', 'e'}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadSoundMemory(c.bytes.data(), c.bytes.size(), c.mp3), -1) << c.what;
    // A data chunk that claims more than the file holds plays what is there.
    std::vector<uint8_t> cut(wav.begin(), wav.end() - 1000);
    EXPECT_GE(Load(cut), 0);
}

TEST_F(SoundKit, AOneSecondSoundEndsAfterOneSecondOfVirtualTime) {
    const int sound = Load(ToneWav(440, 1000));
    ASSERT_GE(sound, 0);
    EXPECT_EQ(GetSoundLengthMs(sound), 1000);
    // 0, not -1: the handle is valid but not yet playing.
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), 0);
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    // The sound still plays 10 ms before its end and has stopped 10 ms after it.
    HeadlessAdvanceClock(990);
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    HeadlessAdvanceClock(20);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    HeadlessAdvanceClock(500);
    const std::vector<float> mix = HeadlessTakeAudio();
    // A sine of amplitude 12000 has an RMS of 12000 / 32768 / √2 ≈ 0.259 of full scale.
    EXPECT_NEAR(MixRms(mix, 0, kRate * 9 / 10), 12000.0 / 32768 / std::sqrt(2.0), 0.02);
    EXPECT_LT(MixRms(mix, kRate * 101 / 100, kRate * 4 / 10), 1e-4) << "silence after the end";
    // Stopped and deleted handles.
    EXPECT_EQ(DeleteSoundHandle(sound), 0);
    // Once deleted, the handle answers -1, like any handle that does not exist, such as the -1
    // given to SetSoundVolume below.
    EXPECT_EQ(IsSoundPlaying(sound), -1);
    EXPECT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), -1);
    EXPECT_EQ(SetSoundVolume(100, -1), -1);
}

// The same check as the Ogg one, for a WAV that needs resampling from 22050 Hz. The steps total
// 1500 ms, past the tone's 1300 ms.
TEST_F(SoundKit, ASoundConvertedAsItPlaysMixesTheSamplesOfItsWholeConversion) {
    const std::vector<int16_t> tone = ToneSamples(440, 1300, 22050);
    SoundConversion conversion;
    std::vector<int16_t> whole;
    std::string problem;
    ASSERT_TRUE(conversion.Open(SoundSamples(tone, 1, 22050), 22050, kRate, &problem)) << problem;
    ASSERT_TRUE(conversion.ConvertUpTo(conversion.Frames(), &whole, &problem)) << problem;
    const int sound = Load(EncodeWav16(tone, 1, 22050));
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), 0);
    // Frames of the virtual time as a window's frames ask for them, some short, some long.
    for (const int step : {1, 16, 17, 250, 3, 16, 900, 16, 281})
        HeadlessAdvanceClock(step);
    const std::vector<float> mix = HeadlessTakeAudio();
    ASSERT_GE(mix.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(mix[i], whole[i] * (1.0f / 32768.0f)) << "sample " << i;
    EXPECT_EQ(IsSoundPlaying(sound), 0);
}

// Each volume holds for 500 ms. The measured windows keep 100 ms away from every change.
TEST_F(SoundKit, VolumeFollowsTheDecibelLaw) {
    const int sound = Load(ToneWav(440, 3000));
    PlaySoundHandle(sound, kPlayOnce, 1);
    HeadlessAdvanceClock(500);
    SetSoundVolume(128, sound);
    HeadlessAdvanceClock(500);
    SetSoundVolume(0, sound);
    HeadlessAdvanceClock(500);
    const std::vector<float> mix = HeadlessTakeAudio();
    const double full = MixRms(mix, 0, kRate * 4 / 10);
    const double half = MixRms(mix, kRate * 6 / 10, kRate * 4 / 10);
    // The expected gain is 10^(-54.2 · (1 - v/255) / 20). For v = 128 that is 10^(-26.99 / 20) ≈
    // 0.0447.
    EXPECT_NEAR(half / full, std::pow(10.0, -54.2 * (1 - 128 / 255.0) / 20), 0.01);
    // Volume 0 is silent, far below the ≈0.002 the formula would give at -54.2 dB.
    EXPECT_LT(MixRms(mix, kRate * 11 / 10, kRate * 4 / 10), 1e-6);
}

TEST_F(SoundKit, ALoopReturnsToItsLoopStartAndTheRateFactorStretches) {
    // The slow sound was loaded while the factor was 0.5 and keeps it, even though the factor is
    // changed before the second load.
    SetNewSoundRateFactor(0.5);
    const int slow = Load(ToneWav(440, 500));
    SetNewSoundRateFactor(-3.0);
    const int normal = Load(ToneWav(440, 500));
    PlaySoundHandle(slow, kPlayOnce, 1);
    PlaySoundHandle(normal, kPlayLoop, 1);
    // With a loop start set, the looping sound keeps playing past its 500 ms.
    SetSoundLoopStart(400, normal);
    HeadlessAdvanceClock(900);
    EXPECT_EQ(IsSoundPlaying(slow), 1) << "half speed: 500 ms last one second";
    HeadlessAdvanceClock(200);
    // At 1100 ms the half-speed sound, which lasts 1000 ms, has ended. The looping sound still
    // plays.
    EXPECT_EQ(IsSoundPlaying(slow), 0);
    EXPECT_EQ(IsSoundPlaying(normal), 1);
    StopSoundHandle(normal);
    EXPECT_EQ(IsSoundPlaying(normal), 0);
}

TEST_F(SoundKit, TheStreamingBufferPlaysItsRingAndReportsItsPosition) {
    const int rate = 8000;
    // One second of mono 16-bit at 8000 Hz is 16000 bytes, so the ring holds 4 seconds.
    const int second = rate * 2; // mono 16-bit
    const int stream = CreateStreamBuffer(1, rate, 4 * second);
    ASSERT_GE(stream, 0);
    // Three channels or a zero rate are refused.
    EXPECT_EQ(CreateStreamBuffer(3, rate, 4 * second), -1);
    EXPECT_EQ(CreateStreamBuffer(1, 0, 4 * second), -1);
    const std::vector<int16_t> tone = ToneSamples(440, 4000, rate);
    WriteStreamBuffer(stream, 0, reinterpret_cast<const uint8_t*>(tone.data()), 4 * second);
    ASSERT_EQ(PlayStreamBuffer(stream, 1), 0);
    HeadlessAdvanceClock(1500);
    // Positions are byte offsets: 1.5 s is 24000. The 4096-byte margin allows for the device's
    // block size.
    EXPECT_NEAR(GetStreamPlayPosition(stream), 3 * second / 2, 4096);
    HeadlessAdvanceClock(3000);
    // 4.5 s into a 4 s ring that loops comes back to 0.5 s, that is 8000 bytes.
    EXPECT_NEAR(GetStreamPlayPosition(stream), second / 2, 4096) << "wrapped";
    EXPECT_EQ(IsStreamPlaying(stream), 1);
    SetStreamVolume(stream, -10000);
    HeadlessAdvanceClock(100);
    // The mix from the 100 ms after the volume change is thrown away, so only the 500 ms that
    // follow are measured.
    HeadlessTakeAudio();
    HeadlessAdvanceClock(500);
    EXPECT_LT(MixRms(HeadlessTakeAudio(), 0, kRate / 2), 1e-6);
    StopStreamBuffer(stream);
    const int stopped = GetStreamPlayPosition(stream);
    HeadlessAdvanceClock(500);
    // A stopped stream's position does not advance with the clock.
    EXPECT_EQ(GetStreamPlayPosition(stream), stopped);
    // Played once, it ends at the ring's end.
    SetStreamPlayPosition(stream, 3 * second);
    SetStreamVolume(stream, 0);
    PlayStreamBuffer(stream, 0);
    HeadlessAdvanceClock(1200);
    EXPECT_EQ(IsStreamPlaying(stream), 0);
    EXPECT_EQ(DeleteStreamBuffer(stream), 0);
    EXPECT_EQ(GetStreamPlayPosition(stream), -1);
}

TEST_F(SoundKit, ALoopingStreamWrapsWithoutAClick) {
    // Half a second of whole cycles: at each wrap the ring's end meets its start smoothly,
    // so the converted sound must too.
    const int rate = 8000;
    const double hz = 400, amplitude = 12000.0 / 32768;
    // 500 ms at 400 Hz is exactly 200 cycles (4000 samples, 8000 bytes), so the ring's end joins
    // its start with no jump.
    const std::vector<int16_t> tone = ToneSamples(hz, 500, rate);
    const int stream = CreateStreamBuffer(1, rate, int(tone.size() * 2));
    ASSERT_GE(stream, 0);
    WriteStreamBuffer(stream, 0, reinterpret_cast<const uint8_t*>(tone.data()), int(tone.size() * 2));
    ASSERT_EQ(PlayStreamBuffer(stream, 1), 0);
    HeadlessAdvanceClock(1300);
    const std::vector<float> mix = HeadlessTakeAudio();
    ASSERT_GE(mix.size(), size_t(2 * kRate));
    // No step steeper than the sine's own, once the filter has settled on the sudden start
    // (the wraps come at 0.5 and 1 s).
    const double steepest = amplitude * 2 * std::numbers::pi * hz / kRate;
    double worst = 0.0;
    // Samples i and i + 2 are a frame apart in one channel, with two channels interleaved as the 2
    // * kRate bounds assume. The scan skips the first 960 samples, where the filter settles, and
    // runs to 1.2 s so that both wraps are covered.
    for (size_t i = 2 * size_t(kRate) / 100; i + 2 < 2 * size_t(kRate) * 12 / 10; i += 2)
        worst = std::max(worst, double(std::abs(mix[i + 2] - mix[i])));
    EXPECT_LT(worst, steepest * 1.01);
    // The amplitude, measured over a second starting at 0.25 s, must stay within 0.2 %.
    EXPECT_NEAR(MixToneAmplitude(mix, kRate, kRate / 4, kRate, hz), amplitude, amplitude * 0.002);
    DeleteStreamBuffer(stream);
}

TEST_F(SoundKit, AFeedPlaysWhatIsPushedAndFallsSilentWhenDry) {
    const int feed = CreateSoundFeed(2, 44100);
    ASSERT_GE(feed, 0);
    const std::vector<int16_t> tone = ToneSamples(440, 500, 44100, 2);
    // 22050 frames is half a second at 44100 Hz.
    ASSERT_EQ(PushSoundFeed(feed, tone.data(), 44100 / 2), 0);
    // The converter's filter holds a few frames back until more comes.
    EXPECT_NEAR(GetSoundFeedQueuedFrames(feed), kRate / 2, kRate / 40);
    HeadlessAdvanceClock(400);
    // After 400 ms, 0.1 s remains, about 4800 frames.
    EXPECT_NEAR(GetSoundFeedQueuedFrames(feed), kRate / 10, kRate / 40);
    HeadlessAdvanceClock(600);
    EXPECT_EQ(GetSoundFeedQueuedFrames(feed), 0);
    const std::vector<float> mix = HeadlessTakeAudio();
    EXPECT_GT(MixRms(mix, 0, kRate * 4 / 10), 0.2);
    EXPECT_LT(MixRms(mix, kRate * 6 / 10, kRate * 3 / 10), 1e-6);
    // A negative count is refused. Once the feed is deleted, any push is refused.
    EXPECT_EQ(PushSoundFeed(feed, tone.data(), -1), -1);
    EXPECT_EQ(DeleteSoundFeed(feed), 0);
    EXPECT_EQ(PushSoundFeed(feed, tone.data(), 1), -1);
}

// Without OpenSoundDevice, loading still works, but playing fails and the sound reads as not
// playing.
TEST(SoundKitWithoutDevice, SoundsLoadButDoNotPlay) {
    SelectKitBackend(KitBackendKind::Headless);
    ASSERT_EQ(InitializeKit(), 0);
    const std::vector<uint8_t> wav = ToneWav(440, 100);
    const int sound = LoadSoundMemory(wav.data(), wav.size(), false);
    ASSERT_GE(sound, 0);
    EXPECT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), -1);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    ShutdownKit();
    EXPECT_EQ(IsSoundPlaying(sound), -1) << "the kit's end frees every sound";
}

} // namespace
