// The checking mode: a frame the compositor skips is composed anyway and compared with what
// the window shows, so a change drawn without its mark stops the run instead of staying stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/ScriptRandom.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/BackgroundFixture.h"
#include "scene/FrameChange.h"
#include "scene/FrameCheck.h"
#include "screens/SaveScreenState.h"

namespace {

class FrameCheck : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        checkedBefore_ = SkippedFramesChecked();
        CheckSkippedFrames(true);
        for (int i = 0; i < 2; ++i) {
            soft_[i] = CreateSoftImageARGB8(kWidth, kHeight);
            FillSoftImageColor(soft_[i], 0, 0, kWidth, kHeight, i == 0 ? 0xFF102030 : 0xFFC0D0E0);
            graph_[i] = MakeGraphFromSoftImage(soft_[i]);
        }
        gBgGraph = graph_[0];
        MarkFrameChanged();
        PlayFrame();
    }
    void TearDown() override {
        CheckSkippedFrames(checkedBefore_);
        gBgGraph = -1;
        for (int i = 0; i < 2; ++i) {
            DeleteGraphHandle(graph_[i]);
            DeleteSoftImageHandle(soft_[i]);
        }
        SceneTest::TearDown();
    }

    static void PlayFrame() {
        RenderFrame();
        PresentFrame();
    }
    // A player's run (no checking) under the backlog, long enough for the scene to be kept.
    static void PlayUnderTheBacklogUnchecked() {
        CheckSkippedFrames(false);
        gOverlayMode = kBacklogOverlay;
        for (int i = 0; i < 3; ++i) {
            MarkFrameChanged();
            PlayFrame();
        }
    }

    int soft_[2] = {-1, -1};
    int graph_[2] = {-1, -1};

  private:
    bool checkedBefore_ = false;
};

// Frames left alone are composed for the check and found the same; the window is not sent
// them again, so the mode leaves the count of shown frames as a player's run has it.
TEST_F(FrameCheck, AnUnchangedFrameIsCheckedWithoutBeingShownAgain) {
    const int shown = HeadlessShownFrameCount();
    const uint64_t draws = BackBufferDrawCount();
    for (int i = 0; i < 5; ++i)
        PlayFrame();
    EXPECT_GT(BackBufferDrawCount(), draws) << "the skipped frames were composed for the check";
    EXPECT_EQ(HeadlessShownFrameCount(), shown);
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0x10, 0x20, 0x30}));
}

TEST_F(FrameCheck, AChangeWithItsMarkIsComposedAndShown) {
    gBgGraph = graph_[1];
    MarkFrameChanged();
    PlayFrame();
    PlayFrame();
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0xC0, 0xD0, 0xE0}));
}

TEST_F(FrameCheck, AChangeWithoutItsMarkStopsTheRunNamingTheFrameAndTheArea) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gBgGraph = graph_[1];
    EXPECT_DEATH(PlayFrame(),
                 "tolv: stale frame [0-9]+ \\(game mode 1, overlay mode 0\\): composing it changes "
                 "96 x 64 pixels at 0, 0");
}

// Under an open backlog the scene is kept from its second frame on; the checking mode still
// composes it and holds the kept picture to it, so a scene that changed without anything the
// kept picture is keyed to stops the run.
TEST_F(FrameCheck, TheSceneKeptUnderTheBacklogIsHeldToTheSceneComposedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gOverlayMode = kBacklogOverlay;
    for (int i = 0; i < 4; ++i) {
        MarkFrameChanged();
        PlayFrame();
    }
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0x10, 0x20, 0x30}));
    gBgGraph = graph_[1];
    MarkFrameChanged();
    EXPECT_DEATH(PlayFrame(),
                 "tolv: stale frame [0-9]+ \\(game mode 1, overlay mode 2\\): the scene kept under "
                 "the screen differs from the scene composed again");
    gBgGraph = graph_[0];
    gOverlayMode = kNoOverlay;
    PlayFrame();
}

// A player's run: the kept picture stands in for the scene while the backlog stays open, and a
// frame composed without the backlog lets it go, so a scene changed in between is drawn anew.
TEST_F(FrameCheck, TheSceneKeptUnderTheBacklogGoesWithTheFirstFrameWithoutIt) {
    PlayUnderTheBacklogUnchecked();
    // Only the frozen script changes the background in play: here the change shows that the
    // frame was not composed.
    gBgGraph = graph_[1];
    MarkFrameChanged();
    PlayFrame();
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0x10, 0x20, 0x30}));
    gOverlayMode = kNoOverlay;
    PlayFrame();
    gOverlayMode = kBacklogOverlay;
    PlayFrame();
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0xC0, 0xD0, 0xE0}));
    gOverlayMode = kNoOverlay;
    PlayFrame();
}

// A frame under the backlog starts from the last one and puts back only what was drawn over
// the kept scene; a draw it was not told of (here one between frames) has it put back whole.
TEST_F(FrameCheck, ADrawOverTheKeptSceneThatWasNotNotedHasItPutBackWhole) {
    PlayUnderTheBacklogUnchecked();
    SetBlendMode(1, 255);
    DrawRectangle(0, 0, 10, 10, 0xFFFFFF, 1);
    MarkFrameChanged();
    PlayFrame();
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0x10, 0x20, 0x30}));
    gOverlayMode = kNoOverlay;
    PlayFrame();
}

// What a frame under an open save screen leaves behind: the shake it stepped, the next random
// number, and the draws it made onto the back buffer.
struct UnderCover {
    int shakeCount;
    int nextRandom;
    uint64_t draws;
};

// A frame of a scene shaken at random under the save screen with this cover picture.
UnderCover PlayShakenFrameUnder(int cover) {
    const int shake[kShakeSize] = {3, 4, 6, 0, 6};
    std::copy(std::begin(shake), std::end(shake), gShake);
    SeedRandom(7);
    gOverlayMode = kSaveLoadOverlay;
    gSaveScreen.base.graph = cover;
    MarkFrameChanged();
    const uint64_t draws = BackBufferDrawCount();
    RenderFrame();
    PresentFrame();
    UnderCover left{gShake[kShakeCount], NextRandom(), BackBufferDrawCount() - draws};
    gSaveScreen.base.graph = -1;
    gOverlayMode = kNoOverlay;
    for (int& value : gShake)
        value = 0;
    return left;
}

// An opaque cover over the whole game area hides the scene: its draws write nothing, yet they
// step all they step when drawn (the shake counts down and takes its random offsets), so the
// game goes on as under a screen that shows the scene.
TEST_F(FrameCheck, UnderAnOpaqueCoverTheSceneStepsAsEverButDrawsNothing) {
    CheckSkippedFrames(false);
    const int seeThroughSoft = CreateSoftImageARGB8(kWidth, kHeight);
    FillSoftImageColor(seeThroughSoft, 0, 0, kWidth, kHeight, 0x80C0D0E0);
    const int seeThrough = MakeGraphFromSoftImage(seeThroughSoft);
    const UnderCover shown = PlayShakenFrameUnder(seeThrough);
    const UnderCover hidden = PlayShakenFrameUnder(graph_[1]);
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0xC0, 0xD0, 0xE0}));
    EXPECT_EQ(hidden.shakeCount, shown.shakeCount);
    EXPECT_EQ(hidden.nextRandom, shown.nextRandom);
    EXPECT_LT(hidden.draws, shown.draws);
    // A cover smaller than the game area leaves the scene drawn.
    const int smallSoft = CreateSoftImageARGB8(kWidth - 1, kHeight);
    FillSoftImageColor(smallSoft, 0, 0, kWidth - 1, kHeight, 0xFFC0D0E0);
    const int small = MakeGraphFromSoftImage(smallSoft);
    EXPECT_EQ(PlayShakenFrameUnder(small).draws, shown.draws);
    for (int graph : {seeThrough, small})
        DeleteGraphHandle(graph);
    for (int soft : {seeThroughSoft, smallSoft})
        DeleteSoftImageHandle(soft);
}

// The checking mode draws the scene under the cover after all and holds the cover to hiding it.
TEST_F(FrameCheck, TheCheckingModeDrawsTheSceneUnderTheCoverAndFindsItHidden) {
    const UnderCover checked = PlayShakenFrameUnder(graph_[1]);
    CheckSkippedFrames(false);
    const UnderCover played = PlayShakenFrameUnder(graph_[1]);
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0xC0, 0xD0, 0xE0}));
    EXPECT_EQ(checked.nextRandom, played.nextRandom);
    EXPECT_GT(checked.draws, played.draws);
}

} // namespace
