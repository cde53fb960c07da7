/*
 * Drives the interpreter with scripts built by ScriptAssembler and installed in slot 0, stepping
 * them with StepScript or the fixture's Run loop. It then checks variables, block depth, choice
 * sets and logged messages. It covers IF/ELSE and LOOP blocks, and case tables for SELECT, SWITCH
 * and CJMP together with BREAK. It also covers states that hold a step, timed SYNC events, text
 * lines with read marking and skip state, and code that is cut short or runs past its end. Tests
 * that loop over cases call SetUp again so each case starts from a fresh run state.
 */
#include "InterpreterFixture.h"
#include "core/MessageState.h"
#include "scene/GraphTransition.h"

namespace {

// Opcodes given to CaseTable.
constexpr int kSelect = 33;
constexpr int kSwitch = 42;
constexpr int kCaseJump = 52;
// Operand bytes for CaseTable. The preset test passes {7, 0} so that V7 picks the case; with these
// instead, SELECT shows its choices.
const std::vector<int> kNoVariableOperand = {0xFF, 0xFF};

struct BranchCase {
    int v1;
    int v2;
    int v3;
};

TEST_F(InterpreterTest, IfAndElseSkipTheBlockThatDoesNotRun) {
    // One case takes the IF block and the other the ELSE block. V4, after both, must run in either
    // case.
    for (BranchCase c : {BranchCase{1, 1, 0}, BranchCase{0, 0, 1}}) {
        SCOPED_TRACE(c.v1);
        SetUp();
        ScriptAssembler a;
        a.If("V1=1");
        a.OpenBlock(1);
        a.Assign("V2=1");
        a.CloseBlock();
        a.Else();
        a.OpenBlock(1);
        a.Assign("V3=1");
        a.CloseBlock();
        a.Assign("V4=1");
        a.End();
        Install(a.Finish());
        gVarV[1] = static_cast<int16_t>(c.v1);
        Run();
        EXPECT_EQ(gVarV[2], c.v2);
        EXPECT_EQ(gVarV[3], c.v3);
        EXPECT_EQ(gVarV[4], 1);
        EXPECT_EQ(gBlockDepth, 0);
    }
}

// Without a block, a false IF skips only the next record: V2 stays 0 while V3 is set.
TEST_F(InterpreterTest, AFalseIfSkipsExactlyTheNextRecord) {
    ScriptAssembler a;
    a.If("V1=1");
    a.Assign("V2=5");
    a.Assign("V3=6");
    a.End();
    Install(a.Finish());
    Run();
    EXPECT_EQ(gVarV[2], 0);
    EXPECT_EQ(gVarV[3], 6);
}

// The loop body runs while V1 is below 3, so V1 ends at 3 and V2 is 3 plus 10. Both depth counters
// are back to 0.
TEST_F(InterpreterTest, ALoopRunsItsBlockUntilTheConditionFails) {
    ScriptAssembler a;
    a.LoopBlock("V1<3");
    a.Assign("V1=V1+1");
    a.CloseBlock();
    a.Assign("V2=V1+10");
    a.End();
    Install(a.Finish());
    Run();
    EXPECT_EQ(gVarV[1], 3);
    EXPECT_EQ(gVarV[2], 13);
    EXPECT_EQ(gBlockDepth, 0);
    EXPECT_EQ(gVarS[BlockDepthState], 0);
}

TEST_F(InterpreterTest, StepsEndThroughTheCommonExitUnlessStepModeIsOn) {
    ScriptAssembler a;
    a.Assign("V1=1");
    int second = a.Here();
    a.Assign("V1=2");
    a.End();
    Install(a.Finish());
    gJustLoaded = 1;
    // The first step runs the first record and returns 0. The position is then at the second
    // record, gJustLoaded is cleared and the resume position is left unset.
    EXPECT_EQ(StepScript(0), 0);
    EXPECT_EQ(gScriptSlots[0].pos, second);
    EXPECT_EQ(gJustLoaded, 0);
    EXPECT_EQ(gVarS[ResumePosition], 0);
    gVarS[StepMode] = 1;
    // With step mode on, the step returns 1 and stores the start of the record it ran as the
    // resume position.
    EXPECT_EQ(StepScript(0), 1);
    EXPECT_EQ(gVarV[1], 2);
    EXPECT_EQ(gVarS[ResumePosition], second);
}

struct HoldCase {
    const char* what;
    int manpu, wait, mode, effectWait, transition, fade;
    bool held;
};

TEST_F(InterpreterTest, EffectsAndWaitsHoldTheScript) {
    const HoldCase cases[] = {
        {"comic symbol", 1, 0, 1, 0, 0, 0, true},
        {"wait state", 0, 1, 1, 0, 0, 0, true},
        {"wait state while rolling", 0, 1, 7, 0, 0, 0, false},
        {"any effect", 0, 0, 1, 0, 3, 0, true},
        {"cancellable effect", 0, 0, 1, 1, 2, 0, true},
        {"sprite layout", 0, 0, 1, 1, 3, 0, false},
        {"effects never hold", 0, 0, 1, 2, 1, 0, false},
        {"window fade", 0, 0, 1, 2, 0, 4, true},
    };
    ScriptAssembler a;
    a.Assign("V1=V1+1");
    a.End();
    CompiledScript image = a.Finish();
    // One image serves every case. Install puts the position back to 0 each time.
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Install(image);
        gManpuWaitMode = c.manpu;
        gScriptWaitState = c.wait;
        gGameMode = c.mode;
        gVarS[EffectWaitMode] = c.effectWait;
        gTransitionCounter = c.transition;
        gWindowFadeFrames = c.fade;
        int result = StepScript(0);
        // Held means the record did not run: V1 stays 0, the position stays at 0 and the step
        // returns 1. The result of a step that was not held is not checked.
        EXPECT_EQ(gVarV[1], c.held ? 0 : 1);
        EXPECT_EQ(gScriptSlots[0].pos == 0, c.held);
        if (c.held) {
            EXPECT_EQ(result, 1);
        }
    }
}

// The choices of a SELECT: a failed condition and the CANCEL case are not shown.
TEST_F(InterpreterTest, SelectShowsTheChoicesWhoseConditionsHold) {
    ScriptAssembler a;
    // Case A has no condition, Cancel has one that always holds, and C depends on V5, which is 0.
    a.CaseTable(kSelect, 3, kNoVariableOperand);
    a.Case("A", "");
    int bodyA = a.Here();
    a.Assign("V1=1");
    a.Case("Cancel", "V0=V0");
    int bodyCancel = a.Here();
    a.Assign("V1=2");
    a.Case("C", "V5=1");
    a.Assign("V1=3");
    a.EndCases();
    a.End();
    Install(a.Finish());

    // Entering the table opens a block, so the depth becomes 1. The step returns 1 and stepping
    // stops for the choice.
    EXPECT_EQ(StepScript(0), 1);
    EXPECT_EQ(gStopStepping, 1);
    EXPECT_EQ(gBlockDepth, 1);
    EXPECT_EQ(gVarS[BlockDepthState], 1);
    // The choice set used is the one at the new depth, 1. It holds only A, with A's body as its
    // position.
    EXPECT_EQ(gChoiceSets[1].count, 1);
    EXPECT_EQ(gChoiceSets[1].text[0], "A");
    EXPECT_EQ(gChoiceSets[1].pos[0], bodyA);
    // The enabled flags follow the cases by index, and only A's is set. The Cancel case's body
    // becomes the cancel target instead of a shown choice.
    EXPECT_EQ(gChoiceEnabled[0], 1);
    EXPECT_EQ(gChoiceEnabled[1], 0);
    EXPECT_EQ(gChoiceEnabled[2], 0);
    EXPECT_EQ(gSelectCancelTarget, bodyCancel);

    // The choice screen continues at the body once its opening transition has run; the next
    // choice record ends the case block.
    ResetTransitionState();
    gGameMode = kAdventureMode;
    // Stands in for the player picking A by moving the position to A's body.
    gScriptSlots[0].pos = gChoiceSets[1].pos[0];
    Run();
    EXPECT_EQ(gVarV[1], 1);
    EXPECT_EQ(gBlockDepth, 0);
}

// The only choice's condition fails, so the set is empty, yet the step still stops stepping.
TEST_F(InterpreterTest, ASelectWithNoChoiceLeftStillStopsStepping) {
    ScriptAssembler a;
    a.CaseTable(kSelect, 1, kNoVariableOperand);
    a.Case("A", "V1=1");
    a.EndCases();
    a.End();
    Install(a.Finish());
    EXPECT_EQ(StepScript(0), 1);
    EXPECT_EQ(gChoiceSets[1].count, 0);
    EXPECT_EQ(gStopStepping, 1);
}

struct SwitchCase {
    int v1;
    int taken;
};

TEST_F(InterpreterTest, SwitchRunsTheFirstCaseWhoseConditionHolds) {
    // V1 of 5 takes X. V1 of 6 takes Y, though Z also holds, because the first case wins. V1 of 7
    // takes none.
    for (SwitchCase c : {SwitchCase{5, 1}, SwitchCase{6, 2}, SwitchCase{7, 0}}) {
        SCOPED_TRACE(c.v1);
        SetUp();
        ScriptAssembler a;
        a.CaseTable(kSwitch, 3, {});
        a.Case("X", "V1=5");
        a.Assign("V2=1");
        a.Case("Y", "V1=6");
        a.Assign("V2=2");
        a.Case("Z", "V1=6");
        a.Assign("V2=3");
        a.EndCases();
        a.Assign("V3=S801+1");
        a.End();
        Install(a.Finish());
        gVarV[1] = static_cast<int16_t>(c.v1);
        Run();
        EXPECT_EQ(gVarV[2], c.taken);
        // V3 is 1 in every case, so the record after the case block ran. S801 read as 0 there.
        EXPECT_EQ(gVarV[3], 1);
        EXPECT_EQ(gBlockDepth, 0);
        EXPECT_EQ(gStopStepping, 0);
    }
}

struct PresetCase {
    int opcode;
    int value;
    int taken; // 0: none, the case block is passed
};

// SELECT with a variable holding k takes case k from 1; CJMP takes case v from 0. A value
// that names no case continues after the case block.
TEST_F(InterpreterTest, PresetCasesAreTakenWithoutShowingChoices) {
    const PresetCase cases[] = {
        {kCaseJump, 0, 1}, {kCaseJump, 2, 3}, {kCaseJump, 3, 0}, {kCaseJump, -1, 0},
        {kSelect, 1, 1},   {kSelect, 3, 3},   {kSelect, 4, 0},   {kSelect, -2, 0},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opcode << " " << c.value);
        SetUp();
        ScriptAssembler a;
        a.CaseTable(c.opcode, 3, {7, 0});
        for (int i = 1; i <= 3; ++i) {
            a.Case("C" + std::to_string(i), "");
            a.Assign("V2=" + std::to_string(i));
        }
        a.EndCases();
        a.Assign("V3=1");
        a.End();
        Install(a.Finish());
        // The table's operand {7, 0} makes V7 hold the value. CJMP 2 takes the third case, SELECT
        // 3 takes the third, and CJMP 3 or SELECT 4 take none.
        gVarV[7] = static_cast<int16_t>(c.value);
        Run();
        EXPECT_EQ(gVarV[2], c.taken);
        EXPECT_EQ(gVarV[3], 1);
        EXPECT_EQ(gBlockDepth, 0);
        EXPECT_EQ(gStopStepping, 0);
    }
}

// BREAK inside an IF block of a case body leaves both blocks for the end of the case block.
TEST_F(InterpreterTest, BreakInANestedBlockLeavesTheWholeCase) {
    ScriptAssembler a;
    a.CaseTable(kSwitch, 2, {});
    a.Case("A", "V0=V0");
    a.If("V0=0");
    a.OpenBlock(1);
    a.Assign("V1=1");
    // The BREAK skips V1=99, the rest of case A and case B's body. V2 being 10 shows that the
    // record after the table ran.
    a.Break();
    a.Assign("V1=99");
    a.CloseBlock();
    a.Assign("V1=98");
    a.Case("B", "V0=V0");
    a.Assign("V1=97");
    a.EndCases();
    a.Assign("V2=S801+10");
    a.End();
    Install(a.Finish());
    Run();
    EXPECT_EQ(gVarV[1], 1);
    EXPECT_EQ(gVarV[2], 10);
    EXPECT_EQ(gBlockDepth, 0);
    EXPECT_EQ(log_.Count(), 1); // only the END of the story
}

// A BREAK with no case block open anywhere (only a script compiled elsewhere holds one) has no
// end to go to: the script stops there, once, and never runs its start again.
TEST_F(InterpreterTest, ABreakWithNoCaseBlockOpenStopsTheScriptThere) {
    ScriptAssembler a;
    a.Assign("V1=V1+1");
    a.LoopBlock("V2<3");
    a.Assign("V2=V2+1");
    a.Break();
    a.CloseBlock();
    a.Assign("V3=1");
    a.End();
    Install(a.Finish());
    // V1 of 1 shows the start did not run again. V2 of 1 shows the loop body ran once. V3 of 0
    // shows nothing after the loop ran.
    Run();
    EXPECT_EQ(gGameMode, kScriptEndedMode);
    EXPECT_EQ(gVarV[1], 1);
    EXPECT_EQ(gVarV[2], 1);
    EXPECT_EQ(gVarV[3], 0);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "開いているケースブロックがない。停止します。"));
    EXPECT_EQ(log_.Count(), 1);
}

TEST_F(InterpreterTest, CaseTablesNeedADepthOfTheChoiceSets) {
    ScriptAssembler a;
    a.CaseTable(kSwitch, 1, {});
    a.Case("A", "");
    a.Assign("V1=1");
    a.EndCases();
    a.End();
    CompiledScript image = a.Finish();

    Install(image);
    // From depth 8 the table opens at depth 9 and runs on.
    gBlockDepth = 8;
    StepScript(0);
    EXPECT_EQ(gBlockDepth, 9);
    EXPECT_EQ(gGameMode, kAdventureMode);

    SetUp();
    Install(image);
    // From depth 9 the table would need depth 10, so the script stops with a nesting message.
    gBlockDepth = 9;
    StepScript(0);
    EXPECT_EQ(gGameMode, kScriptEndedMode);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "ブロックネストエラー。停止します。"));
}

TEST_F(InterpreterTest, ACaseTableOfMoreThanThirtyCasesStopsTheScript) {
    ScriptAssembler a;
    // 31 cases stop the script on its first step.
    a.CaseTable(kSwitch, 31, {});
    for (int i = 0; i < 31; ++i)
        a.Case("C", "");
    a.EndCases();
    a.End();
    Install(a.Finish());
    StepScript(0);
    EXPECT_EQ(gGameMode, kScriptEndedMode);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "選択肢が30を超えた。"));
}

TEST_F(InterpreterTest, ABlockEndWithoutABlockStopsTheScript) {
    ScriptAssembler a;
    // A block-end record at depth 0 has no block to close, so the script stops.
    a.Record(9);
    a.Byte(0);
    a.U16(0);
    a.Assign("V1=1");
    Install(a.Finish());
    StepScript(0);
    EXPECT_EQ(gGameMode, kScriptEndedMode);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "ブロックネストエラー。停止します。"));
}

// A record that no handler knows is passed over whole.
TEST_F(InterpreterTest, UnknownRecordsArePassedOverWhole) {
    ScriptAssembler a;
    // Two records with payloads come before the assignment. V1 reaching 7 shows the step went on
    // by each record's header length.
    a.Record(200);
    a.Byte(6);
    a.Byte(0);
    a.Byte(1);
    a.Record(0);
    a.U16(0x0606);
    a.Assign("V1=7");
    a.End();
    Install(a.Finish());
    Run();
    EXPECT_EQ(gVarV[1], 7);
}

// Builds one SYNC record. Kinds 1 to 5 carry a text, kinds 1, 2 and 4 an x and kind 1 a y; the
// others carry only time and kind. This shape must match what the handler reads.
void AddSync(ScriptAssembler& a, int time, int kind, const std::string& text, int x, int y) {
    a.Record(116);
    a.U16(time);
    a.Byte(kind);
    if (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5) a.Text(text);
    if (kind == 1 || kind == 2 || kind == 4) a.U16(x);
    if (kind == 1) a.U16(y);
}

TEST_F(InterpreterTest, SyncQueuesEventsInTimeOrderNewestFirst) {
    ScriptAssembler a;
    AddSync(a, 300, 1, "SPR", 2, 3);
    AddSync(a, 100, 2, "BG", 4, 0);
    AddSync(a, 200, 6, "", 0, 0);
    AddSync(a, 100, 3, "SE", 0, 0);
    AddSync(a, 100, 0, "", 0, 0);
    AddSync(a, 50, 5, "FACE", 0, 0);
    a.End();
    Install(a.Finish());
    Run();
    // Events are kept in rising time. Among the three at time 100, the one added last, kind 0,
    // comes first, then kind 3, then kind 2.
    ASSERT_EQ(gTimedEvents.count, 6);
    const int times[] = {50, 100, 100, 100, 200, 300};
    const int kinds[] = {5, 0, 3, 2, 6, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gTimedEvents.events[i].time, times[i]);
        EXPECT_EQ(gTimedEvents.events[i].kind, kinds[i]);
    }
    EXPECT_EQ(gTimedEvents.events[5].text, "SPR");
    EXPECT_EQ(gTimedEvents.events[5].a, 2);
    EXPECT_EQ(gTimedEvents.events[5].b, 3);
    EXPECT_EQ(gTimedEvents.events[3].text, "BG");
    EXPECT_EQ(gTimedEvents.events[3].a, 4);
}

TEST_F(InterpreterTest, SyncDropsEventsBeyondSixteen) {
    ScriptAssembler a;
    // Times run from 1000 down to 984. Only 16 are kept, and the first being 985 shows that the
    // seventeenth, 984, was dropped.
    for (int i = 0; i < 17; ++i)
        AddSync(a, 1000 - i, 6, "", 0, 0);
    a.End();
    Install(a.Finish());
    Run();
    EXPECT_EQ(gTimedEvents.count, 16);
    EXPECT_EQ(gTimedEvents.events[0].time, 985);
}

TEST_F(InterpreterTest, ATextLineIsHandedToTheLayoutAndMarkedRead) {
    ScriptAssembler a;
    a.Assign("V1=1");
    a.TextLine("Hello");
    int after = a.Here();
    a.Record(4);
    a.End();
    Install(a.Finish());
    gScriptReadFlagBase = 100;
    gVarS[TextColours] = 0x111111;
    gVarS[ReadTextColour] = 0x222222;
    gPageLines.Clear();
    // The first step runs the assignment and the second the text line.
    StepScript(0);
    StepScript(0);
    EXPECT_TRUE(gPendingLine.empty()) << "taken by the layout";
    ASSERT_EQ(gPageLines.Count(), 1);
    EXPECT_EQ(gPageLines[0], "Hello");
    EXPECT_EQ(gScriptSlots[0].pos, after);
    EXPECT_EQ(gVarS[ResumePosition], after);
    // The line was unread, so it takes the normal text colour.
    EXPECT_EQ(gTextColour, 0x111111);
    // The read flag set is the base plus the slot's line, here 101.
    EXPECT_EQ(TestReadFlag(101), 1);
    EXPECT_EQ(StepScript(0), 1); // the click wait
    EXPECT_EQ(gScriptWaitState, kWaitPageClick);
    EXPECT_EQ(StepScript(0), 1); // held by the wait
    // The held step leaves the position already past the 4-byte wait record.
    EXPECT_EQ(gScriptSlots[0].pos, after + 4);
}

struct ReadCase {
    const char* what;
    bool alreadyRead;
    int skipMode;
    int colourRead;
    int skipping;
    int skipRequest;
    int ctrlSkip;
    int colour;
    int skippingAfter;
    int readState;
};

TEST_F(InterpreterTest, MarkingALineReadSetsItsColourAndTheSkipState) {
    // Skip mode 0 on unread text stops skipping, while mode 2 keeps it. Read text takes the read
    // colour only when ColourReadText is set. Ctrl skipping keeps skipping either way.
    const ReadCase cases[] = {
        {"unread stops skipping", false, 0, 1, 1, 1, 0, 0x11, 0, 0},
        {"unread, skip everything", false, 2, 1, 1, 1, 0, 0x11, 1, 0},
        {"read, coloured", true, 0, 1, 0, 0, 0, 0x22, 0, 1},
        {"read, not coloured", true, 0, 0, 0, 0, 0, 0x11, 0, 1},
        {"read resumes skipping", true, 1, 0, 0, 1, 0, 0x11, 1, 1},
        {"ctrl on read text", true, 0, 1, 1, 0, 1, 0x22, 1, 0},
        {"ctrl on unread text", false, 0, 1, 1, 0, 1, 0x11, 1, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        gVarS[TextColours] = 0x11;
        gVarS[ReadTextColour] = 0x22;
        gScriptSlots[0].line = 5;
        gScriptReadFlagBase = 10;
        if (c.alreadyRead) SetReadFlag(15);
        gVarG[SkipMode] = c.skipMode;
        gVarG[ColourReadText] = c.colourRead;
        gSkipping = c.skipping;
        gSkipRequest = c.skipRequest;
        gCtrlSkip = c.ctrlSkip;
        EXPECT_EQ(MarkTextLineRead(0), c.colour);
        EXPECT_EQ(gSkipping, c.skippingAfter);
        EXPECT_EQ(gVarS[LineAlreadyRead], c.readState);
        // Every case ends with the line's flag set.
        EXPECT_EQ(TestReadFlag(15), 1);
    }
}

TEST_F(InterpreterTest, ScriptsOutsideTheArchivesCountAsRead) {
    // A base of -1 means no read flags: the line counts as read but keeps the normal colour.
    gScriptReadFlagBase = -1;
    gVarS[TextColours] = 0x11;
    EXPECT_EQ(MarkTextLineRead(0), 0x11);
    EXPECT_EQ(gVarS[LineAlreadyRead], 1);
}

// ---- code that is cut short ----

CompiledScript RawCode(const std::vector<uint8_t>& code) {
    // An image with code only, so no strings or labels back up its records.
    CompiledScript image;
    image.code = code;
    return image;
}

TEST_F(InterpreterTest, APositionPastTheCodeStopsTheScript) {
    ScriptAssembler a;
    a.Assign("V1=1");
    Install(a.Finish());
    // The position is far past the few bytes of code.
    gScriptSlots[0].pos = 5000;
    EXPECT_EQ(StepScript(0), 1);
    EXPECT_EQ(gGameMode, kScriptEndedMode);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "コード範囲外"));
}

TEST_F(InterpreterTest, RecordsCutShortStopTheScript) {
    const std::vector<uint8_t> cuts[] = {
        {0, 0, 5, 6, 0, 1, 245},         // an assignment without its end
        {0, 0, 2, 9, 0},                 // "}" without its target
        {0, 0, 2},                       // a header without its opcode
        {0, 0, 4, 42, 2, 0x50, 0x00},    // a case table without its positions
        {0, 0, 6, 42, 1, 8, 0, 0x40, 0}, // a case position past the code
    };
    // Each cut gets one step, which must stop the script without storing into V1.
    for (const auto& code : cuts) {
        SetUp();
        log_.Clear();
        Install(RawCode(code));
        EXPECT_EQ(StepScript(0), 1);
        EXPECT_EQ(gGameMode, kScriptEndedMode);
        EXPECT_TRUE(log_.Has(kRunTimeMessage, "コード範囲外"));
        EXPECT_EQ(gVarV[1], 0);
    }
}

TEST_F(InterpreterTest, ASkippedRecordWhoseLengthPassesTheCodeStopsTheNextStep) {
    ScriptAssembler a;
    a.If("V1=1");
    a.Record(200);
    a.Byte(0);
    CompiledScript image = a.Finish();
    // The last record's length now reaches past the end of the code.
    image.code[image.code.size() - 4] = 250; // the length byte of the last record
    Install(image);
    EXPECT_EQ(StepScript(0), 0);
    EXPECT_EQ(StepScript(0), 0);
    // The skip does not fault by itself. The step that reads at the position it reached stops the
    // script.
    EXPECT_EQ(StepScript(0), 1);
    EXPECT_EQ(gGameMode, kScriptEndedMode);
}

} // namespace
