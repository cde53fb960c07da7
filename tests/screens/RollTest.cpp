/*
 * Tests the credits roll: StartRollMode enters the rolling text mode, AddRollLine fills a ring of
 * lines, each StepRoll raises them and releases the script at the speed's pace, and EndRollMode or
 * AbortRollMode returns to the adventure. The fixture packs two backgrounds and clears the
 * cleared-game flag, and TearDown resets every global the roll sets so that no test leaks state
 * into the next.
 */
#include <gtest/gtest.h>

#include "core/AppServices.h"
#include "kit/KitMenu.h"
#include "scene/BackgroundFixture.h"
#include "screens/Roll.h"
#include "screens/RollState.h"
#include "support/Golden.h"

namespace {

class CreditsRoll : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // LAND and BLUE are the names that ChangeRollBackground looks up.
        OpenPictures({PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight)),
                      PackedPictureEntry("BLUE", BlankPicture(kWidth, kHeight, 0xFF2040C0))});
        gGameConfig[kCfgCharPitch] = 16;
        ClearEFlag(kGameClearedFlag);
    }
    void TearDown() override {
        // StartRollMode sets the play-once music flag, so it is cleared again here along with the
        // roll's own state.
        ResetRollState();
        gRollStepScript = 0;
        gScriptWaitState = kWaitNone;
        gVarS[BgmPlayOnce] = 0;
        ClearEFlag(kGameClearedFlag);
        ClearMenu();
        SceneTest::TearDown();
    }

    // Steps until the roll releases the script; the ticks that took.
    static int TicksToRelease() {
        // Stops after 99 steps and returns -1, so a roll that never releases fails with a plain
        // value.
        for (int ticks = 1; ticks < 100; ++ticks) {
            StepRoll();
            if (gRollStepScript == 1) return ticks;
        }
        return -1;
    }
    // ringPos is the slot the most recent AddRollLine filled; after three lines it is 3, and it
    // wraps at the ring's size.
    static const RollLine& LastLine() { return gRoll.lines[gRoll.ringPos]; }
};

TEST_F(CreditsRoll, TextLinesAreReleasedAtTheSpeedsPaceAndABlankLineLeavesAGap) {
    StartRollMode(48, 100, 20);
    EXPECT_EQ(gGameMode, kRollingTextMode);
    EXPECT_EQ(gVarS[BgmPlayOnce], 1);
    EXPECT_EQ(gVarS[WindowVisible], 0);
    AddRollLine("ONE");
    EXPECT_EQ(gRollStepScript, 0);
    EXPECT_EQ(TicksToRelease(), 7); // 7 x 166 > 1000
    // Each step raises the line one pixel, so seven steps leave it seven pixels above the entry
    // row.
    EXPECT_EQ(LastLine().y, kRollEntryY - 7);
    EXPECT_NE(LastLine().graph, -1);

    AddRollLine("");
    EXPECT_EQ(LastLine().soft, -1);
    EXPECT_EQ(TicksToRelease(), 7);
    AddRollLine("TWO");
    EXPECT_EQ(gRoll.ringPos, 3);
    // The blank line took a release of its own, so TWO enters 7 + 7 = 14 pixels behind ONE.
    EXPECT_EQ(LastLine().y - gRoll.lines[1].y, 14); // two releases apart
}

TEST_F(CreditsRoll, AClickFastForwardsOnlyOnceTheGameIsCleared) {
    StartRollMode(48, 100, 20);
    AddRollLine("ONE");
    HandleRollClick(1);
    StepRoll();
    EXPECT_EQ(LastLine().y, kRollEntryY - 1);
    SetEFlag(kGameClearedFlag);
    HandleRollClick(1);
    StepRoll();
    // Once the game is cleared, a click turns one step into 31 pixels instead of 1.
    EXPECT_EQ(LastLine().y, kRollEntryY - 31);
}

TEST_F(CreditsRoll, ASleepFreezesTheLinesAndALineFadesOutOverItsLastPixels) {
    StartRollMode(48, 100, 20);
    AddRollLine("ONE");
    // One step covers the frames behind plus its own: (kRollEntryY - 101) + 1 pixels leaves the
    // line at y 100, where it has begun to fade.
    gFramesBehind = kRollEntryY - 101;
    StepRoll();
    EXPECT_EQ(LastLine().y, 100);
    EXPECT_EQ(LastLine().alpha, 200);
    PauseRoll();
    StepRoll();
    EXPECT_EQ(LastLine().y, 100);
}

TEST_F(CreditsRoll, TheRingNeverOutgrowsItsCapacityAndLineHeightZeroMeansForty) {
    StartRollMode(48, 100, 0);
    EXPECT_EQ(gRoll.lineHeight, kRollDefaultLineHeight);
    // The ring holds a screen of lines plus ten.
    EXPECT_EQ(gRoll.ringSize, kHeight / kRollDefaultLineHeight + 10);
    // A very tall screen would need more slots than the ring has, so its size is capped; the
    // height is restored at the end.
    gScreenSize.height = 4000;
    StartRollMode(48, 100, 1);
    EXPECT_EQ(gRoll.ringSize, kRollRingCapacity);
    for (int line = 0; line < kRollRingCapacity + 5; ++line)
        AddRollLine("X");
    EXPECT_EQ(gRoll.ringPos, 5);
    gScreenSize.height = kHeight;
}

TEST_F(CreditsRoll, TheEndFadeTakesTwoHundredFiftySixFramesAndResumesTheAdventure) {
    StartRollMode(48, 100, 20);
    ChangeRollBackground("LAND");
    AddRollLine("ONE");
    gScriptWaitState = kWaitClick;
    EndRollMode();
    const int y = LastLine().y;
    // Frames 1 to 255 keep the roll mode and the lines still; the 256th step ends it.
    for (int frame = 1; frame < 256; ++frame) {
        StepRoll();
        RenderFrame();
        ASSERT_EQ(gGameMode, kRollingTextMode) << frame;
        EXPECT_EQ(gRollStepScript, 0);
    }
    EXPECT_EQ(LastLine().y, y);
    StepRoll();
    RenderFrame();
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gScriptWaitState, kWaitNone);
    EXPECT_EQ(gVarS[BgmPlayOnce], 0);
    EXPECT_EQ(LastLine().graph, -1);
    EXPECT_EQ(gRoll.backgrounds[gRoll.current].graph, -1);
}

TEST_F(CreditsRoll, AbortFreesEverythingAndClearsThePlayOnceMusic) {
    StartRollMode(48, 100, 20);
    ChangeRollBackground("LAND");
    AddRollLine("ONE");
    AbortRollMode();
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gVarS[BgmPlayOnce], 0);
    EXPECT_EQ(LastLine().soft, -1);
    EXPECT_EQ(gRoll.backgrounds[0].graph, -1);
    EXPECT_EQ(gRoll.backgrounds[1].graph, -1);
}

TEST_F(CreditsRoll, AllGraphsMadeAgainMidRollKeepTheLinesAndBackgrounds) {
    StartRollMode(48, 100, 20);
    ChangeRollBackground("LAND");
    AddRollLine("ONE");
    gFramesBehind = kRollEntryY - 40;
    StepRoll();
    RenderFrame();
    const std::array<int, 3> before = Rgb(48, 45);
    RecreateAllGraphs(1);
    EXPECT_NE(LastLine().graph, -1);
    EXPECT_NE(gRoll.backgrounds[gRoll.current].graph, -1);
    RenderFrame();
    EXPECT_EQ(Rgb(48, 45), before);
    EXPECT_NE(Rgb(5, 5), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(CreditsRoll, AStepShowsTheRisingLineOverTheCrossFadingBackgrounds) {
    StartRollMode(48, 100, 20);
    ChangeRollBackground("LAND");
    AddRollLine("CREDITS");
    // 439 + 1 frames and then 127 + 1 frames add up to the 568 pixels checked below.
    gFramesBehind = 439;
    StepRoll();
    ChangeRollBackground("BLUE");
    gFramesBehind = 127; // the new background is half faded in
    StepRoll();
    EXPECT_EQ(LastLine().y, kRollEntryY - 568);
    RenderFrame();
    int w = 0, h = 0;
    const uint8_t* pixels = Frame(&w, &h);
    ExpectMatchesGolden("screens_roll_step", pixels, w, h);
}

} // namespace
