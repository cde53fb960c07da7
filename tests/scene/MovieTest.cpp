/*
 * Tests full-screen animation playback, where the MovieType setting and the name choose between a
 * numbered JPEG picture sequence under qv_jpg, a movie graph under qv_anim, or nothing at all. The
 * fixture loads a landscape background, renders it once and keeps the colour at (2, 2) as scene_,
 * so each test can tell whether the scene or an animation is showing. Tests start playback with
 * PlayFullScreenAnimation and drive it with RenderFrame, HeadlessAdvanceClock and Click. They then
 * read gJpgSequenceFps, gFullMovieGraph and gTransitionCounter to see whether an animation runs
 * and holds the script.
 */
#include <gtest/gtest.h>

#include "app/Input.h"
#include "core/AppServices.h"
#include "core/PictureLoadFixtures.h"
#include "kit/KitMovie.h"
#include "scene/BackgroundFixture.h"
#include "support/TestMovies.h"

namespace {

// " がない" in Shift-JIS.
const std::string kMissing = "\x20\x82\xaa\x82\xc8\x82\xa2";

class FullScreenAnimation : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight))});
        LoadBackground("LAND", -1);
        // AnimFps 0 gives sequences the default rate of 30 a second, as the rate test shows, and
        // MovieNoSkip 0 lets a click stop a movie.
        gVarS[AnimFps] = 0;
        gVarS[MovieNoSkip] = 0;
        RenderFrame();
        // Taken after a render, so it is the reference for "the scene shows, no animation" in
        // every test.
        scene_ = Rgb(2, 2);
    }
    void TearDown() override {
        // Tests set MovieType to choose the player, so it goes back to 0 before the next test.
        gVarG[MovieType] = 0;
        SceneTest::TearDown();
    }

    // Frames 1..count of a sequence, each a grey of 10 n, numbered with `digits` digits.
    void WriteSequence(const std::string& name, int count, int digits) {
        for (int n = 1; n <= count; ++n) {
            std::string number = std::to_string(n);
            // Pads with zeros to `digits`: n 3 with 2 digits gives "03"; when the number is
            // already wider, max(0, ...) adds nothing, so n 12 with 1 digit stays "12".
            number.insert(0, size_t(std::max(0, digits - int(number.size()))), '0');
            // Frame n is written as qv_jpg/<name><number>.JPG, an opaque grey whose channels are
            // 10 n, so frame 3 is 30, 30, 30.
            data_.WriteFile(
                "qv_jpg/" + name + number + ".JPG",
                EncodeTestJpeg(BlankPicture(8, 8, 0xFF000000u | 0x010101u * (10 * n)).bgra, 8, 8));
        }
    }
    void WriteMovies() {
        // Both formats share the base name, so setting 2 with a bare name finds OP.OGV, as the
        // case table notes.
        data_.WriteFile("qv_anim/OP.MPG", EncodeTestMovie(TestMovieFormat::Mpeg));
        data_.WriteFile("qv_anim/OP.OGV", EncodeTestMovie(TestMovieFormat::Theora));
    }
    // A left mouse press is what stops or skips a running animation in these tests.
    static void Click() { OnMouseDown(kMouseLeft); }
    // The scene's colour where the tests look.
    std::array<int, 3> scene_{};
};

TEST_F(FullScreenAnimation, TheMovieSettingAndTheNameChooseWhatAnimPlays) {
    WriteSequence("OP", 3, 1);
    WriteMovies();
    struct Case {
        int setting;
        const char* name;
        bool sequence;              // a picture sequence OP runs
        bool movie;                 // a movie graph plays
        std::array<int, 3> topLeft; // the first frame composed
    } cases[] = {
        {0, "OP.MPG", true, false, {10, 10, 10}},
        {0, "op", true, false, {10, 10, 10}},
        {1, "OP.MPG", false, false, {}},
        {2, "OP.MPG", false, true, kMovieRed},
        {2, "op", false, true, kMovieRed}, // OP.OGV
        {2, "NONE", false, false, {}},
        {3, "OP", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.setting) + " " + c.name);
        gVarG[MovieType] = c.setting;
        // Reset so each case sees only the hold its own animation takes on the script.
        gTransitionCounter = 0;
        PlayFullScreenAnimation(c.name);
        // The mode follows the setting even when nothing plays, as with 1, 3 and NONE.
        EXPECT_EQ(gFullMovieMode, c.setting);
        EXPECT_EQ(gJpgSequenceFps != 0, c.sequence);
        EXPECT_EQ(gFullMovieGraph != -1, c.movie);
        EXPECT_EQ(gTransitionCounter, c.sequence || c.movie ? 1 : 0)
            << "the script is held only by an animation";
        if (c.sequence) {
            EXPECT_EQ(gJpgSequenceName, "OP");
        }
        if (c.movie) {
            EXPECT_EQ(GetMovieGraphState(gFullMovieGraph), 1);
        }
        // For a sequence the first frame, grey 10, is composed; when nothing plays, the scene
        // stays unchanged.
        RenderFrame();
        if (c.sequence || c.movie) {
            EXPECT_TRUE(NearColour(Rgb(2, 2), c.topLeft));
        } else {
            EXPECT_EQ(Rgb(2, 2), scene_);
        }
        // Whatever played, a click leaves both the sequence rate and the movie graph idle.
        Click();
        EXPECT_EQ(gJpgSequenceFps, 0);
        EXPECT_EQ(gFullMovieGraph, -1);
    }
}

TEST_F(FullScreenAnimation, TheSequenceRateIsAnimFpsAndZeroOrLessMeansThirty) {
    WriteSequence("OP", 3, 1);
    // A positive rate is kept as given; 0 and -5 both fall back to 30.
    for (auto [fps, expected] : {std::pair{12, 12}, {0, 30}, {-5, 30}}) {
        gVarS[AnimFps] = fps;
        PlayFullScreenAnimation("OP");
        EXPECT_EQ(gJpgSequenceFps, expected) << fps;
        Click();
    }
}

TEST_F(FullScreenAnimation, TheProbeFindsTheFirstFrameInEveryWidth) {
    // Short sequences too: a probe by frame 10, 100 ... would miss all but the first two.
    struct Case {
        const char* name;
        int frames, digits;
    } cases[] = {{"A", 3, 1}, {"B", 5, 2}, {"C", 50, 3}, {"D", 2, 4}, {"E", 1, 5}, {"F", 12, 2}};
    for (const Case& c : cases) {
        WriteSequence(c.name, c.frames, c.digits);
        int first = -1;
        // The probe returns the digit width and hands back the first frame's graph, which each
        // case deletes so that no handle is left over.
        EXPECT_EQ(FindSequenceDigits(c.name, &first), c.digits) << c.name;
        EXPECT_NE(first, -1);
        DeleteGraphHandle(first);
    }
    // Starts at 0 so the check shows that a failed probe writes -1 itself.
    int first = 0;
    EXPECT_EQ(FindSequenceDigits("Z", &first), 0);
    EXPECT_EQ(first, -1);
}

TEST_F(FullScreenAnimation, AMissingOrDamagedAnimationIsReportedAndEndsAtOnce) {
    // A file of filler bytes that cannot be decoded as a movie.
    data_.WriteFile("qv_anim/BROKEN.OGV", std::vector<uint8_t>(300, 0x4F));
    struct Case {
        int setting;
        const char* name;
        const char* said;
    } cases[] = {
        {0, "NOPE.MPG", "ANIM:NOPE"}, {2, "NOPE", "ANIM:NOPE.ogv"}, {2, "BROKEN", "ANIM:BROKEN.ogv"}};
    for (const Case& c : cases) {
        gVarG[MovieType] = c.setting;
        PlayFullScreenAnimation(c.name);
        EXPECT_TRUE(Reported(c.said + kMissing)) << c.name;
        EXPECT_EQ(gJpgSequenceFps, 0) << "no sequence holds the screen or the wheel";
        EXPECT_EQ(gFullMovieGraph, -1);
        EXPECT_EQ(gTransitionCounter, 0);
    }
}

// Four frames numbered with two digits; at 30 a second a frame lasts about 33.3 ms.
TEST_F(FullScreenAnimation, ASequenceRunsByTheClockAndEndsAtItsFirstMissingFrame) {
    WriteSequence("OP", 4, 2);
    PlayFullScreenAnimation("OP");
    EXPECT_EQ(gAnimDigits, 2);
    RenderFrame();
    EXPECT_NEAR(Rgb(2, 2)[0], 10, 3);
    // 70 ms in, 70 / 33.3 rounds down to index 2, the third frame, grey 30; JPEG loss is why the
    // check allows 3.
    HeadlessAdvanceClock(70); // frame 3 of 30 a second
    RenderFrame();
    EXPECT_NEAR(Rgb(2, 2)[0], 30, 3);
    HeadlessAdvanceClock(40); // frame 4
    RenderFrame();
    EXPECT_NEAR(Rgb(2, 2)[0], 40, 3);
    EXPECT_EQ(gTransitionCounter, 1);
    // The clock is now at 144 ms, index 4, so the sequence wants OP05, which does not exist.
    HeadlessAdvanceClock(34); // frame 5 is missing
    RenderFrame();
    EXPECT_EQ(gJpgSequenceFps, 0);
    EXPECT_EQ(gTransitionCounter, 0);
    EXPECT_EQ(Rgb(2, 2), scene_) << "the scene in the same frame";
}

// Runs once with "OP.MPG" and once with "OP", which setting 2 plays from OP.OGV.
class MovieToTheEnd : public FullScreenAnimation, public ::testing::WithParamInterface<const char*> {};

TEST_P(MovieToTheEnd, PlaysWithItsColoursThenShowsTheSceneAndLetsTheScriptGoOn) {
    WriteMovies();
    gVarG[MovieType] = 2;
    PlayFullScreenAnimation(GetParam());
    ASSERT_NE(gFullMovieGraph, -1);
    RenderFrame();
    EXPECT_TRUE(NearColour(Rgb(2, 2), kMovieRed));
    // The first picture has red at the top left and green at the bottom left, so the movie fills
    // the whole screen.
    EXPECT_TRUE(NearColour(Rgb(2, kHeight - 3), kMovieGreen));
    int frames = 0;
    // Steps of 16 ms until the end is flagged, with a cap of 200 frames (3.2 s) so that a movie
    // that never ends cannot hang the test.
    while (gMovieEnded == 0 && frames < 200) {
        HeadlessAdvanceClock(16);
        RenderFrame();
        ++frames;
        // Frame 40 is 640 ms in, past the middle of the one-second movie.
        if (frames == 40) {
            EXPECT_TRUE(NearColour(Rgb(2, 2), kMovieBlue)) << "the second half";
        }
    }
    // About 62 or 63 steps of 16 ms; the tolerance is one step.
    EXPECT_NEAR(frames * 16, 1000, 16) << "the movie lasts its second";
    EXPECT_EQ(gTransitionCounter, 0);
    EXPECT_TRUE(NearColour(Rgb(2, 2), kMovieBlue)) << "its last picture once more";
    // Release happens only in the frame after the end is flagged.
    HeadlessAdvanceClock(16);
    RenderFrame();
    EXPECT_EQ(gFullMovieGraph, -1) << "released";
    EXPECT_EQ(Rgb(2, 2), scene_) << "the scene is back";
}

// Names the two instances by format so a failure shows which decoder broke.
INSTANTIATE_TEST_SUITE_P(Formats, MovieToTheEnd, ::testing::Values("OP.MPG", "OP"), [](const auto& info) {
    return std::string(info.param) == "OP" ? "Theora" : "Mpeg";
});

TEST_F(FullScreenAnimation, AClickStopsAMovieUnlessTheScriptForbidsIt) {
    WriteMovies();
    gVarG[MovieType] = 2;
    // With MovieNoSkip set, the first click must leave the movie running and the script held.
    gVarS[MovieNoSkip] = 1;
    PlayFullScreenAnimation("OP");
    Click();
    EXPECT_NE(gFullMovieGraph, -1);
    EXPECT_EQ(gTransitionCounter, 1);
    gVarS[MovieNoSkip] = 0;
    Click();
    EXPECT_EQ(gFullMovieGraph, -1);
    EXPECT_EQ(gTransitionCounter, 0);
    RenderFrame();
    EXPECT_EQ(Rgb(2, 2), scene_) << "the scene at once";
}

} // namespace
