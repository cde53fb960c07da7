/*
 * Tests the interpreter's transfers of control within and between scripts: CALL, JMP, GO to a
 * label, sub-scripts in slot 1, JumpToLabel, JumpToScript and seeking a source line. Each test
 * hand-assembles images with ScriptAssembler and packs them with Pack into a script archive in the
 * scratch folder, which then loads one of them into slot 0. The test then steps or runs the
 * interpreter and checks the V and S variables, the call and block depths, the slot names and the
 * message log. Pack clears the log after loading, so each log check sees only what the run
 * reported.
 */
#include <functional>
#include <map>

#include "InterpreterFixture.h"
#include "core/FileArchives.h"
#include "core/ScratchFolder.h"

namespace {

// The data folder comes first so that the fixture's message log, made after it, is the sink.
struct DataFolderHolder {
    // The folder Pack writes the archive into; as the first base it is also destroyed only after
    // the fixture.
    ScratchFolder folder;
};

class ScriptJumpsTest : public DataFolderHolder, public InterpreterTest {
  protected:
    using Damage = std::function<void(const std::string& name, std::vector<uint8_t>& bytes)>;
    // Packs the scripts into "qv_scr.qvx", opens the archives and loads `first` into slot 0.
    // `damage` may change the written bytes of each image, to make one no writer would make.
    void Pack(const std::map<std::string, CompiledScript>& scripts, const std::string& first = "MAIN",
              const Damage& damage = {}) {
        std::vector<ArchiveSourceEntry> entries;
        for (const auto& [name, image] : scripts) {
            ArchiveSourceEntry entry;
            entry.name = name;
            std::string problem;
            // An ASSERT in this void helper returns from Pack only, so a caller that goes on would
            // run without an archive.
            ASSERT_TRUE(WriteScriptImage(image, &entry.bytes, &problem)) << problem;
            // The damage sees the serialized bytes, header included, not the CompiledScript, so
            // its offsets must count the image header.
            if (damage) damage(name, entry.bytes);
            entries.push_back(entry);
        }
        std::string problem;
        ASSERT_TRUE(WriteArchiveFile(folder.Path("qv_scr.qvx"), ArchiveFamily::kScripts, entries, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
        ASSERT_EQ(LoadScriptIntoSlot(first, 0), 0);
        // Drops what opening and loading logged, so a later log_.Count() of 0 means the run itself
        // reported nothing.
        log_.Clear();
    }
};

// SUB is entered at label L1, named in lowercase, from inside an IF block, so V3=99 above the
// label is skipped and S800 reads 1 there. After the return, V2=V3+1 gives 5+1=6 and the block
// closes normally; the nesting message is still expected in the log.
TEST_F(ScriptJumpsTest, ACallReturnsAfterItselfWithTheCallersBlockDepth) {
    ScriptAssembler main;
    main.If("V0=0");
    main.OpenBlock(1);
    main.Call("sub:l1");
    main.Assign("V2=V3+1");
    main.CloseBlock();
    main.Assign("V4=1");
    main.End();
    ScriptAssembler sub;
    sub.Assign("V3=99");
    sub.Label("L1");
    sub.Assign("V3=5");
    sub.Assign("V6=S800");
    sub.End();
    Pack({{"MAIN", main.Finish()}, {"SUB", sub.Finish()}});
    Run();
    EXPECT_EQ(gVarV[3], 5);
    EXPECT_EQ(gVarV[6], 1);
    EXPECT_EQ(gVarV[2], 6);
    EXPECT_EQ(gVarV[4], 1);
    EXPECT_EQ(gBlockDepth, 0);
    EXPECT_EQ(gCallDepth, 0);
    EXPECT_EQ(gScriptSlots[0].name, "MAIN");
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "ネストエラーでリターンできない"));
}

// MAIN, A and B each call the next from inside an IF block, so S800 reads 3 in C. C's JMP to D
// drops both stacks, so V9=1 after it never runs.
TEST_F(ScriptJumpsTest, AJumpDropsTheCallStackAndTheBlockDepth) {
    std::map<std::string, CompiledScript> scripts;
    const char* chain[] = {"MAIN", "A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        ScriptAssembler a;
        a.If("V0=0");
        a.OpenBlock(1);
        a.Call(chain[i + 1]);
        a.CloseBlock();
        a.End();
        scripts[chain[i]] = a.Finish();
    }
    ScriptAssembler c;
    c.Assign("V1=S800");
    c.Jump("D");
    c.Assign("V9=1");
    c.End();
    scripts["C"] = c.Finish();
    ScriptAssembler d;
    d.Assign("V2=1");
    d.End();
    scripts["D"] = d.Finish();
    Pack(scripts);
    Run();
    EXPECT_EQ(gVarV[1], 3);
    EXPECT_EQ(gVarV[2], 1);
    EXPECT_EQ(gVarV[9], 0);
    EXPECT_EQ(gCallDepth, 0);
    EXPECT_EQ(gBlockDepth, 0);
    EXPECT_EQ(gGameMode, kScriptEndedMode); // END of D at call depth 0 ends the story
    EXPECT_EQ(gScriptSlots[0].name, "D");
}

// MAIN calls itself. Entries at call depths 0 to 10 make V1 reach 11; the CALL at depth 10 is
// refused and stepped over. Each of the 11 levels then runs V2=V2+1 while unwinding, so V2 is 11
// and the depth ends at 0.
TEST_F(ScriptJumpsTest, TheEleventhNestedCallIsRefused) {
    ScriptAssembler r;
    r.Assign("V1=V1+1");
    r.Call("MAIN");
    r.Assign("V2=V2+1");
    r.End();
    Pack({{"MAIN", r.Finish()}});
    Run(1000);
    EXPECT_EQ(gVarV[1], 11);
    EXPECT_EQ(gVarV[2], 11);
    EXPECT_EQ(gCallDepth, 0);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "CALLのネストが10段を超えた。"));
}

// The depths are set by hand so the failures show their effect. The failed CALL leaves S800 at 2,
// so V1=3. The failed JMP zeroes both depths. The failed sub-script leaves S852 at 0 and no
// sub-script name.
TEST_F(ScriptJumpsTest, MissingScriptsAreReportedAndTheScriptGoesOn) {
    ScriptAssembler main;
    main.Call("NOPE");
    main.Assign("V1=S800+1");
    main.Jump("GONE:X");
    main.Assign("V2=1");
    main.SubScript("ABSENT");
    main.Assign("V3=S852+1");
    main.End();
    Pack({{"MAIN", main.Finish()}});
    gCallDepth = 2;
    gVarS[CallDepthState] = 2;
    gBlockDepth = 3;
    Run(7);
    EXPECT_EQ(gVarV[1], 3); // the failed CALL took its frame back
    EXPECT_EQ(gVarV[2], 1);
    EXPECT_EQ(gVarV[3], 1);
    EXPECT_EQ(gCallDepth, 0); // the failed JMP had dropped the stack
    EXPECT_EQ(gBlockDepth, 0);
    EXPECT_TRUE(gSubScriptName.empty());
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "スクリプト(NOPE)がない"));
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "スクリプト(GONE)がない"));
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "スクリプト(ABSENT)がない"));
    // Each record that asked is named with its line.
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "MAIN:1: CALL NOPE did not load"));
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "MAIN:3: JMP GONE:X did not load"));
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "MAIN:5: CALL2 ABSENT did not load"));
}

TEST_F(ScriptJumpsTest, GoFindsLabelsInAnyCaseAndRestoresTheEntryDepth) {
    ScriptAssembler main;
    main.If("V0=0");
    main.OpenBlock(1);
    main.Go("later");
    main.Assign("V1=1");
    main.CloseBlock();
    main.Label("LATER");
    main.Assign("V2=1");
    main.Go("NOWHERE");
    main.Assign("V3=1");
    main.End();
    Pack({{"MAIN", main.Finish()}});
    for (int i = 0; i < 4; ++i)
        StepScript(0);
    // Four steps take the script through the GO out of the IF block; the block depth is back at
    // its value on entry.
    EXPECT_EQ(gBlockDepth, 0);
    Run();
    EXPECT_EQ(gVarV[1], 0);
    EXPECT_EQ(gVarV[2], 1);
    EXPECT_EQ(gVarV[3], 1);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "ラベル:NOWHERE"));
}

// JumpToLabel matches in any case. For an unknown label it returns 1 and keeps the position. For a
// known one it returns 0 and sets the position right after the LABEL record.
TEST_F(ScriptJumpsTest, JumpToLabelMovesTheMainScriptOnlyToALabelItHas) {
    ScriptAssembler main;
    main.Assign("V1=1");
    main.Label("HERE");
    int here = main.Here();
    main.End();
    Pack({{"MAIN", main.Finish()}});
    // An arbitrary position, so a failed jump can be seen to keep it.
    gScriptSlots[0].pos = 4;
    EXPECT_EQ(JumpToLabel("nowhere"), 1);
    EXPECT_EQ(gScriptSlots[0].pos, 4);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "ラベル:nowhere"));
    EXPECT_EQ(JumpToLabel("here"), 0);
    EXPECT_EQ(gScriptSlots[0].pos, here);
}

TEST_F(ScriptJumpsTest, JumpToScriptStartsAtTheLabelOrAtTheTop) {
    ScriptAssembler main;
    main.Assign("V1=1");
    main.Label("L");
    int label = main.Here();
    main.End();
    Pack({{"MAIN", main.Finish()}});
    gVarS[Negative] = 1;
    gVarS[ColourTone] = 5;
    gVarS[ForcedAutoSpeed] = 3;
    gScriptWaitState = kWaitClick;
    // The label is matched in any case; the jump also clears negative, colour tone, forced auto
    // speed and the wait state.
    EXPECT_EQ(JumpToScript("main:l", 0), 0);
    EXPECT_EQ(gScriptSlots[0].pos, label);
    EXPECT_EQ(gVarS[Negative] + gVarS[ColourTone] + gVarS[ForcedAutoSpeed] + gScriptWaitState, 0);
    // An unknown label still returns 0, logs the label and starts at the top.
    EXPECT_EQ(JumpToScript("MAIN:MISSING", 0), 0);
    EXPECT_EQ(gScriptSlots[0].pos, 0);
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "ラベル:MISSING"));
}

TEST_F(ScriptJumpsTest, ASubScriptRunsInSlotOneFromItsLabelInTheSameFrame) {
    ScriptAssembler main;
    main.SubScript("SUB:S1");
    main.Assign("V1=V2+1");
    main.End();
    ScriptAssembler sub;
    sub.Assign("V2=50");
    sub.Label("S1");
    sub.Assign("V2=7");
    sub.Jump("OTHER");
    sub.Assign("V3=1");
    sub.End();
    ScriptAssembler other;
    other.Assign("V4=1");
    other.End();
    Pack({{"MAIN", main.Finish()}, {"SUB", sub.Finish()}, {"OTHER", other.Finish()}});
    // The first step only starts SUB at S1 in slot 1 and records the name with its label.
    EXPECT_EQ(StepScript(0), 0);
    EXPECT_EQ(gVarS[SubScriptRunning], 1);
    EXPECT_EQ(gSubScriptName, "SUB:S1");
    // Runs V2=7; V2=50 above the label never runs.
    StepScript(0);
    EXPECT_EQ(gVarV[2], 7);
    // A jump in the sub-script moves the main script; the sub-script runs on to its END.
    StepScript(0);
    EXPECT_EQ(gScriptSlots[0].name, "OTHER");
    EXPECT_EQ(gScriptSlots[1].name, "SUB");
    Run();
    EXPECT_EQ(gVarV[3], 1);
    // V1 stays 0 because slot 0 now holds OTHER, so MAIN's V1=V2+1 never runs.
    EXPECT_EQ(gVarV[1], 0);
    EXPECT_EQ(gVarV[4], 1);
    EXPECT_EQ(gVarS[SubScriptRunning], 0);
    EXPECT_TRUE(gSubScriptName.empty());
}

TEST_F(ScriptJumpsTest, ASubScriptEndsBackInTheMainScript) {
    ScriptAssembler main;
    main.SubScript("SUB");
    main.Assign("V1=V2+1");
    main.End();
    ScriptAssembler sub;
    sub.Assign("V2=7");
    sub.End();
    Pack({{"MAIN", main.Finish()}, {"SUB", sub.Finish()}});
    Run();
    // MAIN resumes after the sub-script record and sees V2=7, so V1=7+1.
    EXPECT_EQ(gVarV[1], 8);
    EXPECT_EQ(gCallDepth, 0);
}

TEST_F(ScriptJumpsTest, RecollectionsEndInsteadOfJumping) {
    ScriptAssembler main;
    main.Jump("MAIN");
    int after = main.Here();
    main.End();
    Pack({{"MAIN", main.Finish()}});
    gVarS[PlayState] = 2;
    // With PlayState 2 the JMP makes the step return 1 without loading; the position stays just
    // after the JMP record.
    EXPECT_EQ(StepScript(0), 1);
    EXPECT_EQ(gScriptSlots[0].pos, after);
}

TEST_F(ScriptJumpsTest, AScriptWithMoreThanThirtyCasesIsRefusedAtLoad) {
    ScriptAssembler big;
    big.Assign("V2=1");
    big.CaseTable(42, 30, {});
    for (int i = 0; i < 30; ++i)
        big.Case("C", "");
    big.EndCases();
    big.End();
    ScriptAssembler main;
    main.Jump("BIG");
    main.Assign("V1=1");
    main.End();
    CompiledScript mainImage = main.Finish();
    CompiledScript bigImage = big.Finish();
    // No writer makes a 31st case: the count byte of the SWITCH record (line 2) is raised.
    const size_t countByte = kScriptImageHeaderSize + 3 + bigImage.code[2] + 4;
    ASSERT_EQ(bigImage.code[countByte - kScriptImageHeaderSize], 30);
    Pack({{"MAIN", mainImage}, {"BIG", bigImage}}, "MAIN",
         [&](const std::string& name, std::vector<uint8_t>& bytes) {
             if (name == "BIG") bytes[countByte] = 31;
         });
    Run(3);
    EXPECT_EQ(gScriptSlots[0].name, "MAIN");
    // A code size equal to MAIN's shows the refused BIG never replaced slot 0.
    EXPECT_EQ(gScriptSlots[0].codeSize, static_cast<int>(mainImage.code.size()));
    EXPECT_EQ(gVarV[1], 1);
    // No record of BIG ran, and MAIN went on past its JMP to V1=1.
    EXPECT_EQ(gVarV[2], 0);
    // Which script and why, then the jump that asked; never that the script is missing.
    EXPECT_TRUE(
        log_.Has(kRunTimeMessage, "qv_scr.qvx: script BIG: the case table of line 2 has more than 30 cases"));
    EXPECT_TRUE(log_.Has(kRunTimeMessage, "MAIN:1: JMP BIG did not load"));
    EXPECT_FALSE(log_.Has(kRunTimeMessage, "スクリプト"));
}

TEST_F(ScriptJumpsTest, SeekingALineFindsTheFirstRecordAtOrAfterIt) {
    ScriptAssembler main;
    main.SetLine(0);
    main.Assign("V1=1");
    main.SetLine(2);
    int line2 = main.Here();
    main.Assign("V1=2");
    main.SetLine(5);
    int line5 = main.Here();
    main.End();
    Pack({{"MAIN", main.Finish()}});
    const std::pair<int, int> cases[] = {{0, 0}, {1, line2}, {2, line2}, {3, line5}, {5, line5}, {40, line5}};
    for (auto [line, position] : cases) {
        SCOPED_TRACE(line);
        SeekScriptToLine(line);
        EXPECT_EQ(gScriptSlots[0].pos, position);
    }
    EXPECT_EQ(log_.Count(), 0);
}

} // namespace
