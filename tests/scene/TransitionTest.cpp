// Transitions on a 96 x 64 game area: how long each kind runs, what skipping and fast effects
// do, the click that cancels, the built-in masks, the rule picture, the wait, and frames of
// blinds, a circle and a mask fade half-way.
#include <gtest/gtest.h>

#include "app/Input.h"
#include "app/ScreenMode.h"
#include "core/AppServices.h"
#include "core/MessageState.h"
#include "core/PictureLoadFixtures.h"
#include "core/ScriptRandom.h"
#include "kit/KitMenu.h"
#include "scene/BackgroundFixture.h"
#include "scene/GraphTransition.h"
#include "scene/GraphTransitionInternal.h"
#include "scene/Text.h"
#include "support/Golden.h"

namespace {

// A rule picture of half the game's size: its blue byte grows from left to right.
TestPicture RulePicture() {
    TestPicture picture = BlankPicture(48, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            picture.Set(x, y, 0xFF000000u | static_cast<uint32_t>(x * 5 + y));
    return picture;
}

// Every test starts from the landscape "LAND" already composed on the 96 x 64 area, so a
// transition always has an old scene to leave; TearDown returns to window mode and clears the menu
// because the letterbox test changes the screen mode.
class Transitions : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight)),
                      PackedPictureEntry("RULE", RulePicture())});
        ResetSettings();
        LoadBackground("LAND", -1);
        RenderFrame();
    }
    void TearDown() override {
        ResetSettings();
        SetScreenMode(kWindowMode);
        ClearMenu();
        SceneTest::TearDown();
    }
    // Zeroes every setting that can shorten, skip or hold a transition, so the counters the tests
    // expect belong to a plain transition; SetUp and TearDown both call it because tests leave
    // these values set.
    static void ResetSettings() {
        gVarS[TransitionSpeed] = 0;
        gVarS[TransitionSkipped] = 0;
        gVarS[NoSkipEffects] = 0;
        gVarG[FastEffects] = 0;
        gSkipping = 0;
        gStepsToRunOn = 0;
        gStopStepping = 0;
    }

    // Composed frames until the transition has ended (at most `cap`), each `behind` frames late.
    static int FramesToEnd(int behind = 0, int cap = 5000) {
        int frames = 0;
        // A transition has ended only when the counter is back to kNoEffect and the kind is
        // cleared as well; a result equal to `cap` means it never ended.
        while ((gTransitionCounter != kNoEffect || gTransition[0] != 0) && frames < cap) {
            // Set before every frame, so each composed frame counts as late: transition 1, for
            // one, ends in 4 frames with `behind` 1 instead of 8.
            gFramesBehind = behind;
            RenderFrame();
            ++frames;
        }
        return frames;
    }

    // The new scene (orange) with `transition`, `frames` frames on.
    static void ChangeSceneAndRun(int transition, int frames) {
        // The orange picture is loaded with the transition number, so the frames show the old
        // landscape giving way to it.
        LoadBackground("SF80", transition);
        for (int i = 0; i < frames; ++i)
            RenderFrame();
    }

    static void ExpectFrame(const std::string& golden) {
        int w = 0, h = 0;
        const uint8_t* pixels = Frame(&w, &h);
        ExpectMatchesGolden(golden, pixels, w, h);
    }
};

struct LengthCase {
    int transition;
    int speed;
    int behind;
    int frames;
};

// Right after the start each kind must be cancellable and must set gStopStepping; after its last
// frame the speed, the capture and the built-in mask are all released. The two rows of 150 show
// that neither speed 4 nor three late frames change its 136 frames.
TEST_F(Transitions, EachKindRunsItsLength) {
    const LengthCase cases[] = {
        {1, 0, 0, 8},    {1, 0, 1, 4},     {2, 0, 0, 16},    {3, 0, 0, 64},    {5, 0, 0, 16},
        {6, 0, 0, 32},   {7, 0, 0, 64},    {8, 0, 0, 16},    {9, 0, 0, 32},    {10, 0, 0, 64},
        {10, 0, 1, 22},  {11, 0, 0, 36},   {11, 1, 0, 12},   {13, 2, 0, 72},   {12, 0, 0, 27},
        {14, 4, 0, 108}, {15, 0, 0, 32},   {16, 1, 0, 16},   {19, 3, 0, 128},  {24, 4, 0, 256},
        {21, 9, 0, 32},  {22, -3, 0, 32},  {17, 0, 0, 3},    {18, 4, 0, 20},   {17, 2, 1, 3},
        {128, 0, 0, 6},  {144, 0, 0, 100}, {150, 0, 0, 136}, {150, 4, 3, 136},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "transition " << c.transition << " speed " << c.speed << " behind " << c.behind);
        gVarS[TransitionSpeed] = c.speed;
        StartTransition(c.transition);
        EXPECT_EQ(gTransitionCounter, kCancellableTransition);
        EXPECT_EQ(gStopStepping, 1);
        EXPECT_EQ(FramesToEnd(c.behind), c.frames);
        EXPECT_EQ(gVarS[TransitionSpeed], 0) << "the speed lasts one transition";
        EXPECT_EQ(gTransitionSource, -1);
        EXPECT_EQ(gBuiltinMaskSoft, -1);
        EXPECT_EQ(gVarS[TransitionSkipped], 0);
    }
}

TEST_F(Transitions, BlindsOnAWideScreenEndAfterTheirLastColumn) {
    // On a 640-pixel screen at speed 1 the steps go 3 at a time: 54 is the first above 52.
    gScreenSize = {640, kHeight};
    gVarS[TransitionSpeed] = 1;
    StartTransition(11);
    EXPECT_EQ(FramesToEnd(), 18);
    // gScreenSize is global and later tests expect the 96-pixel width back.
    gScreenSize = {kWidth, kHeight};
}

TEST_F(Transitions, RulePictureFadesRunBySpeedAndEndOnReachingNothing) {
    // 1700 counts down by 17 to exactly 0, and 34 in two frames: both end there.
    for (const auto& [speed, frames] : {std::pair{1700, 100}, std::pair{34, 2}, std::pair{40, 3}}) {
        SCOPED_TRACE(speed);
        StartRuleTransition(speed, "RULE");
        EXPECT_EQ(gTransitionCounter, kCancellableTransition);
        EXPECT_EQ(FramesToEnd(), frames);
        // The rule name and its mask are kept after the fade ends.
        EXPECT_EQ(gRuleName, "RULE") << "the rule picture stays";
        EXPECT_NE(gRuleMaskGraph, -1);
    }
    // No speed is a change at once, never a division by it.
    for (int speed : {0, -5}) {
        StartRuleTransition(speed, "RULE");
        EXPECT_EQ(gTransitionCounter, kNoEffect);
        EXPECT_EQ(gTransition[0], 0);
    }
}

// None of these numbers captures the old scene or stops the stepping.
TEST_F(Transitions, NumbersWithoutAPatternAndTheInstantOnesStartNothing) {
    for (int n : {-1, -40, 25, 100, 125, 126, 127}) {
        SCOPED_TRACE(n);
        StartTransition(n);
        EXPECT_EQ(gTransitionCounter, kNoEffect);
        EXPECT_EQ(gTransition[0], 0);
        EXPECT_EQ(gStopStepping, 0);
        EXPECT_EQ(gTransitionSource, -1);
    }
    // 4 stops the stepping without starting an effect, while 0 leaves it running and asks for one
    // step more; neither sets the counter.
    StartTransition(4);
    EXPECT_EQ(gStopStepping, 1);
    EXPECT_EQ(gStepsToRunOn, 0);
    EXPECT_EQ(gTransitionCounter, kNoEffect);
    StartTransition(0);
    EXPECT_EQ(gStopStepping, 0);
    EXPECT_EQ(gStepsToRunOn, 1);
    EXPECT_EQ(gTransitionCounter, kNoEffect);
}

TEST_F(Transitions, EveryNumberAtEverySpeedEnds) {
    auto expectEnds = [](int n, int speed) {
        gVarS[TransitionSpeed] = speed;
        StartTransition(n);
        EXPECT_LT(FramesToEnd(0, 3000), 3000) << "transition " << n << " speed " << speed;
    };
    // Speed -1 and the numbers just outside the patterns are included; the cap of 3000 stays below
    // FramesToEnd's default.
    for (int speed : {0, 1, 2, 3, 4, 5, -1})
        for (int n = -2; n < 130; ++n)
            expectEnds(n, speed);
    // The timed fades do not look at the speed.
    for (int n : {200, 255, 299})
        expectEnds(n, 0);
}

struct SkipCase {
    int skipping;
    int fastEffects;
    int noSkipEffects;
    int counter;
};

// NoSkipEffects wins even when skipping and fast effects are both on; without it either one alone
// makes the change at once.
TEST_F(Transitions, SkippingAndFastEffectsShowTheChangeAtOnceUnlessEffectsMayNotBeSkipped) {
    const SkipCase cases[] = {
        {1, 0, 0, kNoEffect},
        {0, 1, 0, kNoEffect},
        {1, 1, 1, kUncancellableEffect},
        {0, 0, 1, kUncancellableEffect},
        {0, 0, 0, kCancellableTransition},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "skipping " << c.skipping << " fast " << c.fastEffects
                                        << " no skip " << c.noSkipEffects);
        gSkipping = c.skipping;
        gVarG[FastEffects] = c.fastEffects;
        gVarS[NoSkipEffects] = c.noSkipEffects;
        StartTransition(2);
        EXPECT_EQ(gTransitionCounter, c.counter);
        EXPECT_EQ(gTransition[0], c.counter == kNoEffect ? 0 : 2);
        // Clears the transition so the next case starts fresh.
        CancelTransition();
    }
}

TEST_F(Transitions, OnlyACancellableTransitionEndsOnAClick) {
    for (int counter : {kNoEffect, kUncancellableEffect, kCancellableTransition, kSpriteLayoutTransition}) {
        SCOPED_TRACE(counter);
        gVarS[TransitionSpeed] = 2;
        gVarS[TransitionSkipped] = 0;
        StartTransition(15);
        ASSERT_NE(gBuiltinMaskSoft, -1);
        // The counter is forced after the start, so the same transition 15, with its mask, meets
        // the click under each of the four states.
        gTransitionCounter = counter;
        const int consumed = OnMouseDown(kMouseLeft);
        const bool cancelled = counter == kCancellableTransition;
        // The click's return value is checked only when it cancels.
        if (cancelled) {
            EXPECT_EQ(consumed, 1);
        }
        EXPECT_EQ(gTransition[0], cancelled ? 0 : 15);
        EXPECT_EQ(gVarS[TransitionSkipped], cancelled ? 1 : 0);
        EXPECT_EQ(gVarS[TransitionSpeed], cancelled ? 0 : 2);
        EXPECT_EQ(gTransitionSource == -1, cancelled);
        EXPECT_EQ(gBuiltinMaskSoft == -1, cancelled) << "a cancelled transition frees its mask";
        EXPECT_EQ(gBuiltinMaskGraph == -1, cancelled);
        CancelTransition();
    }
    // With effects that may not be skipped the transition starts with counter 1 and a click
    // leaves it running.
    gVarS[NoSkipEffects] = 1;
    StartTransition(5);
    EXPECT_EQ(gTransitionCounter, kUncancellableEffect);
    OnMouseDown(kMouseLeft);
    EXPECT_EQ(gTransition[0], 5);
    // 16 frames, the same as transition 5 takes without any click.
    EXPECT_EQ(FramesToEnd(), 16);
}

// Reads the built-in mask's bytes.
uint8_t MaskAt(int x, int y) {
    // One byte per pixel, rows 96 bytes wide, the game area's width.
    return GetSoftImagePixels(gBuiltinMaskSoft)[y * 96 + x];
}

// The random numbers the generators draw after SeedRandom(seed), as bytes.
std::vector<uint8_t> RandomBytes(unsigned seed, int count) {
    // The mask tests seed with 11 again before MakeTransitionMask, so the mask draws this same
    // sequence.
    SeedRandom(seed);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(NextRandom() & 0xFF));
    return bytes;
}

TEST_F(Transitions, BuiltInMasksPaintTheirPatterns) {
    const int w = kWidth, h = kHeight;
    const std::vector<uint8_t> random = RandomBytes(11, w * h);
    struct MaskCase {
        int kind;
        std::function<int(int x, int y)> expected;
    };
    auto block = [&](int side) {
        return [&random, side, w](int x, int y) {
            // Blocks are numbered row by row over ceil(w / side) columns: for side 64 there are
            // (96 + 63) / 64 = 2 columns, so pixel (70, 10) takes random[1].
            return random[(y / side) * ((w + side - 1) / side) + x / side];
        };
    };
    // Kinds 0 and 1 run odd rows or columns backwards: with h = 64, row 2 is 2 * 255 / 64 = 7 and
    // row 1 is 62 * 255 / 64 = 247.
    const MaskCase cases[] = {
        {0, [&](int, int y) { return (y % 2 == 0 ? y : h - 1 - y) * 255 / h; }},
        {1, [&](int x, int) { return (x % 2 == 0 ? x : w - 1 - x) * 255 / w; }},
        {2, [&](int x, int y) { return random[y * w + x]; }},
        {3, block(4)},
        {4, block(16)},
        {5, block(64)},
        {6, [&](int, int y) { return random[y]; }},
        {7, [&](int, int y) { return random[y]; }},
        // (96 + 64) / 40 = 4 diagonals; only one row of whole 40-pixel blocks fits.
        {8, [&](int x, int y) { return y < 40 && x < 160 ? (x / 40) * 255 / 4 : 0; }},
        // Narrower than 255 pixels: bands of one pixel.
        {9, [&](int x, int) { return x * 255 / w; }},
        {10, [](int, int) { return 0; }},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.kind);
        SeedRandom(11);
        MakeTransitionMask(c.kind);
        ASSERT_NE(gBuiltinMaskGraph, -1);
        int wrong = 0;
        // Only the first three wrong pixels are reported, so a wrong mask does not flood the log.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (MaskAt(x, y) != c.expected(x, y) && wrong++ < 3)
                    ADD_FAILURE() << "(" << x << ", " << y << ") " << int{MaskAt(x, y)} << " not "
                                  << c.expected(x, y);
    }
}

TEST_F(Transitions, MaskRectanglesAndLinesClipToTheScreen) {
    MakeTransitionMask(10);
    // The rectangle reaching from -5 to 10 across and from 60 to 70 down is kept to x 0 to 9 and y
    // 60 to 63.
    FillMaskRect(10, 70, -5, 60, 9);
    DrawMaskLine(20, 5, 2, 5, 7);
    DrawMaskLine(50, 80, 50, 58, 6);
    // No 1 appears in the expected mask: the diagonal leaves it unchanged, and row 64 and column
    // 96 lie just past the 96 x 64 area.
    DrawMaskLine(0, 0, 5, 5, 1);
    DrawMaskLine(0, 64, 10, 64, 1);
    DrawMaskLine(96, 0, 96, 10, 1);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int expected = 0;
            if (y >= 60 && x < 10) expected = 9;
            // The line ends before x 20; the vertical one from y 80 is cut at the bottom edge and
            // keeps y 58 to 63.
            if (y == 5 && x >= 2 && x < 20) expected = 7;
            if (x == 50 && y >= 58) expected = 6;
            ASSERT_EQ(MaskAt(x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(Transitions, ARulePictureIsStretchedToTheGameAreaAndAMissingOneOnlyTakesItsTime) {
    LoadRuleMask("RULE");
    int w = 0, h = 0;
    ASSERT_EQ(GetSoftImageDimensions(gRuleMaskSoft, &w, &h), 0);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const uint8_t* bytes = GetSoftImagePixels(gRuleMaskSoft);
    EXPECT_EQ(bytes[0], 0);
    // The 48 x 32 rule is doubled in both directions: pixel (95, 5) takes source (47, 2), whose
    // blue byte is 47 * 5 + 2 = 237.
    EXPECT_EQ(bytes[5 * kWidth + 95], 47 * 5 + 2);

    LoadRuleMask("NOSUCHRULE");
    EXPECT_EQ(gRuleMaskGraph, -1);
    // Without a rule mask, transition 5 already shows the new scene 3 frames in, yet with the 13
    // frames left it still takes the 16 of the length table.
    ChangeSceneAndRun(5, 3);
    EXPECT_EQ(Rgb(10, 10), (std::array<int, 3>{240, 128, 0})) << "nothing of the old scene is drawn";
    EXPECT_EQ(FramesToEnd(), 13);
}

TEST_F(Transitions, AGraphRebuildDropsTheCaptureAndRemakesTheMasks) {
    LoadRuleMask("RULE");
    gVarS[TransitionSpeed] = 1;
    StartTransition(16);
    // The rebuild drops the captured old scene but makes the masks again, and the transition keeps
    // its 16 frames.
    RecreateAllGraphs(0);
    EXPECT_EQ(gTransitionSource, -1);
    EXPECT_NE(gRuleMaskGraph, -1);
    EXPECT_NE(gBuiltinMaskGraph, -1);
    EXPECT_EQ(FramesToEnd(), 16);
}

TEST_F(Transitions, WaitingComposesFramesUntilTheEndOrTheWindowCloses) {
    const int frameCount = gFrameCount, presents = HeadlessPresentCount();
    StartTransition(1);
    // WaitTransition composes and presents each of the 8 frames of transition 1 itself.
    WaitTransition();
    EXPECT_EQ(gTransitionCounter, kNoEffect);
    EXPECT_EQ(gFrameCount - frameCount, 8);
    EXPECT_EQ(HeadlessPresentCount() - presents, 8);

    StartTransition(150);
    HeadlessCloseWindow();
    // With the window closed the wait returns at once, composing no frame and clearing the
    // transition.
    WaitTransition();
    EXPECT_EQ(gTransitionCounter, kNoEffect);
    EXPECT_EQ(gTransition[0], 0);
    EXPECT_EQ(gFrameCount - frameCount, 8);
}

TEST_F(Transitions, FramesHalfWay) {
    // Blinds from the left at step 17: the columns are 15, 16 and 17 pixels wide.
    ChangeSceneAndRun(11, 17);
    ExpectFrame("scene_transition_blinds");
    // Each half-way picture is followed by a cancel and an instant return to the landscape, so the
    // next change starts from the same old scene.
    CancelTransition();
    LoadBackground("LAND", 0);
    RenderFrame();
    // An opening circle of radius 30.
    gVarS[TransitionSpeed] = 2;
    ChangeSceneAndRun(17, 3);
    ExpectFrame("scene_transition_circle");
    CancelTransition();
    LoadBackground("LAND", 0);
    RenderFrame();
    // The gradient mask half-way: a soft edge wiping from the left.
    ChangeSceneAndRun(23, 16);
    ExpectFrame("scene_transition_mask");
}

TEST_F(Transitions, BlindsInALetterboxCoverExactlyTheGameArea) {
    HeadlessSetDesktopSize(1920, 1080, 1040);
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    // The goldens of this test depend on the game area starting 9 pixels from the left of the
    // letterboxed window.
    ASSERT_EQ(gScreenOrigin.x, 9);
    LoadBackground("LAND", 0);
    RenderFrame();
    // Rows from the bottom, and a closing circle, each half-way.
    ChangeSceneAndRun(14, 13);
    ExpectFrame("scene_transition_blinds_letterbox");
    CancelTransition();
    LoadBackground("LAND", 0);
    RenderFrame();
    gVarS[TransitionSpeed] = 2;
    ChangeSceneAndRun(18, 3);
    ExpectFrame("scene_transition_circle_letterbox");
}

} // namespace
