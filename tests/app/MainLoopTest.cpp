/*
 * Tests the main loop's pacing against the headless kit's virtual clock. A measured refresh rate
 * picks a stored rate and a pacing mode. Each loop iteration then runs one or more logic frames
 * through the frame-work hook, presents once, and may sleep. The tests read presents, sleep time,
 * frame counts and the frames-behind count. `DoFrameWork` advances the clock by queued durations,
 * so lateness can be staged one frame at a time.
 */
#include <gtest/gtest.h>

#include <deque>

#include "app/Gamemain.h"
#include "app/Main.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"

namespace {

// Each logic frame takes the next of these many milliseconds (0 once they run out).
std::deque<int> gFrameWorkMs;
// Counts hook calls, so it counts logic frames rather than presents.
int gLogicFrames = 0;

void DoFrameWork() {
    ++gLogicFrames;
    if (gFrameWorkMs.empty()) return;
    HeadlessAdvanceClock(gFrameWorkMs.front());
    gFrameWorkMs.pop_front();
}

// Each test starts on a fresh headless kit with the story ended, counters cleared and
// `DoFrameWork` installed; `TearDown` removes both hooks before the kit shuts down.
class MainLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        gGameMode = kScriptEndedMode;
        gFrameCount = 0;
        gFramesBehind = 0;
        gFrameWorkMs.clear();
        gLogicFrames = 0;
        SetFrameWorkHook(DoFrameWork);
    }
    void TearDown() override {
        SetFrameWorkHook(nullptr);
        HeadlessSetPumpHook(nullptr);
        ShutdownKit();
    }
    // The headless kit reports `hz`, and the engine then measures the rate from it.
    static void UseRefreshRate(int hz) {
        HeadlessSetRefreshRate(hz);
        MeasureRefreshRate();
    }
};

TEST_F(MainLoop, RefreshRateChoosesThePacingMode) {
    struct Case {
        int reported, rate, mode;
    };
    // Rates below 20 become 20, but the script variable keeps the reported value. The modes fall
    // in bands: up to 23 is 5, 24 to 28 is 4, 29 to 58 is 3, 59 and 60 are 2, 61 to 119 is 1, and
    // 120 up is 0.
    const Case cases[] = {{0, 20, 5},    {19, 20, 5},   {23, 23, 5},  {24, 24, 4}, {28, 28, 4},
                          {29, 29, 3},   {58, 58, 3},   {59, 59, 2},  {60, 60, 2}, {61, 61, 1},
                          {119, 119, 1}, {120, 120, 0}, {144, 144, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        UseRefreshRate(c.reported);
        EXPECT_EQ(gRefreshRate, c.rate);
        EXPECT_EQ(gPacingMode, c.mode);
        EXPECT_EQ(gVarS[RefreshRate], c.reported);
    }
}

TEST_F(MainLoop, SixtyHertzPresentsEveryFrameWithoutSleeping) {
    UseRefreshRate(60);
    const int presents = HeadlessPresentCount();
    const int slept = HeadlessSleepTotal();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(RunMainLoopIteration(), 0);
        EXPECT_EQ(gFramesBehind, 0);
    }
    EXPECT_EQ(gLogicFrames, 10);
    EXPECT_EQ(HeadlessPresentCount() - presents, 10);
    EXPECT_EQ(HeadlessSleepTotal(), slept);
    EXPECT_EQ(gFrameCount, 10);
}

TEST_F(MainLoop, LowRatesRunSeveralLogicFramesPerPresent) {
    UseRefreshRate(30);
    int presents = HeadlessPresentCount();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(RunMainLoopIteration(), 0);
    // Three iterations give six logic frames: two per present at 30 Hz.
    EXPECT_EQ(gLogicFrames, 6);
    EXPECT_EQ(HeadlessPresentCount() - presents, 3);

    // Two frames of 40 ms: 80 ms is five frames, one of which the present's wait accounts for.
    gFrameWorkMs = {40, 40};
    ASSERT_EQ(RunMainLoopIteration(), 0);
    EXPECT_EQ(gFramesBehind, 4);

    UseRefreshRate(25);
    gLogicFrames = 0;
    gFrameCount = 0;
    presents = HeadlessPresentCount();
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(RunMainLoopIteration(), 0);
    // At 25 Hz, 8 presents take 18 logic frames, not a fixed multiple of them.
    EXPECT_EQ(gLogicFrames, 18);
    EXPECT_EQ(HeadlessPresentCount() - presents, 8);
}

TEST_F(MainLoop, UnpacedModesCountLatenessIncludingThePresent) {
    // The headless present takes 16 ms of the virtual clock.
    struct Case {
        int workMs, framesBehind;
    };
    const Case cases[] = {
        {0, 0},    // 16 ms with the present: exactly one frame, nothing to count
        {8, 1},    // 24 ms
        {189, 12}, // 11 frames before the present are dropped, then 205 ms gives 12
        {100, 7},  // 116 ms: the count after the present replaces the one before it
        {310, 20}, // 326 ms
        {340, 0},  // 356 ms: more than 20 frames behind is not caught up
    };
    // Both rates must give the same lateness counts, so the table is run once for each.
    for (int hz : {144, 0}) {
        UseRefreshRate(hz);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, " << c.workMs << " ms");
            gFrameWorkMs = {c.workMs};
            ASSERT_EQ(RunMainLoopIteration(), 0);
            EXPECT_EQ(gFramesBehind, c.framesBehind);
        }
    }
}

TEST_F(MainLoop, ShortUnpacedFramesSleepOutTheirSixteenMilliseconds) {
    for (int elapsed : {0, 1, 5, 15}) {
        SCOPED_TRACE(elapsed);
        const int slept = HeadlessSleepTotal();
        const int before = GetMilliseconds(0);
        // A frame shorter than 16 ms sleeps the rest, and the virtual clock moves by exactly that
        // sleep.
        StretchOrCountUnpacedFrame(elapsed);
        EXPECT_EQ(HeadlessSleepTotal() - slept, 16 - elapsed);
        EXPECT_EQ(GetMilliseconds(0) - before, 16 - elapsed);
    }
    gFramesBehind = 3;
    const int slept = HeadlessSleepTotal();
    // A full 16 ms frame neither sleeps nor changes the count of frames behind.
    StretchOrCountUnpacedFrame(16);
    EXPECT_EQ(HeadlessSleepTotal(), slept);
    EXPECT_EQ(gFramesBehind, 3);
}

TEST_F(MainLoop, ClosingTheWindowEndsTheIterationWithoutAPresent) {
    UseRefreshRate(60);
    ASSERT_EQ(RunMainLoopIteration(), 0);
    const int presents = HeadlessPresentCount();
    // The window closes during the logic frame. The iteration then returns -1, skips the present
    // and leaves the frame count at the earlier iteration's 1.
    SetFrameWorkHook([] { HeadlessCloseWindow(); });
    EXPECT_EQ(RunMainLoopIteration(), -1);
    EXPECT_EQ(HeadlessPresentCount(), presents);
    EXPECT_EQ(gFrameCount, 1);
}

} // namespace
