#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/ScreenMode.h"
#include "core/AppServices.h"
#include "core/PictureLoadFixtures.h"
#include "core/ScriptRandom.h"
#include "kit/KitBackBuffer.h"
#include "kit/KitClock.h"
#include "kit/KitHeadless.h"
#include "kit/KitMenu.h"
#include "scene/BackgroundFixture.h"
#include "scene/FrameChange.h"
#include "scene/GraphSprite.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "support/Golden.h"

namespace {

class Compositor : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight))});
    }
    void TearDown() override {
        SetScreenMode(kWindowMode);
        ClearMenu();
        SceneTest::TearDown();
    }

    void ExpectFrame(const std::string& golden) {
        int w = 0, h = 0;
        const uint8_t* pixels = Frame(&w, &h);
        ExpectMatchesGolden(golden, pixels, w, h);
    }

    // Four cells of 4 x 4 in distinct colours, at (15, 26) beside the window, for a page that
    // waits for its click.
    static void UseClickIconStrip() {
        TestPicture strip = BlankPicture(16, 4);
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 4; ++y)
                strip.Set(x, y, 0xFF000000u | kClickIconCells[x / 4]);
        const int soft = CreateSoftImageARGB8(16, 4);
        std::copy(strip.bgra.begin(), strip.bgra.end(), GetSoftImagePixels(soft));
        gClickWaitGraph = MakeGraphFromSoftImage(soft);
        DeleteSoftImageHandle(soft);
        gClickWaitCellWidth = 4;
        gClickWaitCellHeight = 4;
        gGameConfig[kCfgClickIconPingPong] = 1;
        gGameConfig[kCfgClickIconCells] = 4;
        gGameConfig[kCfgClickIconDelay] = 2;
        gGameConfig[kCfgClickIconX] = 5;
        gGameConfig[kCfgClickIconY] = 6;
        gVarS[SavedWindowType] = 0;
        gVarS[WindowX] = 10;
        gVarS[WindowY] = 20;
        gScriptWaitState = kWaitPageClick;
    }
    static void DropClickIconStrip() {
        gScriptWaitState = kWaitNone;
        DeleteGraphHandle(gClickWaitGraph);
        gClickWaitGraph = -1;
        for (int i = kCfgClickIconPingPong; i <= kCfgClickIconY; ++i)
            gGameConfig[i] = 0;
    }
    static constexpr int kClickIconCells[4] = {0x200000, 0x400000, 0x600000, 0x800000};

    static void StartShake(int mode, int amplitude, int count, int divisor) {
        gShake[0] = mode;
        gShake[1] = amplitude;
        gShake[2] = count;
        gShake[3] = 0;
        gShake[4] = divisor;
        gTransitionCounter = 1;
    }
};

TEST_F(Compositor, AHorizontalShakeFadesStepByStepAndReleasesTheScript) {
    StartShake(1, 8, 4, 4);
    const int expected[] = {8, 8, 8, -6, -6, -6, 4, 4, 4, -2, -2, -2};
    for (int frame = 0; frame < 12; ++frame) {
        UpdateScreenShake();
        EXPECT_EQ(gShakeOffset[kShakeSceneX], expected[frame]) << "frame " << frame;
        EXPECT_EQ(gShakeOffset[kShakeSceneY], 0);
        EXPECT_EQ(gTransitionCounter, frame < 11 ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(gShake[0], 0);
    UpdateScreenShake();
    EXPECT_EQ(gShakeOffset[kShakeSceneX], 0);
}

TEST_F(Compositor, ABackgroundShakeMovesOnlyTheBackgroundWithinItsAmplitude) {
    StartShake(4, 5, 3, 3);
    for (int frame = 0; frame < 9; ++frame) {
        UpdateScreenShake();
        EXPECT_EQ(gShakeOffset[kShakeSceneX], 0);
        EXPECT_EQ(gShakeOffset[kShakeSceneY], 0);
        EXPECT_GE(gShakeOffset[kShakeBackgroundX], -5);
        EXPECT_LT(gShakeOffset[kShakeBackgroundX], 5);
        EXPECT_GE(gShakeOffset[kShakeBackgroundY], -5);
        EXPECT_LT(gShakeOffset[kShakeBackgroundY], 5);
    }
    EXPECT_EQ(gShake[0], 0);
    // A shake without an amplitude or a divisor stands still instead of dividing by zero.
    StartShake(3, 0, 2, 0);
    UpdateScreenShake();
    EXPECT_EQ(gShakeOffset[kShakeSceneX], 0);
}

TEST_F(Compositor, AShakeStepMovesTheWholeScene) {
    LoadBackground("LAND", -1);
    StartShake(3, 6, 2, 1);
    SeedRandom(7);
    RenderFrame();
    EXPECT_NE(gShakeOffset[kShakeSceneX] | gShakeOffset[kShakeSceneY], 0);
    ExpectFrame("scene_shake_step");
}

TEST_F(Compositor, TheFullScreenWindowLetterboxesTheGameArea) {
    LoadBackground("LAND", -1);
    HeadlessSetDesktopSize(1920, 1080, 1040);
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    ASSERT_EQ(gLetterboxFlags, 1);
    StartShake(1, 8, 4, 4);
    RenderFrame();
    EXPECT_EQ(gScreenOrigin.x, 9) << "96 x 64 widened to 114 x 64 for 16:9";
    ExpectFrame("scene_letterbox");
}

TEST_F(Compositor, TheTopBarStaysOpenForTheSystemMenu) {
    LoadBackground("LAND", -1);
    // A desktop taller than the game: bars above and below.
    HeadlessSetDesktopSize(1000, 1000, 960);
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    ASSERT_EQ(gLetterboxFlags, 2);
    const int top = gScreenOrigin.y;
    // A vertical shake lifts the scene 4 rows into the top bar (an odd step count goes up).
    StartShake(2, 4, 3, 3);
    RenderFrame();
    EXPECT_EQ(Rgb(20, top - 1), (std::array<int, 3>{0, 0, 0}));
    gSystemMenuType = 1;
    RenderFrame();
    EXPECT_NE(Rgb(20, top - 1), (std::array<int, 3>{0, 0, 0}));
    // Lowered into the bottom bar, the scene is cut there all the same.
    StartShake(2, 4, 2, 2);
    RenderFrame();
    int w = 0, h = 0;
    Frame(&w, &h);
    EXPECT_EQ(Rgb(20, h - top), (std::array<int, 3>{0, 0, 0}));
    EXPECT_NE(Rgb(20, h - top - 1), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Compositor, APingPongClickIconRunsBackAndForth) {
    UseClickIconStrip();
    // The icon's frames run on from page to page, so from earlier tests too: the run starts
    // where its cell 0 comes back after cell 1.
    for (int frame = 0, before = -1; frame < 24; ++frame) {
        RenderFrame();
        PresentFrame();
        const int cell = Rgb(16, 27)[0];
        if (before == kClickIconCells[1] >> 16 && cell == kClickIconCells[0] >> 16) break;
        before = cell;
    }
    const int shown[] = {0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 1};
    for (int frame = 0; frame < 14; ++frame) {
        const int shownFrames = HeadlessShownFrameCount();
        RenderFrame();
        PresentFrame();
        EXPECT_EQ(Rgb(16, 27)[0], kClickIconCells[shown[frame]] >> 16) << "frame " << frame;
        // Nothing else moves, so only a new cell is composed and shown.
        const bool newCell = shown[frame] != (frame == 0 ? 0 : shown[frame - 1]);
        EXPECT_EQ(HeadlessShownFrameCount() - shownFrames, newCell ? 1 : 0) << "frame " << frame;
    }
    // The full-screen and custom windows place the icon by the layout slots instead.
    gVarS[SavedWindowType] = 1;
    gVarS[ClickIconX] = 30;
    gVarS[ClickIconY] = 40;
    RenderFrame();
    EXPECT_EQ(Rgb(16, 27)[0], 0);
    EXPECT_NE(Rgb(41, 61)[0], 0);
    gVarS[SavedWindowType] = 0;
    gVarS[ClickIconX] = gVarS[ClickIconY] = 0;
    // Not while the text is still appearing: a click wait inside the page holds its reveal.
    gTextBusy = 1;
    AppendCommandEntry(kTagClickWait);
    RenderFrame();
    EXPECT_EQ(gTextBusy, 1);
    EXPECT_EQ(Rgb(16, 27)[0], 0);
    EndMessagePage();
    gTextBusy = 0;
    DropClickIconStrip();
}

// Drawn alone over the pixels kept under it, each cell leaves the frame as a whole compose
// does; where an object in front of the window covers part of the icon, the object stays in front.
TEST_F(Compositor, TheClickIconDrawnAloneMatchesAWholeCompose) {
    UseClickIconStrip();
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "covered" : "uncovered");
        const int soft = CreateSoftImageARGB8(4, 4);
        std::fill_n(GetSoftImagePixels(soft), 4 * 4 * 4, uint8_t{0x80});
        gObjectGraphs[0] = MakeGraphFromSoftImage(soft);
        DeleteSoftImageHandle(soft);
        ObjectWord(0, kObjectLayer) = covered ? 3 : 0;
        ObjectWord(0, kObjectX) = 17;
        ObjectWord(0, kObjectY) = 28;
        ObjectWord(0, kObjectOpacity) = 255;
        MarkFrameChanged();
        RenderFrame();
        PresentFrame();
        // From here on only the icon's next cell draws a frame.
        int drawnFrames = 0, alone = 0;
        for (int frame = 0; frame < 16; ++frame) {
            RenderFrame();
            const BackBuffer& buffer = PeekBackBuffer();
            if (buffer.shown) continue;
            ++drawnFrames;
            if (!buffer.changedWhole) ++alone;
            const std::vector<uint8_t> drawn = GetBackBuffer().pixels;
            PresentFrame();
            // The cell has just changed, so the step a whole compose costs shows the same one.
            MarkFrameChanged();
            RenderFrame();
            PresentFrame();
            EXPECT_EQ(drawn, GetBackBuffer().pixels) << "frame " << frame;
        }
        EXPECT_GE(drawnFrames, 4);
        EXPECT_EQ(alone > 0, !covered);
        DeleteGraphHandle(gObjectGraphs[0]);
        gObjectGraphs[0] = -1;
        ObjectWord(0, kObjectLayer) = 0;
    }
    DropClickIconStrip();
}

TEST_F(Compositor, TheProbeNoticesLostGraphsAndTheFullScreenFallsBackToAWindow) {
    LoadBackground("LAND", -1);
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    DeleteGraphHandle(gProbeGraph);
    RenderFrame();
    EXPECT_EQ(gScreenModeSetting, kWindowMode);
    EXPECT_EQ(gScreenOrigin.x, 0);
    EXPECT_NE(GetMenuItemLabels().size(), 0u) << "the window menu is back";
    EXPECT_NE(Rgb(1, 1), (std::array<int, 3>{0, 0, 0})) << "the background was made again";
}

TEST_F(Compositor, APictureSequenceEndsWhenAFrameIsMissingAndTheSceneShowsAtOnce) {
    LoadBackground("SF00", -1);
    for (int n = 1; n <= 3; ++n)
        data_.WriteFile("qv_jpg/OP" + std::to_string(n) + ".JPG",
                        EncodeTestJpeg(BlankPicture(8, 8, 0xFF0000F0u).bgra, 8, 8));
    gJpgSequenceName = "OP";
    gAnimDigits = 1;
    gJpgSequenceFps = 30;
    gJpgSequenceStart = GetMilliseconds(0);
    gJpgSequenceFrame = -1;
    gTransitionCounter = 1;
    RenderFrame();
    EXPECT_GT(Rgb(1, 1)[2], 200) << "the sequence's blue frame";
    HeadlessAdvanceClock(100);
    RenderFrame();
    EXPECT_EQ(gJpgSequenceFps, 0);
    EXPECT_EQ(gTransitionCounter, 0);
    EXPECT_EQ(Rgb(1, 1), (std::array<int, 3>{240, 0, 0}));
}

TEST_F(Compositor, AnEndedMovieShowsOnceMoreAndIsReleasedAFrameLater) {
    LoadBackground("SF00", -1);
    const int soft = CreateSoftImageARGB8(8, 8);
    FillSoftImageColor(soft, 0, 0, 8, 8, 0xFF00F000u);
    gFullMovieGraph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    gFullMovieMode = 2;
    gTransitionCounter = 1;
    const int slept = HeadlessSleepTotal();
    RenderFrame();
    EXPECT_EQ(gMovieEnded, 1);
    EXPECT_EQ(gTransitionCounter, 0);
    EXPECT_EQ(Rgb(1, 1), (std::array<int, 3>{0, 240, 0}));
    RenderFrame();
    EXPECT_EQ(Rgb(1, 1), (std::array<int, 3>{240, 0, 0}));
    EXPECT_EQ(gFullMovieGraph, -1);
    EXPECT_EQ(gMovieEnded, 0);
    EXPECT_EQ(HeadlessSleepTotal() - slept, 200);
}

TEST_F(Compositor, ThePanicPictureCoversEverything) {
    LoadBackground("LAND", -1);
    const int soft = CreateSoftImageARGB8(kWidth, kHeight);
    FillSoftImageColor(soft, 0, 0, kWidth, kHeight, 0xFF102030u);
    gPanicGraph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    gOverlayMode = kPanicOverlay;
    RenderFrame();
    EXPECT_EQ(Rgb(50, 50), (std::array<int, 3>{0x10, 0x20, 0x30}));
    DeleteGraphHandle(gPanicGraph);
    gPanicGraph = -1;
}

TEST_F(Compositor, TheCaptureTakesTheGameAreaOnly) {
    LoadBackground("SF80", -1);
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    RenderFrame();
    CaptureGameScreen();
    int w = 0, h = 0;
    ASSERT_EQ(GetSoftImageDimensions(gScreenCapture, &w, &h), 0);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const uint8_t* first = GetSoftImagePixels(gScreenCapture);
    EXPECT_EQ(first[2], 240) << "no bar at the left edge";
    ReleaseGameScreenCapture();
    EXPECT_EQ(gScreenCapture, -1);
}

// A capture after a release is made with the released one's bytes: the frame's next draw goes
// into them instead of a fresh block, and the capture holds the frame as it stands now.
TEST_F(Compositor, ACaptureIsMadeWithTheBytesOfTheReleasedOne) {
    LoadBackground("LAND", -1);
    RenderFrame();
    CaptureGameScreen();
    ASSERT_NE(gScreenCapture, -1);
    const uint8_t* firstBytes = ReadSoftImagePixels(gScreenCapture);
    ReleaseGameScreenCapture();
    DrawRectangle(0, 0, kWidth, kHeight, 0xFF123456u, 1);
    int w = 0, h = 0;
    const std::vector<uint8_t> frame(GetBackBufferPixels(&w, &h),
                                     GetBackBufferPixels(&w, &h) + size_t{kWidth} * kHeight * 4);
    CaptureGameScreen();
    ASSERT_NE(gScreenCapture, -1);
    EXPECT_EQ(std::memcmp(ReadSoftImagePixels(gScreenCapture), frame.data(), frame.size()), 0);
    DrawRectangle(0, 0, 1, 1, 0xFF000000u, 1);
    EXPECT_EQ(GetBackBufferPixels(&w, &h), firstBytes);
    ReleaseGameScreenCapture();
}

} // namespace
