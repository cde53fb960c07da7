// The streamed music format and its player: codes, headers, the encoder, the loop wrap, the
// four-second ring, the fade and the play-once switch.
#include <cstring>

#include "core/FileArchives.h"
#include "kit/Sjis.h"
#include "kit/format/ByteWriter.h"
#include "scene/SoundFixture.h"
#include "scene/SoundStreamFormat.h"

namespace {

struct MemoryTrack {
    std::vector<uint8_t> bytes; // the whole track, header first
};

size_t ReadMemoryCodes(void* source, uint64_t at, uint8_t* out, size_t count) {
    const auto& track = *static_cast<MemoryTrack*>(source);
    const uint64_t start = kWadyHeaderSize + at;
    if (start >= track.bytes.size()) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, track.bytes.size() - start));
    std::memcpy(out, track.bytes.data() + start, n);
    return n;
}

WadyHeader Parse(const std::vector<uint8_t>& track) {
    WadyHeader header;
    std::string problem;
    EXPECT_TRUE(ParseWadyHeader(track.data(), track.size(), track.size(), &header, &problem)) << problem;
    return header;
}

std::vector<int16_t> Decode(MemoryTrack& track, const WadyHeader& header, WadyCursor& cursor, int frames,
                            bool silentAfterLoop = false) {
    std::vector<int16_t> pcm(size_t(frames) * size_t(header.channels));
    std::vector<uint8_t> scratch;
    DecodeWadyFrames(header, cursor, ReadMemoryCodes, &track, pcm.data(), frames, silentAfterLoop, scratch);
    return pcm;
}

TEST(WadyFormat, CodesDecodeAsAbsoluteValuesOrScaledSteps) {
    struct Case {
        uint8_t code;
        int scale;
        int16_t before;
        int16_t after;
    };
    const Case cases[] = {
        {0x80, 1, 1234, 0}, {0xBF, 1, 0, 32256},      {0xC0, 1, 0, -32768},
        {0xFF, 1, 0, -512}, {0x41, 2, 100, 96},       {0x3F, 1, 10, 1010},
        {0x40, 9, 55, 55},  {0x3F, 3, 32000, -30536}, {0x7F, 1, -32000, 32536},
    };
    for (const Case& c : cases) {
        int16_t predictor = c.before;
        int16_t out = 0;
        DecodeWadyBlock(&c.code, &out, 1, c.scale, &predictor, 1, false);
        EXPECT_EQ(out, c.after) << std::hex << int(c.code);
        EXPECT_EQ(predictor, c.after);
    }
    // Stereo keeps one predictor per channel; silent output still advances them.
    const uint8_t codes[] = {0x81, 0x82, 0x01, 0x41};
    int16_t predictors[2] = {};
    int16_t pcm[4] = {};
    DecodeWadyBlock(codes, pcm, 2, 1, predictors, 2, true);
    EXPECT_EQ(pcm[2], 0);
    EXPECT_EQ(predictors[0], 512 + 2);
    EXPECT_EQ(predictors[1], 1024 - 2);
}

TEST(WadyFormat, HeadersThePlayerCannotStreamAreRefused) {
    const std::vector<uint8_t> good = EncodeWadyTrack(ToneSamples(440, 100, 22050, 2), 2, 22050, 1, 0, 0);
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"magic", 0, {'W', 'A', 'V', 'E'}},
        {"three channels", 6, {3, 0}},
        {"rate 0", 8, {0, 0, 0, 0}},
        {"rate 48000", 8, {0x80, 0xBB, 0, 0}},
        {"8-bit output", 46, {8, 0}},
        {"not PCM", 32, {3, 0}},
        {"loop start after the loop end", 24, {0x00, 0x20, 0, 0}},
        {"loop start at the loop end", 20, {0, 0, 0, 0}}, // loop end 0 is the data's end
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> track = good;
        std::copy(c.bytes.begin(), c.bytes.end(), track.begin() + static_cast<std::ptrdiff_t>(c.offset));
        if (std::string(c.what) == "loop start at the loop end") ByteWriter(&track).PutU32(24, 2205 * 2);
        WadyHeader header;
        std::string problem;
        EXPECT_FALSE(ParseWadyHeader(track.data(), track.size(), track.size(), &header, &problem)) << c.what;
        EXPECT_FALSE(problem.empty());
    }
    WadyHeader header;
    std::string problem;
    EXPECT_FALSE(ParseWadyHeader(good.data(), 40, good.size(), &header, &problem)) << "cut short";
    // A data size larger than the entry is cut to the entry.
    ASSERT_TRUE(ParseWadyHeader(good.data(), good.size(), 48 + 1001, &header, &problem)) << problem;
    EXPECT_EQ(header.dataBytes, 1000u);
    EXPECT_EQ(header.loopEnd, 1000u);
}

TEST(WadyFormat, TheEncoderRoundTripsAcrossTheLoop) {
    const int rate = 8000;
    const std::vector<int16_t> tone = ToneSamples(300, 2000, rate, 2);
    MemoryTrack track{EncodeWadyTrack(tone, 2, rate, 2, 4000, 12000)};
    const WadyHeader header = Parse(track.bytes);
    EXPECT_EQ(header.loopStart, 8000u);
    EXPECT_EQ(header.loopEnd, 24000u);
    WadyCursor cursor;
    const std::vector<int16_t> pcm = Decode(track, header, cursor, 12000 + 3000);
    for (size_t i = 0; i < 24000; ++i)
        ASSERT_NEAR(pcm[i], tone[i], 300) << i;
    // After the wrap the loop start plays again exactly as it did the first time.
    for (size_t i = 0; i < 6000; ++i)
        ASSERT_EQ(pcm[24000 + i], pcm[8000 + i]) << i;
    EXPECT_TRUE(cursor.looped);
}

TEST(WadyFormat, WrapsAtABlockEdgeAndAsOftenAsABlockNeeds) {
    const int rate = 1000;
    const std::vector<int16_t> tone = ToneSamples(37, 5000, rate, 2);
    MemoryTrack track{EncodeWadyTrack(tone, 2, rate, 1, 2000, 0)};
    const WadyHeader header = Parse(track.bytes);
    WadyCursor cursor;
    std::vector<int16_t> first;
    for (int block = 0; block < 5; ++block) {
        const std::vector<int16_t> second = Decode(track, header, cursor, rate);
        if (block == 2) first = second;
    }
    EXPECT_FALSE(cursor.looped) << "the data ends exactly at the block's end";
    EXPECT_EQ(Decode(track, header, cursor, rate), first) << "the next block starts at the loop start";
    EXPECT_TRUE(cursor.looped);

    // A loop of 300 frames wraps three times within one second; the track sounds silent
    // after its first pass when it is to play once.
    MemoryTrack shortLoop{EncodeWadyTrack(tone, 2, rate, 1, 100, 400)};
    const WadyHeader loopHeader = Parse(shortLoop.bytes);
    WadyCursor loopCursor;
    const std::vector<int16_t> looped = Decode(shortLoop, loopHeader, loopCursor, rate);
    for (size_t i = 0; i < 600; ++i)
        ASSERT_EQ(looped[800 + i], looped[200 + i]) << i;
    WadyCursor onceCursor;
    const std::vector<int16_t> once = Decode(shortLoop, loopHeader, onceCursor, rate, true);
    EXPECT_TRUE(std::any_of(once.begin(), once.begin() + 800, [](int16_t s) { return s != 0; }));
    EXPECT_TRUE(std::all_of(once.begin() + 800, once.end(), [](int16_t s) { return s == 0; }));
}

// The player on the virtual device, through the music archive as the game ships it.
class StreamedMusic : public SoundScene {
  protected:
    void WriteMusic(const std::vector<ArchiveSourceEntry>& tracks) {
        std::string problem;
        ASSERT_TRUE(WriteArchiveFile(data.Path() + "/qv_bgm.qvx", ArchiveFamily::kMusic, tracks, &problem))
            << problem;
        ArchiveIndexTable table;
        FILE* file = std::fopen((data.Path() + "/qv_bgm.qvx").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(ReadArchiveIndex(file, ArchiveHeaderTest::kNone, &table, &problem),
                  ArchiveIndexResult::kRead);
        std::fclose(file);
        table.fileName = "qv_bgm.qvx";
        gBgmArchive = table;
        gBgmFromBgmArchive = 1;
    }
    // Runs the per-frame update over the given virtual time; returns what was heard.
    static std::vector<float> Play(int milliseconds) {
        HeadlessCaptureAudio(true);
        for (int t = 0; t < milliseconds; t += 16) {
            UpdateSound();
            HeadlessAdvanceClock(16);
        }
        return HeadlessTakeAudio();
    }
};

// A tone for 1.5 s, then silence; the loop covers 2 s to 5 s. Everything after the first
// 1.5 s must stay silent: a ring block that was not refilled would play the tone again.
TEST_F(StreamedMusic, TheRingIsRefilledBehindThePlayPosition) {
    const int rate = 22050;
    std::vector<int16_t> samples = ToneSamples(440, 5000, rate, 2);
    std::fill(samples.begin() + rate * 3, samples.end(), 0);
    WriteMusic({{"M01", EncodeWadyTrack(samples, 2, rate, 2, 2 * rate, 5 * rate)}});
    PlayBgm(1);
    EXPECT_EQ(gWadyState, kWadyPlaying);
    EXPECT_EQ(gVarS[SavedBgmNumber], 1);
    const std::vector<float> heard = Play(12000);
    const size_t second = 48000;
    EXPECT_GT(MixRms(heard, second / 10, second), 0.1);
    for (size_t at = second * 2; at + second / 2 < heard.size(); at += second / 2)
        EXPECT_LT(MixRms(heard, at, second / 2), 0.01)
            << "stale ring audio at " << at / double(second) << " s";
    EXPECT_EQ(gWadyState, kWadyPlaying);
}

// A track that is not there is the author's mistake whatever the player hears: told by its
// name, from the music archive as from the Ogg files, also when the volume is 0 or the music
// is switched off; a track that is there is never told, nor the leaving screens' request,
// which names no track.
TEST_F(StreamedMusic, AMissingTrackIsToldWhateverTheVolume) {
    WriteMusic({{"M01", EncodeWadyTrack(ToneSamples(440, 200, 22050, 2), 2, 22050, 2, 0, 0)}});
    data.WriteFile("qv_ogmBGM01.OGG", ToneOgg(220, 200));
    struct Case {
        const char* what;
        int volume, switchedOff;
    };
    const Case cases[] = {{"full volume", 255, 0}, {"volume 0", 0, 0}, {"switched off", 255, 1}};
    for (int fromArchive : {1, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fromArchive ? " from the archive" : " from Ogg files"));
            gBgmFromBgmArchive = fromArchive;
            for (int i = 0; i < 5; ++i)
                gVarG[ClassicVolume + i] = c.volume;
            gVarG[ClassicSoundOff] = c.switchedOff;
            messages.clear();
            PlayBgm(1);
            PlayBgm(kMusicFadeOut);
            PlayBgm(9);
            PlayBgm(0);
            EXPECT_EQ(messages, std::vector<std::string>{Utf8ToSjis(
                                    fromArchive ? "BGM: M09 がない" : "BGM: qv_ogmBGM09.OGG がない")});
        }
    }
}

// The viewer and the flowchart stop the music as they leave, and the track that played before
// plays again when it is asked for next.
TEST_F(StreamedMusic, TheLeavingScreensRequestStopsTheMusicUntilTheNextRequest) {
    WriteMusic({{"M01", EncodeWadyTrack(ToneSamples(440, 2000, 22050), 1, 22050, 2, 0, 0)}});
    data.WriteFile("qv_ogmBGM01.OGG", ToneOgg(220, 2000));
    const auto playing = [] { return gBgmFromBgmArchive ? gWadyState == kWadyPlaying : Channels().bgm >= 0; };
    for (int fromArchive : {1, 0}) {
        SCOPED_TRACE(fromArchive ? "from the archive" : "from Ogg files");
        gBgmFromBgmArchive = fromArchive;
        PlayBgm(1);
        ASSERT_TRUE(playing());
        PlayBgm(kMusicFadeOut);
        EXPECT_FALSE(playing());
        EXPECT_EQ(gVarS[SavedBgmNumber], kMusicFadeOut);
        PlayBgm(1);
        EXPECT_TRUE(playing());
        PlayBgm(0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(StreamedMusic, AShortTrackPlaysOnceAndAFadeEndsOnItsFiftiethPump) {
    WriteMusic({{"M02", EncodeWadyTrack(ToneSamples(440, 3000, 22050), 1, 22050, 2, 0, 0)},
                {"M03", EncodeWadyTrack(ToneSamples(440, 8000, 8000), 1, 8000, 2, 0, 0)}});
    PlayBgm(2);
    std::vector<float> heard = Play(6000);
    EXPECT_GT(MixRms(heard, 48000 / 2, 48000 * 2), 0.1);
    EXPECT_LT(MixRms(heard, 48000 * 41 / 10, 48000), 1e-4) << "silent after its four seconds";
    EXPECT_EQ(gWadyState, kWadyPlaying) << "a short track reads as playing until stopped";

    PlayBgm(3);
    StartBgmFadeOut(20);
    EXPECT_EQ(gVarS[SavedBgmNumber], 0);
    Updates(49);
    EXPECT_EQ(gWadyState, kWadyPlaying);
    Updates(1);
    EXPECT_EQ(gWadyState, kWadyStopped);
    // A fade step of 0 still ends.
    PlayBgm(3);
    StartBgmFadeOut(0);
    Updates(1001);
    EXPECT_EQ(gWadyState, kWadyStopped);
}

// The music falls smoothly over the fade's fifty updates instead of playing on at full level
// and stopping dead.
TEST_F(StreamedMusic, AFadeLowersTheLevelSteadilyToSilence) {
    WriteMusic({{"M01", EncodeWadyTrack(ToneSamples(440, 8000, 8000), 1, 8000, 2, 0, 0)}});
    PlayBgm(1);
    const size_t ms = 48;
    const double full = MixRms(Play(1000), 500 * ms, 400 * ms);
    ASSERT_GT(full, 0.1);
    StartBgmFadeOut(20);
    const std::vector<float> heard = Play(800);
    const struct {
        int at;
        double low, high;
    } marks[] = {{200, 0.6, 0.9}, {400, 0.35, 0.65}, {600, 0.1, 0.4}};
    double before = 1.0;
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.at);
        const double level = MixRms(heard, (mark.at - 20) * ms, 40 * ms) / full;
        EXPECT_GT(level, mark.low);
        EXPECT_LT(level, mark.high);
        EXPECT_LT(level, before);
        before = level;
    }
    EXPECT_EQ(gWadyState, kWadyStopped);
}

TEST_F(StreamedMusic, SwitchesPauseAndResumeAndARefusedTrackStaysOff) {
    std::vector<uint8_t> bad = EncodeWadyTrack(ToneSamples(440, 500, 8000), 1, 8000, 1, 0, 0);
    ByteWriter(&bad).PutU16(6, 7);
    WriteMusic({{"M01", EncodeWadyTrack(ToneSamples(440, 6000, 8000), 1, 8000, 2, 0, 0)}, {"M02", bad}});
    PlayBgm(1);
    gVarG[ClassicSoundOff] = 1;
    ApplySoundSwitches();
    EXPECT_EQ(gWadyState, kWadyPaused);
    EXPECT_LT(MixRms(Play(500), 4800, 4800), 1e-6);
    gVarG[ClassicSoundOff] = 0;
    ApplySoundSwitches();
    EXPECT_EQ(gWadyState, kWadyPlaying);
    EXPECT_GT(MixRms(Play(500), 4800, 4800), 0.1);
    PlayBgm(2);
    EXPECT_EQ(gWadyState, kWadyStopped);
    EXPECT_EQ(gVarS[SavedBgmNumber], 2);
    PlayBgm(9);
    EXPECT_EQ(gWadyState, kWadyStopped) << "no such entry";
}

} // namespace
