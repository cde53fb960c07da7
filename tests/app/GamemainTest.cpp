/*
 * Tests RunFrame's dispatch on the headless kit: which effects, panels, overlays and game modes
 * hold the script logic, how the timed, sound, zoom, skip and auto waits end, what ResetScene
 * leaves, and how RunBlockingFrame reports lateness. Most cases leave the wait state at kWaitVoice
 * and read it after the frame, because with no voice playing any frame whose logic runs ends that
 * wait.
 */
#include <gtest/gtest.h>

#include "app/Gamemain.h"
#include "app/RunState.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"

namespace {

// Called in SetUp, in TearDown and before each table case, so no mode, lateness or zoom count
// carries from one case into the next.
void ResetDispatcherState() {
    ResetRunState();
    gGameMode = kAdventureMode;
    gFramesBehind = 0;
    gVarS[PlayState] = 0;
    gVarS[BgZoomFramesLeft] = 0;
}

class FrameDispatcher : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        ResetDispatcherState();
    }
    void TearDown() override {
        SetFrameWorkHook(nullptr);
        ShutdownKit();
        ResetDispatcherState();
    }
};

// Wait state 3 waits for the voice, and no voice plays here: a frame whose logic runs ends
// the wait at once, so the wait state shows whether the frame's logic ran.
TEST_F(FrameDispatcher, SleepCountsDownAndHoldsTheLogic) {
    // Each frame takes 16 ms off the wait: six frames bring 100 down to 4, the seventh reaches 0
    // but still holds the logic, and only the eighth runs it.
    gTimedWaitMs = 100;
    gScriptWaitState = kWaitVoice;
    for (int frame = 1; frame <= 6; ++frame)
        RunFrame();
    EXPECT_EQ(gTimedWaitMs, 4);
    RunFrame();
    EXPECT_EQ(gTimedWaitMs, 0);
    EXPECT_EQ(gScriptWaitState, kWaitVoice);
    RunFrame();
    EXPECT_EQ(gScriptWaitState, kWaitNone);

    // A late frame counts its lost frames too.
    gTimedWaitMs = 100;
    // Two lost frames plus this one count as three: 100 - 3 × 16 = 52, and the frame clears
    // gFramesBehind.
    gFramesBehind = 2;
    RunFrame();
    EXPECT_EQ(gTimedWaitMs, 52);
    EXPECT_EQ(gFramesBehind, 0);
}

TEST_F(FrameDispatcher, EffectsPanelsOverlaysAndInputModesHoldTheAdventure) {
    struct Case {
        const char* what;
        int* variable;
        int value;
        bool logicRuns;
    };
    // Of these cases only the panic picture, overlay 7, lets the adventure's logic run.
    const Case cases[] = {
        {"transition", &gTransitionCounter, 2, false}, {"confirmation panel", &gConfirmPanelType, 4, false},
        {"hidden window", &gOverlayMode, 1, false},    {"backlog", &gOverlayMode, 2, false},
        {"review", &gOverlayMode, 3, false},           {"configuration", &gOverlayMode, 4, false},
        {"save screen", &gOverlayMode, 5, false},      {"panic picture", &gOverlayMode, 7, true},
        {"click map", &gGameMode, 3, false},           {"flowchart", &gGameMode, 9, false},
        {"script ended", &gGameMode, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDispatcherState();
        *c.variable = c.value;
        gScriptWaitState = kWaitVoice;
        RunFrame();
        EXPECT_EQ(gScriptWaitState, c.logicRuns ? 0 : 3);
    }
}

// gLastOverlayMode is updated only on frames whose logic runs, so the transition frame keeps the
// backlog's 2.
TEST_F(FrameDispatcher, LastOverlayModeFollowsFramesWhoseLogicRuns) {
    gOverlayMode = kBacklogOverlay;
    RunFrame();
    EXPECT_EQ(gLastOverlayMode, 2);
    gOverlayMode = kNoOverlay;
    gTransitionCounter = 1;
    RunFrame();
    EXPECT_EQ(gLastOverlayMode, 2);
    gTransitionCounter = 0;
    RunFrame();
    EXPECT_EQ(gLastOverlayMode, 0);
}

TEST_F(FrameDispatcher, SoundAndZoomWaitsEndWhenNothingRuns) {
    // States 3, 4 and 5 end in one frame because no sound plays, while the background-zoom wait
    // lasts until BgZoomFramesLeft reaches 0.
    for (int state : {3, 4, 5}) {
        gScriptWaitState = state;
        RunFrame();
        EXPECT_EQ(gScriptWaitState, kWaitNone) << state;
    }
    gScriptWaitState = kWaitBgZoom;
    gVarS[BgZoomFramesLeft] = 3;
    RunFrame();
    EXPECT_EQ(gScriptWaitState, kWaitBgZoom);
    gVarS[BgZoomFramesLeft] = 0;
    RunFrame();
    EXPECT_EQ(gScriptWaitState, kWaitNone);
}

// While skipping, the click waits 1 and 2 are released in the very frame that sees them.
TEST_F(FrameDispatcher, SkippingReleasesClickWaitsInTheSameFrame) {
    for (int state : {1, 2}) {
        ResetDispatcherState();
        gSkipping = 1;
        gScriptWaitState = state;
        RunFrame();
        EXPECT_EQ(gScriptWaitState, kWaitNone) << state;
    }
}

// The countdown drops by one per frame whatever gFramesBehind says, so 3 takes three frames and
// the page wait ends on the third.
TEST_F(FrameDispatcher, AutoAdvanceCountsFramesNotLateness) {
    gAutoMode = 1;
    gAutoCountdown = 3;
    gScriptWaitState = kWaitPageClick;
    for (int frame = 1; frame <= 2; ++frame) {
        gFramesBehind = 5;
        RunFrame();
        EXPECT_EQ(gScriptWaitState, kWaitPageClick);
        EXPECT_EQ(gAutoCountdown, 3 - frame);
    }
    RunFrame();
    EXPECT_EQ(gScriptWaitState, kWaitNone);
    EXPECT_EQ(gAutoCountdown, 0);

    struct Case {
        const char* what;
        int busy, autoMode, countdown;
    };
    // Each case lacks one condition for auto advance, so both the click wait and the countdown
    // stay as set.
    const Case held[] = {
        {"text still revealed", 1, 1, 1}, {"auto mode off", 0, 0, 1}, {"no countdown", 0, 1, 0}};
    for (const Case& c : held) {
        SCOPED_TRACE(c.what);
        gTextBusy = c.busy;
        gAutoMode = c.autoMode;
        gAutoCountdown = c.countdown;
        gScriptWaitState = kWaitClick;
        RunFrame();
        EXPECT_EQ(gScriptWaitState, kWaitClick);
        EXPECT_EQ(gAutoCountdown, c.countdown);
    }
}

TEST_F(FrameDispatcher, ResetSceneLeavesEveryModeButThePanicPicture) {
    struct Case {
        int gameMode, overlay, gameModeAfter, overlayAfter;
    };
    // Modes 2 to 5 return to mode 1 and overlay 1 is closed, overlay 7 stays open, and mode 0
    // stays at 0.
    const Case cases[] = {{2, 1, 1, 0}, {3, 0, 1, 0}, {4, 0, 1, 0}, {5, 0, 1, 0},
                          {1, 7, 1, 7}, {0, 0, 0, 0}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.gameMode << ", overlay " << c.overlay);
        gGameMode = c.gameMode;
        gOverlayMode = c.overlay;
        gScriptWaitState = kWaitClick;
        gStepsToRunOn = 4;
        gLoopVoiceName = "LOOP";
        gVarS[PlayState] = 2;
        for (int slot : {Negative, ColourTone, ForcedAutoSpeed, WindowVisible})
            gVarS[slot] = 1;
        ResetScene();
        EXPECT_EQ(gGameMode, c.gameModeAfter);
        EXPECT_EQ(gOverlayMode, c.overlayAfter);
        EXPECT_EQ(gScriptWaitState, kWaitNone);
        EXPECT_EQ(gStepsToRunOn, 0);
        EXPECT_TRUE(gLoopVoiceName.empty());
        EXPECT_EQ(gVarS[PlayState], 0);
        for (int slot : {Negative, ColourTone, ForcedAutoSpeed, WindowVisible})
            EXPECT_EQ(gVarS[slot], 0) << slot;
        // The normal window is applied again after the forced reset.
        EXPECT_EQ(gVarS[SavedWindowType], kNormalWindow);
    }
}

// Global because the hook is a lambda without captures; each case sets how many milliseconds the
// frame's work advances the clock.
int gBlockingFrameWorkMs = 0;

TEST_F(FrameDispatcher, BlockingFrameReportsItsOwnLateness) {
    SetFrameWorkHook([] { HeadlessAdvanceClock(gBlockingFrameWorkMs); });
    const int frameCount = gFrameCount;
    // Lateness is the work time over 16 ms, rounded down, for 15 to 143 ms (20 gives 1, 143 gives
    // 8), but 144 and 150 give 0.
    for (auto [workMs, behind] : {std::pair{0, 0}, {15, 0}, {20, 1}, {143, 8}, {144, 0}, {150, 0}}) {
        SCOPED_TRACE(workMs);
        gBlockingFrameWorkMs = workMs;
        const int start = GetMilliseconds(0);
        const int presents = HeadlessPresentCount();
        EXPECT_EQ(RunBlockingFrame(), behind);
        EXPECT_EQ(gFramesBehind, behind);
        EXPECT_EQ(gFrameStartTime, start);
        EXPECT_EQ(HeadlessPresentCount(), presents + 1);
    }
    // Blocking frames present once each but leave gFrameCount as it was.
    EXPECT_EQ(gFrameCount, frameCount);
}

} // namespace
