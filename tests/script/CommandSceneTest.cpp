// Scene commands worked out in the interpreter: backgrounds with fast effects, the shake, the
// rule picture's name, the object words and the object mode, and the waits of UNTIL and SLEEP.
#include "CommandTestSupport.h"
#include "core/MessageState.h"

namespace {

// This is the game mode the tests use for the credits roll. In it, BG goes to ChangeRollBackground
// and SLEEP also records PauseRoll.
constexpr int kRollingTextMode = 7;

// The inputs are the FastEffects G variable, the NoSkipEffects S variable and the sprite count in
// gSpriteState. The outputs are the calls and the step result, which the test also expects in
// gStopStepping.
struct BackgroundCase {
    const char* line;
    int fastEffects;
    int noSkipEffects;
    int spriteCount;
    std::vector<std::string> calls;
    int result;
};

// With fast effects, "@BG a,2" loads with effect 4, unless NoSkipEffects is set, which keeps 2.
// Effect 0 stays 0, returns 0 and does not stop stepping. With two laid-out sprites and no fast
// effects, ClearAllSprites(0) comes before the load, but BGKEEP leaves the sprites alone.
TEST_F(CommandTest, BackgroundsChangeAtOnceWithFastEffectsAndClearLaidOutSprites) {
    const std::vector<BackgroundCase> cases = {
        {"@BG a,2", 1, 0, 0, {R"(LoadBackground("A", 4))"}, 1},
        {"@BG a,2", 1, 1, 0, {R"(LoadBackground("A", 2))"}, 1},
        {"@BG a,0", 1, 0, 0, {R"(LoadBackground("A", 0))"}, 0},
        {"@BG a,2", 0, 0, 2, {"ClearAllSprites(0)", R"(LoadBackground("A", 2))"}, 1},
        {"@BGKEEP a,2", 0, 0, 2, {R"(LoadBackground("A", 2))"}, 1},
    };
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.line << " fast " << c.fastEffects << " noSkip " << c.noSkipEffects);
        SetUp();
        gVarG[FastEffects] = c.fastEffects;
        gVarS[NoSkipEffects] = c.noSkipEffects;
        gSpriteState[kSpriteCountIndex] = c.spriteCount;
        // The name plate and speaker are preset so the test can see that every case below clears
        // both.
        gNamePlateState = 1;
        gSpeakerName = "SPEAKER";
        EXPECT_EQ(StepLine(c.line), c.result);
        EXPECT_EQ(gRecordedCalls, c.calls);
        // A background step that returns 1 also stops stepping; one that returns 0 does not.
        EXPECT_EQ(gStopStepping, c.result);
        EXPECT_EQ(gNamePlateState, 0);
        EXPECT_EQ(gSpeakerName, "");
    }
}

// In the roll, BG records only the roll's background change, keeps stepping and leaves the name
// plate shown.
TEST_F(CommandTest, BackgroundsInTheCreditsRollGoToTheRoll) {
    gGameMode = kRollingTextMode;
    gNamePlateState = 1;
    EXPECT_EQ(StepLine("@BG roll,2"), 1);
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{R"(ChangeRollBackground("ROLL"))"});
    EXPECT_EQ(gStopStepping, 0);
    EXPECT_EQ(gNamePlateState, 1);
}

// This holds the gSkipping value for the step and the expected kShakeSize entries of gShake.
struct ShakeCase {
    const char* line;
    int skipping;
    std::vector<int> shake;
};

// The first entry is the first operand plus one. The second is the low byte of the second operand,
// so 300 gives 44 (300 - 256). Zero operands give 10 and 8 in the first case. Skipping turns
// "1,5,30" into {2, 5, 1, 0, 1}.
TEST_F(CommandTest, ShakeTakesTheLowBytesWithDefaultsAndShortensWhileSkipping) {
    const std::vector<ShakeCase> cases = {
        {"@SHAKE 0,0,0", 0, {1, 10, 8, 0, 8}},
        {"@SHAKE 2,300,25", 0, {3, 44, 2, 0, 2}},
        {"@SHAKE 1,5,30", 1, {2, 5, 1, 0, 1}},
        {"@SHAKE 3,5,5", 0, {4, 5, 2, 0, 2}},
    };
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        gSkipping = c.skipping;
        EXPECT_EQ(StepLine(c.line), 0);
        EXPECT_EQ(std::vector<int>(gShake, gShake + kShakeSize), c.shake);
        // Each shake must bump gTransitionCounter exactly once from the fixture's starting state.
        EXPECT_EQ(gTransitionCounter, 1);
    }
}

// The same fixture is stepped twice. The second step shows that a MASK with no name hands an empty
// text to the rule picture.
TEST_F(CommandTest, MaskHandsItsNameToTheRulePicture) {
    StepLine("@MASK rule");
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{R"(LoadRuleMask("RULE"))"});
    StepLine("@MASK");
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{R"(LoadRuleMask(""))"});
}

// V1 holds 31, so the words are written for slot 31. The test reads S448 to S455 and expects a
// leading 0, the five operands, then two untouched zeros.
TEST_F(CommandTest, ObjWritesTheWordsOfTheSlotItsFirstVariableNames) {
    gVarV[1] = 31;
    StepLine("@OBJ V1,7,8,9,10,11");
    EXPECT_EQ(std::vector<int>(gVarS + 448, gVarS + 456), (std::vector<int>{0, 7, 8, 9, 10, 11, 0, 0}));

    // Slot 32 and -1 lie outside the object slots. Each gives one run-time message and leaves all
    // of the first 1000 S variables at 0.
    for (int slot : {32, -1}) {
        SCOPED_TRACE(slot);
        SetUp();
        gVarV[1] = static_cast<int16_t>(slot);
        StepLine("@OBJ V1,7,8");
        EXPECT_EQ(RunTimeMessages(), 1);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(gVarS[i], 0) << "S" << i;
    }
}

// Record 58 takes one byte. Mode 1 is stored and sets gStepsToRunOn; mode 3 is stored without it.
// Mode 4 stores 0 and empties every object slot.
TEST_F(CommandTest, ObjectModeAboveThreeEmptiesEveryObjectSlot) {
    struct ModeCase {
        int n;
        int objectMode;
        int stepsOn;
    };
    for (ModeCase c : {ModeCase{1, 1, 1}, ModeCase{3, 3, 0}, ModeCase{4, 0, 0}}) {
        SCOPED_TRACE(c.n);
        SetUp();
        gObjectNames[0] = "A";
        gObjectGraphs[0] = 9;
        gObjectNames[31] = "B";
        // The 256 words from ObjectSlots are filled with 1. S at ObjectSlots + 256 lies just past
        // them, so its check shows that emptying writes no further.
        for (int i = ObjectSlots; i < ObjectSlots + 256; ++i)
            gVarS[i] = 1;
        ScriptAssembler a;
        a.Record(58);
        a.Byte(c.n);
        a.End();
        Install(a.Finish());
        StepInstalled();
        EXPECT_EQ(gVarS[ObjectMode], c.objectMode);
        EXPECT_EQ(gStepsToRunOn, c.stepsOn);
        bool emptied = c.n > 3;
        // Only slot 0 holds a graph (9); the others keep ResetSceneState's -1. So emptying deletes
        // exactly one handle and sets slot 0 back to -1.
        EXPECT_EQ(gRecordedCalls,
                  emptied ? std::vector<std::string>{"DeleteGraphHandle(9)"} : std::vector<std::string>{});
        EXPECT_EQ(gObjectNames[31], emptied ? "" : "B");
        EXPECT_EQ(gObjectGraphs[0], emptied ? -1 : 9);
        EXPECT_EQ(gVarS[ObjectSlots + 255], emptied ? 0 : 1);
        EXPECT_EQ(gVarS[ObjectSlots + 256], 0);
    }
}

// Voice and sound effect become the recorders' results. zoomFrames goes into BgZoomFramesLeft.
// waitState is the expected gScriptWaitState.
struct UntilCase {
    const char* line;
    bool voice;
    bool soundEffect;
    int zoomFrames;
    int skipping;
    int waitState;
};

// CV waits (3) only while the voice plays, even if an effect is still running. SE waits with 4 and
// BGZ with 7. A bare UNTIL picks 5 for a voice, 7 for an effect with zoom frames, and 0 when
// nothing runs. The step returns 1 even when it waits for nothing, and 0 while skipping, though
// the wait state is still set.
TEST_F(CommandTest, UntilWaitsOnlyForWhatStillRuns) {
    const std::vector<UntilCase> cases = {
        {"@UNTIL CV", true, true, 5, 0, 3},  {"@UNTIL CV", false, true, 5, 0, 0},
        {"@UNTIL SE", false, true, 0, 0, 4}, {"@UNTIL BGZ", true, false, 5, 0, 7},
        {"@UNTIL", true, false, 0, 0, 5},    {"@UNTIL", false, true, 3, 0, 7},
        {"@UNTIL", false, false, 0, 0, 0},   {"@UNTIL", true, false, 0, 1, 5},
    };
    for (const UntilCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " voice " << c.voice << " se " << c.soundEffect
                                        << " zoom " << c.zoomFrames << " skipping " << c.skipping);
        SetUp();
        // The bools go into the int map as 1 or 0, and the recorders return that as the call's
        // result.
        gRecordedResults["IsVoicePlaying"] = c.voice;
        gRecordedResults["IsOneShotSePlaying"] = c.soundEffect;
        gVarS[BgZoomFramesLeft] = c.zoomFrames;
        gSkipping = c.skipping;
        EXPECT_EQ(StepLine(c.line), c.skipping != 0 ? 0 : 1);
        EXPECT_EQ(gScriptWaitState, c.waitState);
    }
}

// waitMs is the expected gTimedWaitMs after "@SLEEP 500".
struct SleepCase {
    int skipping;
    int fastEffects;
    int noSkipEffects;
    int waitMs;
};

// SLEEP returns 1 in every case. The wait is 500 ms, except 0 while skipping or with fast effects;
// NoSkipEffects restores it under fast effects.
TEST_F(CommandTest, SleepWaitsUnlessSkippingOrFastEffects) {
    for (SleepCase c :
         {SleepCase{0, 0, 0, 500}, SleepCase{1, 0, 0, 0}, SleepCase{0, 1, 0, 0}, SleepCase{0, 1, 1, 500}}) {
        SCOPED_TRACE(testing::Message() << c.skipping << c.fastEffects << c.noSkipEffects);
        SetUp();
        gSkipping = c.skipping;
        gVarG[FastEffects] = c.fastEffects;
        gVarS[NoSkipEffects] = c.noSkipEffects;
        EXPECT_EQ(StepLine("@SLEEP 500"), 1);
        EXPECT_EQ(gTimedWaitMs, c.waitMs);
        EXPECT_TRUE(gRecordedCalls.empty());
    }
    // A fresh fixture for the roll mode. SLEEP keeps its full wait there and also pauses the roll.
    SetUp();
    gGameMode = kRollingTextMode;
    StepLine("@SLEEP 500");
    EXPECT_EQ(gTimedWaitMs, 500);
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{"PauseRoll()"});
}

// A played voice takes its base time from GetMilliseconds (1234 here) and is added to the page's
// voices. While skipping, only the waveform and events are cleared, the base time stays 0 and the
// page list stays empty, but the name is still kept in gLastVoiceName.
TEST_F(CommandTest, VoicesAreRememberedWhileSkippingButNotPlayed) {
    gRecordedResults["GetMilliseconds"] = 1234;
    gVarS[PlayState] = 1;
    StepLine("@CV v01");
    EXPECT_EQ(gRecordedCalls, (std::vector<std::string>{"ClearWaveformAndEvents()", "GetMilliseconds(0)",
                                                        R"(PlayVoice("V01"))"}));
    EXPECT_EQ(gTimedEvents.baseTime, 1234);
    EXPECT_EQ(gLastVoiceName, "V01");
    EXPECT_EQ(gPageVoices, "V01");

    SetUp();
    gSkipping = 1;
    StepLine("@CV v02");
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{"ClearWaveformAndEvents()"});
    EXPECT_EQ(gTimedEvents.baseTime, 0);
    EXPECT_EQ(gLastVoiceName, "V02");
    EXPECT_EQ(gPageVoices, "");
}

} // namespace
