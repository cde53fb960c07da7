/*
 * Tests movie pictures loaded as graph handles, each fixture test running once for each of the two
 * encoded test formats. The fixture writes the encoded clip into a temporary data folder, loads it
 * through the ordinary picture loader, and reads colours back from the back buffer after a draw.
 * Playback is driven only by the headless clock, so every expectation names the movie time it
 * checks. The decoder tests read pictures and sound straight from memory, the conversion test
 * feeds one-pixel planes, and the file tests load from a folder archive and from cut or scribbled
 * bytes.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "kit/HeadlessKitFixture.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitDraw.h"
#include "kit/KitHeadless.h"
#include "kit/KitMovie.h"
#include "kit/KitMovieDecoder.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSound.h"
#include "kit/KitSoundMixer.h"
#include "support/Golden.h"
#include "support/SoundFixtures.h"
#include "support/TestMovies.h"

namespace {

// Joins the headless kit with the format parameter; data_ is the temporary folder that
// LoadTestMovie writes the clip into.
class KitMovie : public HeadlessKit, public ::testing::WithParamInterface<TestMovieFormat> {
  protected:
    // Clears the target, draws the graph at the origin and reads one back-buffer pixel. Pixels are
    // four bytes in blue, green, red order, so bytes 2, 1 and 0 give red, green and blue. The draw
    // is also what lets a playing movie move on to the picture due by the clock.
    std::array<int, 3> DrawnColour(int graph, int x, int y) {
        ClearDrawTarget();
        DrawGraphAt(0, 0, graph, 0);
        int w = 0, h = 0;
        // Row-major offset of (x, y): in a buffer 160 wide, (5, 5) starts at (5 * 160 + 5) * 4 =
        // 3220.
        const uint8_t* p = GetBackBufferPixels(&w, &h) + (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {p[2], p[1], p[0]};
    }
    int LoadTestMovie() {
        // The clip is written with a slash but loaded with the backslash path the loader is given,
        // the same form the archive test uses.
        data_.WriteFile("qv_anim/CLIP.MOV", EncodeTestMovie(GetParam()));
        return LoadGraphFile("qv_anim\\CLIP.MOV");
    }
    TempDataFolder data_;
};

// By the decoder test below, frame 14 is red and due until 500 ms, frame 15 is blue from 500 ms,
// and the last picture ends at 1000 ms. Those times set each step here.
TEST_P(KitMovie, PlaysOnceShowingTheLastPictureDueByTheClockThenEnds) {
    const int graph = LoadTestMovie();
    ASSERT_NE(graph, -1);
    int width = 0, height = 0;
    GetGraphSize(graph, &width, &height);
    EXPECT_EQ(width, kTestMovieWidth);
    EXPECT_EQ(height, kTestMovieHeight);
    // State 0 means not playing, 1 playing, and -1, after the delete, no such graph.
    EXPECT_EQ(GetMovieGraphState(graph), 0) << "loaded, not yet played";
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieRed)) << "the first picture shows at once";
    // Decoding and conversion give the same bytes on every machine.
    int w = 0, h = 0;
    const uint8_t* frame = GetBackBufferPixels(&w, &h);
    // One golden image per format, since the two decoders need not give the same bytes as each
    // other.
    ExpectMatchesGolden(GetParam() == TestMovieFormat::Theora ? "kit_movie_theora_first"
                                                              : "kit_movie_mpeg_first",
                        frame, w, h);

    ASSERT_EQ(PlayMovieGraph(graph), 0);
    EXPECT_EQ(GetMovieGraphState(graph), 1);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieRed));
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, kTestMovieHeight - 5), kMovieGreen));
    // 490 ms of clock is 490 ms of movie time, 10 ms short of frame 15.
    HeadlessAdvanceClock(490);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieRed)) << "frame 14 is due until 500 ms";
    HeadlessAdvanceClock(10);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieBlue)) << "frame 15 is due at 500 ms";

    // 500 + 499 = 999 ms, one short of the last picture's end, so the movie still plays.
    HeadlessAdvanceClock(499);
    EXPECT_EQ(GetMovieGraphState(graph), 1) << "the last picture stays until one second";
    HeadlessAdvanceClock(1);
    EXPECT_EQ(GetMovieGraphState(graph), 0);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieBlue)) << "the last picture stays";
    // Play on an ended movie still returns 0 but leaves the state at 0.
    EXPECT_EQ(PlayMovieGraph(graph), 0);
    EXPECT_EQ(GetMovieGraphState(graph), 0) << "an ended movie does not start again";
    EXPECT_EQ(DeleteGraphHandle(graph), 0);
    EXPECT_EQ(GetMovieGraphState(graph), -1);
}

// Paused at 300 ms, the 5000 ms that pass do not count as movie time; after play, 300 + 190 = 490
// ms is still red and 300 + 210 = 510 ms is blue.
TEST_P(KitMovie, APauseHoldsThePictureAndPlayGoesOnFromThere) {
    const int graph = LoadTestMovie();
    ASSERT_NE(graph, -1);
    PlayMovieGraph(graph);
    HeadlessAdvanceClock(300);
    EXPECT_EQ(PauseMovieGraph(graph), 0);
    EXPECT_EQ(GetMovieGraphState(graph), 0);
    HeadlessAdvanceClock(5000);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieRed));
    PlayMovieGraph(graph);
    HeadlessAdvanceClock(190);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieRed)) << "at 490 ms of movie time";
    HeadlessAdvanceClock(20);
    EXPECT_TRUE(NearColour(DrawnColour(graph, 5, 5), kMovieBlue));
    EXPECT_EQ(GetMovieGraphState(graph), 1);
}

// The test movie's tone is a sine at a quarter of full scale, the same on both channels.
constexpr double kToneRms = 0.25 / std::numbers::sqrt2;

// Each step draws and adds 16 ms. The phases are 3 steps unplayed (0 to 48 ms), 15 at full volume
// (48 to 288), 10 at volume 5000 (288 to 448), 5 paused (448 to 528), 10 playing again (528 to
// 688), and 80 ms after the delete (688 to 768).
TEST_P(KitMovie, ItsSoundTrackIsHeardAtTheMovieVolumeAndStopsWithIt) {
    ASSERT_EQ(OpenSoundDevice(), 0);
    // Captures the mixed output from here on, so the whole timeline is in what HeadlessTakeAudio
    // returns.
    HeadlessCaptureAudio(true);
    const int graph = LoadTestMovie();
    ASSERT_NE(graph, -1);
    // The movie moves on when its graph is drawn, as the compositor does once a frame.
    const auto playFrames = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            DrawnColour(graph, 5, 5);
            HeadlessAdvanceClock(16);
        }
    };
    playFrames(3);
    PlayMovieGraph(graph);
    playFrames(15);
    SetMovieGraphVolume(5000, graph);
    playFrames(10);
    PauseMovieGraph(graph);
    playFrames(5);
    PlayMovieGraph(graph);
    playFrames(10);
    ASSERT_EQ(DeleteGraphHandle(graph), 0);
    HeadlessAdvanceClock(80);

    const std::vector<float> mix = HeadlessTakeAudio();
    // Each phase in milliseconds from the first frame, its first 16 ms left for the change.
    const auto rms = [&](int fromMs, int toMs) {
        // 48 frames per millisecond is a 48000 Hz mix. rms(48, 288) skips to 64 ms, so it starts
        // at frame 3072 and spans 224 * 48 = 10752 frames.
        constexpr size_t kFramesPerMs = 48;
        return MixRms(mix, size_t(fromMs + 16) * kFramesPerMs, size_t(toMs - fromMs - 16) * kFramesPerMs);
    };
    // The mix is interleaved stereo, so frames are half the floats, and 768 ms need 36864 frames.
    ASSERT_GE(mix.size() / 2, size_t(48 * 768));
    EXPECT_LT(rms(0, 48), 1e-6) << "a movie loaded and not played is silent";
    EXPECT_NEAR(rms(48, 288), kToneRms, kToneRms * 0.15) << "full volume";
    // Volume 5000 of 10000 is mapped onto 0 to 255 with integer division: 5000 * 255 / 10000 =
    // 127. GainForVolume gives the mixer's gain for that level.
    const double half = kToneRms * GainForVolume(5000 * 255 / 10000);
    EXPECT_NEAR(rms(288, 448), half, half * 0.2) << "volume 5000 on the mixer's law";
    EXPECT_LT(rms(448, 528), 1e-6) << "a pause drops what was queued ahead";
    EXPECT_NEAR(rms(528, 688), half, half * 0.2) << "it plays on after the pause";
    EXPECT_LT(rms(688, 768), 1e-6) << "deleting the graph ends its sound";
}

// The name generator gives the parameterised tests readable suffixes instead of indices.
INSTANTIATE_TEST_SUITE_P(Formats, KitMovie, ::testing::Values(TestMovieFormat::Theora, TestMovieFormat::Mpeg),
                         [](const auto& info) {
                             return info.param == TestMovieFormat::Theora ? "Theora" : "Mpeg";
                         });

// Read picture by picture, or with the whole sound read ahead first as a player may: the
// pictures met on the way are kept.
TEST(KitMovieDecoding, BothFormatsGiveEveryPictureOnTimeAndTheirSoundAsPcm) {
    // Four runs: each format read picture by picture, then with the sound read ahead first.
    for (TestMovieFormat format : {TestMovieFormat::Theora, TestMovieFormat::Mpeg}) {
        for (bool soundFirst : {false, true}) {
            SCOPED_TRACE(std::string(format == TestMovieFormat::Theora ? "Theora" : "MPEG") +
                         (soundFirst ? ", sound read ahead first" : ""));
            const std::vector<uint8_t> bytes = EncodeTestMovie(format);
            std::string error;
            auto decoder = OpenMovieDecoder(MovieInput::FromMemory(bytes.data(), bytes.size()), &error);
            ASSERT_TRUE(decoder) << error;
            // Reads ahead until ReadAheadForSound returns false. Any pictures passed on the way
            // must still come out of NextPicture below.
            while (soundFirst && decoder->ReadAheadForSound()) {
            }
            MoviePicture picture;
            std::vector<int64_t> times;
            std::vector<std::array<int, 3>> colours;
            std::vector<uint8_t> bgra(size_t(kTestMovieWidth) * kTestMovieHeight * 4);
            // Every picture is converted in full, but only pixel 5 of the first row is kept: bytes
            // 20 to 22, which are 5 * 4 onward, in blue, green, red order.
            while (decoder->NextPicture(picture)) {
                times.push_back(picture.timeMs);
                ConvertYuvToBgra(picture, bgra.data());
                colours.push_back({bgra[22], bgra[21], bgra[20]});
            }
            ASSERT_EQ(times.size(), size_t(kTestMovieFrames));
            EXPECT_EQ(times[0], 0);
            EXPECT_EQ(times[15], 500);
            // Relies on picture still holding the last picture after the NextPicture call that
            // returned false.
            EXPECT_EQ(picture.timeMs + picture.durationMs, 1000) << "the last picture ends at one second";
            EXPECT_TRUE(NearColour(colours[14], kMovieRed));
            EXPECT_TRUE(NearColour(colours[15], kMovieBlue));
            const MovieSound& sound = decoder->sound;
            ASSERT_EQ(sound.channels, 1);
            // About a second of the tone, at a quarter of full scale.
            EXPECT_NEAR(double(sound.samples.size()) / sound.rate, 1.0, 0.1);
            int peak = 0;
            for (int16_t s : sound.samples)
                peak = std::max(peak, std::abs(int(s)));
            // A quarter of full scale is 32768 / 4 = 8192, with 1500 of slack for the codec.
            EXPECT_NEAR(peak, 8192, 1500);
        }
    }
}

// Each case is one pixel: a 1 x 1 picture whose three planes point at single bytes with stride 1.
TEST(KitMovieDecoding, TheConversionIsStudioRangeBt601) {
    // Black, white, and the primaries as a studio-range encoder writes them.
    struct Case {
        uint8_t y, cb, cr;
        std::array<int, 3> rgb;
    } cases[] = {
        {16, 128, 128, {0, 0, 0}},  {235, 128, 128, {255, 255, 255}}, {81, 90, 240, {255, 0, 0}},
        {145, 54, 34, {0, 255, 1}}, {41, 240, 110, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        MoviePicture picture;
        picture.width = picture.height = 1;
        picture.planes[0] = &c.y;
        picture.planes[1] = &c.cb;
        picture.planes[2] = &c.cr;
        picture.strides[0] = picture.strides[1] = picture.strides[2] = 1;
        uint8_t bgra[4];
        ConvertYuvToBgra(picture, bgra);
        // Output is blue, green, red, alpha, with alpha always set to 255.
        EXPECT_TRUE(NearColour({bgra[2], bgra[1], bgra[0]}, c.rgb)) << int(c.y);
        EXPECT_EQ(bgra[3], 255);
    }
}

// Same headless kit without a format parameter, for tests that write their own files.
class KitMovieFiles : public HeadlessKit {
  protected:
    TempDataFolder data_;
};

TEST_F(KitMovieFiles, AMovieInsideItsFolderArchivePlays) {
    // Both movies sit inside an archive named after the qv_anim folder, and the loads below name
    // the folder, not the archive.
    data_.WriteArchive("QV_ANIM.QVX", {{"OP.MPG", EncodeTestMovie(TestMovieFormat::Mpeg)},
                                       {"OP.OGV", EncodeTestMovie(TestMovieFormat::Theora)}});
    for (const char* name : {"qv_anim\\OP.MPG", "qv_anim\\OP.OGV"}) {
        const int graph = LoadGraphFile(name);
        ASSERT_NE(graph, -1) << name;
        PlayMovieGraph(graph);
        // The clip lasts one second, so after 1000 ms of clock each format has ended.
        HeadlessAdvanceClock(1000);
        EXPECT_EQ(GetMovieGraphState(graph), 0) << name;
        DeleteGraphHandle(graph);
    }
}

TEST_F(KitMovieFiles, DamagedMoviesGiveMinusOneOrEndWithoutHarm) {
    const std::vector<uint8_t> ogv = EncodeTestMovie(TestMovieFormat::Theora);
    const std::vector<uint8_t> mpg = EncodeTestMovie(TestMovieFormat::Mpeg);
    // Keeps the first min(size, length) bytes, so a cut longer than the file leaves it whole.
    auto cut = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
    };
    auto scribbled = [](std::vector<uint8_t> bytes) {
        // XORs every 97th byte from a third of the way in, leaving the front of the file as
        // written.
        for (size_t i = bytes.size() / 3; i < bytes.size(); i += 97)
            bytes[i] ^= 0x5A;
        return bytes;
    };
    // Headers cut short or a bare signature: nothing to show.
    for (const auto& bytes : {cut(ogv, 60), cut(ogv, 4), cut(mpg, 4), cut(mpg, 20)}) {
        data_.WriteFile("BAD.MOV", bytes);
        EXPECT_EQ(LoadGraphFile("BAD.MOV"), -1);
    }
    // Damage after the headers: the movie plays what it can and ends.
    for (const auto& bytes :
         {cut(ogv, ogv.size() / 2), cut(mpg, mpg.size() / 2), scribbled(ogv), scribbled(mpg)}) {
        data_.WriteFile("BAD.MOV", bytes);
        const int graph = LoadGraphFile("BAD.MOV");
        // Damage may still be caught at load; only movies that load are played to the end.
        if (graph == -1) continue;
        PlayMovieGraph(graph);
        // At most 80 steps of 16 ms is 1280 ms, past the clip's one second. The loop stops as soon
        // as the state leaves 1.
        for (int step = 0; step < 80 && GetMovieGraphState(graph) == 1; ++step) {
            HeadlessAdvanceClock(16);
            DrawGraphAt(0, 0, graph, 0);
        }
        EXPECT_EQ(GetMovieGraphState(graph), 0);
        DeleteGraphHandle(graph);
    }
}

} // namespace
