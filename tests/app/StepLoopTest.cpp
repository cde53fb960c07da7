// The frame's step loop, driven with assembled scripts through the real interpreter.
#include <gtest/gtest.h>

#include "app/Gamemain.h"
#include "core/Global.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"
#include "script/InterpreterFixture.h"

namespace {

class StepLoop : public InterpreterTest {
  protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        InstallCounter();
    }
    void TearDown() override { ShutdownKit(); }

    // Six records that each count V1 up, then the end of the script.
    void InstallCounter() {
        ScriptAssembler a;
        for (int i = 0; i < 6; ++i)
            a.Assign("V1=V1+1");
        a.End();
        Install(a.Finish());
        gVarV[1] = 0;
    }

    // Runs one frame as if `usedMs` of the frame had gone before the step loop; the records
    // stepped.
    static int StepsInFrame(int usedMs) {
        const int before = gVarV[1];
        gFrameStartTime = GetMilliseconds(0) - usedMs;
        RunFrame();
        return gVarV[1] - before;
    }
};

TEST_F(StepLoop, OrdinaryStepsRunUntilTheBudgetIsUsed) {
    // A late frame still runs one step.
    EXPECT_EQ(StepsInFrame(13), 1);
    // At exactly 12 ms the budget is not yet used: the rest of the script runs.
    EXPECT_EQ(StepsInFrame(12), 5);
}

TEST_F(StepLoop, ForcedStepsIgnoreTheBudgetAndStopRequests) {
    struct Case {
        const char* what;
        int runOn, forced, stop, steps;
    };
    const Case cases[] = {
        {"nothing forced", 0, 0, 0, 1}, {"steps to run on", 2, 0, 0, 3},
        {"forced steps", 0, 3, 0, 4},   {"both", 1, 1, 0, 3},
        {"stop request", 0, 0, 1, 1},   {"forced past a stop request", 2, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallCounter();
        gStepsToRunOn = c.runOn;
        gVarS[ForceSteps] = c.forced;
        gStopStepping = c.stop;
        EXPECT_EQ(StepsInFrame(13), c.steps);
        EXPECT_EQ(gStepsToRunOn, 0);
        EXPECT_EQ(gVarS[ForceSteps], 0);
        EXPECT_EQ(gStopStepping, 0);
    }
}

TEST_F(StepLoop, OtherGameModesStepOnlyWhenTheyAsk) {
    struct Case {
        const char* what;
        int mode, rollSteps, steps;
    };
    const Case cases[] = {
        {"click map", 3, 0, 0},
        {"flowchart", 9, 0, 0},
        {"rolling text", 7, 0, 0},
        {"rolling text asking for steps", 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallCounter();
        gGameMode = c.mode;
        gRollStepScript = c.rollSteps;
        EXPECT_EQ(StepsInFrame(0), c.steps);
    }
}

// The sample game's damage in small: a remark record, which forces the next step, whose
// operand lies past the end of the code.
TEST_F(StepLoop, ADamagedRecordEndsTheFrameWhateverIsForced) {
    struct Case {
        const char* what;
        int runOn, forced;
    };
    const Case cases[] = {{"nothing forced", 0, 0}, {"steps to run on", 5, 0}, {"forced steps", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptAssembler a;
        a.Assign("V1=V1+1");
        a.Record(2);
        Install(a.Finish());
        gVarV[1] = 0;
        gGameMode = kAdventureMode;
        gStepsToRunOn = c.runOn;
        gVarS[ForceSteps] = c.forced;
        log_.Clear();
        EXPECT_EQ(StepsInFrame(0), 1);
        EXPECT_EQ(gGameMode, kScriptEndedMode) << "the damaged record stops the script";
        EXPECT_TRUE(log_.Has(kRunTimeMessage, "コード範囲外 MAIN"));
        EXPECT_EQ(StepsInFrame(0), 0);
    }
}

TEST_F(StepLoop, ForcedStepsWaitForAStepThatMoves) {
    gStepsToRunOn = 3;
    // A comic-symbol wait refuses every step: nothing moves, nothing is counted down.
    gManpuWaitMode = 1;
    EXPECT_EQ(StepsInFrame(0), 0);
    EXPECT_EQ(gStepsToRunOn, 3);
    gManpuWaitMode = 0;
    EXPECT_EQ(StepsInFrame(13), 4);
    EXPECT_EQ(gStepsToRunOn, 0);
}

// The headless clock does not move while the script steps, so a loop without a wait ends
// each frame after the fixed budget of 1000 steps: 250 rounds of its four records.
TEST_F(StepLoop, AWaitlessLoopYieldsEveryFrameHeadless) {
    ScriptAssembler a;
    a.LoopBlock("1=1");
    a.Assign("V1=V1+1");
    a.CloseBlock();
    Install(a.Finish());
    gVarV[1] = 0;
    EXPECT_EQ(StepsInFrame(0), 250);
    EXPECT_EQ(StepsInFrame(0), 250);
}

TEST_F(StepLoop, AForcedLoopEndsTheFrameAndIsReportedOnce) {
    ScriptAssembler a;
    a.LoopBlock("1=1");
    a.Assign("S29=5");
    a.CloseBlock();
    Install(a.Finish());
    log_.Clear();
    StepsInFrame(0);
    StepsInFrame(0);
    EXPECT_EQ(log_.Count(), 1);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "MAIN line"));
}

} // namespace
