// Comic symbols: definitions read from "_object", the interpreter's timing and arithmetic,
// chains and waits, and the drawing, in the headless kit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Input.h"
#include "core/AppServices.h"
#include "core/MessageState.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "scene/ManpuInternal.h"
#include "scene/Text.h"
#include "script/DefinitionList.h"
#include "support/Golden.h"

namespace {

constexpr uint32_t kRed = 0xFFE04040, kBlue = 0xFF4060E0, kGreen = 0xFF40C040, kYellow = 0xFFE0D040;

// A picture whose left half and right half differ, so a mirrored draw shows.
TestPicture HalvesPicture(int width, int height, uint32_t left, uint32_t right) {
    TestPicture picture = BlankPicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, x < width / 2 ? left : right);
    return picture;
}

class Manpu : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetAllManpuSlots();
        gSkipping = 0;
        gCtrlHeld = 0;
        gVarG[FastEffects] = 0;
    }
    void TearDown() override {
        StopManpu(-1);
        ResetAllManpuSlots();
        gScriptSlots[1] = ScriptSlot{};
        SceneTest::TearDown();
    }

    // "_object" with these lines, and the pictures: DOT and DOT2 (4 x 4), and `extra`.
    void OpenGame(const std::vector<std::string>& definition, std::vector<ArchiveSourceEntry> pictures = {}) {
        DefinitionListBuilder builder;
        builder.AddLine("#RULE_ETC");
        for (const std::string& line : definition)
            builder.AddLine(line);
        std::vector<uint8_t> image;
        std::string problem;
        ASSERT_TRUE(WriteScriptImage(MakeDefinitionListImage(builder.Strings()), &image, &problem))
            << problem;
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts,
                                     {{"_object", image}}, &problem))
            << problem;
        pictures.push_back(PackedPictureEntry("DOT", BlankPicture(4, 4, kRed)));
        pictures.push_back(PackedPictureEntry("DOT2", BlankPicture(4, 4, kBlue)));
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures, pictures, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
        // The start's line about the game's missing music is none of the symbols'.
        messages_.clear();
    }

    // Starts `commands` as the only definition in slot 0 (two frames, screen coordinates, the
    // slot's defaults) and steps it `steps` times.
    ManpuSlot& Run(const std::vector<std::string>& commands, int steps = 1) {
        std::vector<std::string> lines = {":SYMBOL", "TYPE:ABS", "GRA:DOT,DOT2"};
        lines.insert(lines.end(), commands.begin(), commands.end());
        OpenGame(lines);
        StartManpu("SYMBOL", 0, 0);
        for (int i = 0; i < steps; ++i)
            StepManpu();
        return gManpuSlots[0];
    }

    // The pattern shown after each step; 0 once the slot has stopped.
    static std::vector<int> PatternsOverSteps(int steps) {
        std::vector<int> patterns;
        for (int i = 0; i < steps; ++i) {
            StepManpu();
            const ManpuSlot& s = gManpuSlots[0];
            patterns.push_back(s.state == kManpuStopped ? 0 : s.pattern);
        }
        return patterns;
    }

    static const uint8_t* FrameAfterDrawing() {
        ClearDrawTarget();
        DrawManpu(0);
        DrawManpu(1);
        int w = 0, h = 0;
        return Frame(&w, &h);
    }

    bool ReportedStart(const std::string& start) const {
        for (const std::string& message : messages_)
            if (message.rfind(Utf8ToSjis(start), 0) == 0) return true;
        return false;
    }
};

std::vector<int> Repeat(int value, int times) {
    return std::vector<int>(static_cast<size_t>(times), value);
}
std::vector<int> Join(std::vector<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(Manpu, EachFrameShowsForTheFrameTimeAndEachWaitAfterIt) {
    struct Case {
        std::string line;
        std::vector<int> patterns;
    };
    const Case cases[] = {
        // The frame time (2), then the wait of 10: twelve frames each, then the end stops it.
        {"P1,W10,P2,W10,E", Join({Repeat(1, 12), Repeat(2, 12), {0}})},
        // A command that starts with a digit is P.
        {"2,1,2", {2, 2, 1, 1, 2, 2, 0}},
        {"T5,P1,W,P2", Join({Repeat(1, 10), Repeat(2, 5), {0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StopManpu(-1);
        Run({c.line}, 0);
        EXPECT_EQ(PatternsOverSteps(static_cast<int>(c.patterns.size())), c.patterns);
    }
}

TEST_F(Manpu, APassRunsTenOperationsAndFramesBehindAddPasses) {
    std::vector<std::string> eleven(11, "X+1");
    eleven.push_back("H");
    ManpuSlot& s = Run(eleven);
    EXPECT_EQ(s.x, 10) << "ten operations in one pass";
    StepManpu();
    EXPECT_EQ(s.x, 11);

    StopManpu(-1);
    Run({"W3,X5,H"});
    EXPECT_EQ(gManpuSlots[0].wait, 3);
    gFramesBehind = 2;
    StepManpu();
    EXPECT_EQ(gManpuSlots[0].x, 5) << "three passes use the wait up and run the next command";
}

TEST_F(Manpu, LoopsRunTheirCountOrForeverOncePerPass) {
    EXPECT_EQ(Run({"[3,?1+1,],H"}).registers[1], 3);
    EXPECT_EQ(gManpuSlots[0].state, kManpuHalted);

    StopManpu(-1);
    ManpuSlot& forever = Run({"{0,?2+1,}"}, 5);
    EXPECT_EQ(forever.registers[2], 5);
    EXPECT_EQ(forever.state, kManpuRunning);
}

TEST_F(Manpu, ArithmeticClampsWrapsAndReadsTablesAndRegisters) {
    ManpuSlot& s = Run({"TABLE2R:1,2,3,4", "TABLE1S:5,6", "F100,F+127,F+127,R100,R+100,R+100,RY-1,RX+64,~",
                        "?3=7,?3+5,P?3", "X>2,Y>1,~", "X>2,Y>1,~", "X>2,Y>1,~", "X>2,Y>1,~", "X>2,Y>1,~",
                        "X>2,Y>1,~", "X>2,Y>1,H"},
                       0);
    StepManpu();
    EXPECT_EQ(s.alpha, 255) << "100 + 127 + 127 stops at 255";
    EXPECT_EQ(s.rotation, 44) << "100 + 100 + 100 turns past a full turn";
    EXPECT_EQ(s.rotationY, 255);
    EXPECT_EQ(s.rotationX, 64);
    StepManpu();
    EXPECT_EQ(s.registers[3], 12);
    EXPECT_EQ(s.pattern, 12) << "the pattern from register 3";
    StepManpu();
    std::vector<int> xs, ys;
    for (int i = 0; i < 7; ++i) {
        StepManpu();
        xs.push_back(s.x);
        ys.push_back(s.y);
    }
    ASSERT_EQ(s.state, kManpuHalted);
    EXPECT_EQ(xs, (std::vector<int>{1, 2, 3, 4, 3, 2, 1})) << "TABLE2R holds 1 2 3 4 3 2 and wraps";
    EXPECT_EQ(ys, (std::vector<int>{5, 6, 6, 6, 6, 6, 6})) << "TABLE1S stays on its last value";

    StopManpu(-1);
    ManpuSlot& low = Run({"F50,F-100,H"});
    EXPECT_EQ(low.alpha, 0);
}

TEST_F(Manpu, SubSpritesTakeNumbersTablesRegistersAndKeepLeftOutValues) {
    ManpuSlot& s =
        Run({"TABLE3:40,41", "?4=9", "#1:7,1,2,3,4,5", "#1:,10,20,,500", "#2:>3,?4,>3", "#9:1", "H"});
    EXPECT_EQ(s.state, kManpuHalted);
    const ManpuSubSprite& one = s.subSprites[1];
    EXPECT_EQ((std::vector<int>{one.pattern, one.x, one.y, one.alpha, one.zoom, one.rotation}),
              (std::vector<int>{7, 10, 20, 3, 500, 5}));
    const ManpuSubSprite& two = s.subSprites[2];
    EXPECT_EQ((std::vector<int>{two.pattern, two.x, two.y}), (std::vector<int>{40, 9, 41}));
}

// Byte code the compiler never writes: a source past the registers, an operation past the set,
// a jump past the code. None reads outside the slot.
TEST_F(Manpu, ByteCodeBeyondTheSetIsPassedOver) {
    ManpuSlot& s = Run({"H"}, 0);
    s.registers.fill(77);
    s.code.bytes[0] = kManpuX + int{kManpuSource};
    s.code.bytes[1] = 25; // register 15
    s.code.bytes[2] = 99; // no such operation: the pass ends
    s.code.bytes[3] = kManpuLoopEnd;
    s.code.bytes[4] = 0xE7; // to 999, past the code
    s.code.bytes[5] = 0x03;
    s.code.length = 6;
    s.x = 5;
    StepManpu();
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.pc, 3);
    StepManpu();
    EXPECT_EQ(s.pc, 999);
    EXPECT_EQ(s.state, kManpuRunning);
    StepManpu();
    EXPECT_EQ(s.state, kManpuStopped) << "a run position past the code is the end";
}

TEST_F(Manpu, DefinitionsNameCutAndCountTheirFrames) {
    std::vector<ArchiveSourceEntry> pictures;
    for (int n = 1; n <= 12; ++n)
        pictures.push_back(PackedPictureEntry("B" + std::string(n < 10 ? "0" : "") + std::to_string(n),
                                              BlankPicture(2, 3, kGreen)));
    pictures.push_back(PackedPictureEntry("C9", BlankPicture(5, 1, kGreen)));
    // Eight 2 x 2 cells in four columns and two rows, each its own colour.
    TestPicture sheet = BlankPicture(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            sheet.Set(x, y, 0xFF000000u | static_cast<uint32_t>((y / 2) * 4 + x / 2) * 20);
    pictures.push_back(PackedPictureEntry("SHEET", sheet));
    OpenGame({":TWELVE", "GRA_C:B,12", ":NINE", "GRA_C:C,9", ":SHEET", "GRA_S:SHEET,4,2", ":NOSHEET",
              "GRA_S:GONE,3,2", ":LIST", "GRA:DOT,GONE,,DOT2", ":LATER", "TYPE:OFF_MEM", "GRA_C:B,12", "P3,H",
              ":HUGE", "GRA_C:B,300"},
             pictures);

    StartManpu("TWELVE", 0, 0);
    ManpuSlot& s = gManpuSlots[0];
    ASSERT_EQ(s.frames.size(), 12u);
    EXPECT_EQ(s.frames[0].name, "B01");
    EXPECT_EQ(s.frames[11].name, "B12");
    EXPECT_EQ(s.frames[11].width, 2);
    EXPECT_NE(s.frames[11].graph, -1);
    EXPECT_EQ(s.state, kManpuRunning);

    StartManpu("NINE", 1, 0);
    ASSERT_EQ(gManpuSlots[1].frames.size(), 9u);
    EXPECT_EQ(gManpuSlots[1].frames[8].name, "C9");
    EXPECT_EQ(gManpuSlots[1].frames[8].width, 5);

    StartManpu("SHEET", 2, 0);
    ManpuSlot& cut = gManpuSlots[2];
    ASSERT_EQ(cut.frames.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const ManpuFrame& frame = cut.frames[static_cast<size_t>(i)];
        EXPECT_EQ(frame.width, 2);
        EXPECT_EQ(frame.height, 2);
        ASSERT_NE(frame.soft, -1);
        EXPECT_EQ(GetSoftImagePixels(frame.soft)[0], i * 20) << "cells row by row from the top left";
    }

    // A sheet that does not load still counts its cells, and leaves the slot as it was.
    StartManpu("NOSHEET", 3, 0);
    EXPECT_EQ(gManpuSlots[3].frames.size(), 6u);
    EXPECT_EQ(gManpuSlots[3].state, kManpuStopped);

    // The list ends at its first empty field; a missing picture is a frame without a graph.
    StartManpu("LIST", 4, 0);
    ASSERT_EQ(gManpuSlots[4].frames.size(), 2u);
    EXPECT_EQ(gManpuSlots[4].frames[1].graph, -1);

    // OFF_MEM: only the frame on show is loaded.
    StartManpu("LATER", 0, 0);
    StepManpu();
    EXPECT_EQ(s.frames[2].soft, -1);
    FrameAfterDrawing();
    EXPECT_NE(s.frames[2].graph, -1);
    EXPECT_EQ(s.frames[0].soft, -1);
    EXPECT_EQ(s.loadedFrame, 3);

    StartManpu("HUGE", 1, 0);
    EXPECT_EQ(gManpuSlots[1].frames.size(), 255u);
    EXPECT_TRUE(ReportedStart("漫符エラー:"));
}

TEST_F(Manpu, LimitsOfTablesAndEffectNamesAreReported) {
    std::string values = "TABLE:";
    for (int i = 0; i < 201; ++i)
        values += std::to_string(i) + ",";
    ManpuSlot& s = Run({values, "SE:A,B,C,D,E,F,G,H,I,J,K", "H"});
    EXPECT_EQ(s.tables[0].length, 200);
    EXPECT_EQ(s.seNames.size(), 10u);
    EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(Manpu, SectionsAreFoundByNameAndTheSkipFormWhileSkipping) {
    OpenGame({":A", "GRA:DOT", "P1,H", ":$A", "GRA:DOT2", "P1,H", ":B", "TYPE:CONT", "X7,H"});
    StartManpu("a", 0, 0);
    EXPECT_EQ(gManpuSlots[0].definition, "a");
    EXPECT_EQ(gManpuSlots[0].frames[0].name, "DOT");
    EXPECT_EQ(gManpuRunning[0], "a");
    EXPECT_EQ(gManpuChained[0], "a");

    // CONT keeps the frames and the slot's values (the wait of P1 too) and is not the chained
    // definition.
    StepManpu();
    StartManpu("B", 0, 0);
    StepManpu();
    StepManpu();
    EXPECT_EQ(gManpuSlots[0].x, 7);
    EXPECT_EQ(gManpuSlots[0].pattern, 1);
    EXPECT_EQ(gManpuSlots[0].frames[0].name, "DOT");
    EXPECT_EQ(gManpuRunning[0], "B");
    EXPECT_EQ(gManpuChained[0], "a");

    gSkipping = 1;
    StartManpu("A", 1, 0);
    EXPECT_EQ(gManpuSlots[1].frames[0].name, "DOT2");

    // A missing section keeps only the name, so asking again changes nothing.
    StartManpu("NONE", 2, 0);
    EXPECT_EQ(gManpuSlots[2].definition, "NONE");
    EXPECT_EQ(gManpuSlots[2].state, kManpuStopped);
    // Slots beyond the five are ignored.
    StartManpu("A", 5, 0);
    StartManpu("A", -1, 0);
    StopManpu(7);
    EXPECT_EQ(gManpuSlots[0].definition, "B");
}

// A sub-script of CALL2 runs in script slot 1; reading "_object" leaves it there.
TEST_F(Manpu, ReadingTheDefinitionsLeavesACall2SubScriptAlone) {
    OpenGame({":A", "GRA:DOT", "H"});
    gScriptSlots[1].name = "SUB";
    gScriptSlots[1].code = {1, 2, 3};
    gScriptSlots[1].codeSize = 3;
    gScriptSlots[1].pos = 2;
    StartManpu("A", 0, 0);
    EXPECT_EQ(gManpuSlots[0].state, kManpuRunning);
    EXPECT_EQ(gScriptSlots[1].name, "SUB");
    EXPECT_EQ(gScriptSlots[1].codeSize, 3);
    EXPECT_EQ(gScriptSlots[1].pos, 2);
}

TEST_F(Manpu, TheEndStartsTheChainInTheSameSlotAndAStopOfAllEndsTheWait) {
    OpenGame({":FIRST", "GRA:DOT", "CHAIN:SECOND", "P1,E", ":SECOND", "TYPE:DEVOTE", "GRA:DOT2",
              "CHAIN:THIRD", "[0,X+1,]", ":THIRD", "GRA:DOT", "X+0"});
    StartManpu("FIRST", 3, 0);
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
    PatternsOverSteps(3);
    ManpuSlot& s = gManpuSlots[3];
    EXPECT_EQ(s.definition, "SECOND") << "the end of FIRST starts its chain at once";
    EXPECT_EQ(s.frames[0].name, "DOT2");
    EXPECT_EQ(gManpuRunning[3], "SECOND");
    EXPECT_EQ(gManpuWaitMode, kManpuWaitForAnimation);
    EXPECT_EQ(gStopStepping, 1);

    StopManpu(-1);
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
    EXPECT_EQ(s.state, kManpuRunning) << "the chain of SECOND started";
    EXPECT_EQ(gManpuRunning[3], "THIRD");
    EXPECT_EQ(s.definition, "") << "a stop of all empties the names";
}

TEST_F(Manpu, WaitsEndWithTheAnimationAClickOrWhenItCannotRun) {
    OpenGame({":CLICKED", "TYPE:CLICK", "GRA:DOT", "[20,X+1,~,],E", ":HALTS", "TYPE:DEVOTE", "GRA:DOT",
              "W5,H", ":NOFRAMES", "TYPE:DEVOTE", "X+1"});
    StartManpu("CLICKED", 0, 0);
    EXPECT_EQ(gManpuWaitMode, kManpuWaitForClick);
    FinishManpuOnClick();
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
    EXPECT_EQ(gManpuSlots[0].state, kManpuStopped);

    // A game load runs a blocking animation to where it ends or halts.
    StartManpu("HALTS", 1, 1);
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
    EXPECT_EQ(gManpuSlots[1].state, kManpuHalted);

    // Nothing would ever step a slot without frames: its wait would hold the script for good.
    StartManpu("NOFRAMES", 2, 0);
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
}

// The definition a fuzz run found stalling a click: it chains to itself, and a click ran it
// on through up to a thousand new starts, each reading the definitions and loading its frames.
// A click stops where a definition starts a second time.
TEST_F(Manpu, AClickRunsThroughChainsUntilADefinitionStartsAgain) {
    // Each reading of SELF reports its eleventh effect name: the reports count the starts.
    OpenGame({":SELF",
              "TYPE:CLICK",
              "CHAIN:SELF",
              "GRA:DOT,DOT2,DOT,DOT2",
              "SE:A,B,C,D,E,F,G,H,I,J,K",
              "P1,E",
              ":FIRST",
              "TYPE:CLICK",
              "GRA:DOT",
              "CHAIN:SECOND",
              "E",
              ":SECOND",
              "GRA:DOT2",
              "[0,X+1,]",
              ":ONE",
              "TYPE:CLICK",
              "GRA:DOT",
              "CHAIN:TWO",
              "E",
              ":TWO",
              "TYPE:CLICK",
              "GRA:DOT2",
              "E"});
    StartManpu("SELF", 0, 0);
    messages_.clear();
    FinishManpuOnClick();
    EXPECT_EQ(messages_.size(), 1u) << "the end started the chain once";
    EXPECT_EQ(gManpuWaitMode, kManpuWaitForClick) << "the new start waits for a click of its own";
    EXPECT_EQ(gManpuSlots[0].state, kManpuRunning);
    FinishManpuOnClick();
    EXPECT_EQ(messages_.size(), 2u);

    // A chain that does not wait lets the script go on after the click.
    StartManpu("FIRST", 1, 0);
    FinishManpuOnClick();
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
    EXPECT_EQ(gManpuRunning[1], "SECOND");

    // A straight chain of CLICK animations still ends with one click.
    StopManpu(-1);
    StartManpu("ONE", 2, 0);
    FinishManpuOnClick();
    EXPECT_EQ(gManpuWaitMode, kNoManpuWait);
    EXPECT_EQ(gManpuRunning[2], "");
}

TEST_F(Manpu, SubSpritesDrawBeforeTheMainPictureAndOnlyFramesThatExist) {
    ManpuSlot& s = Run({"X20,Y20", "#0:2,22,22", "#1:0,20,20", "#2:9,40,20", "P1,H"}, 3);
    ASSERT_EQ(s.state, kManpuHalted);
    const uint8_t* pixels = FrameAfterDrawing();
    auto rgb = [&](int x, int y) {
        const uint8_t* p = pixels + (static_cast<size_t>(y) * kWidth + x) * 4;
        return std::vector<int>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(rgb(20, 20), (std::vector<int>{0xE0, 0x40, 0x40})) << "the main picture covers sub-sprite 0";
    EXPECT_EQ(rgb(23, 23), (std::vector<int>{0x40, 0x60, 0xE0})) << "sub-sprite 0 shows beside it";
    EXPECT_EQ(rgb(40, 20), (std::vector<int>{0, 0, 0})) << "pattern 9 of two frames draws nothing";

    // Every graph thrown away (a lost device): the symbols make theirs again.
    RecreateAllGraphs(0);
    pixels = FrameAfterDrawing();
    EXPECT_EQ(rgb(20, 20), (std::vector<int>{0xE0, 0x40, 0x40}));

    // The offset of StartManpuAt moves the main picture only, until the next stop.
    StartManpuAt("SYMBOL", 30, 0);
    pixels = FrameAfterDrawing();
    EXPECT_EQ(rgb(50, 20), (std::vector<int>{0xE0, 0x40, 0x40}));
    EXPECT_EQ(rgb(23, 23), (std::vector<int>{0x40, 0x60, 0xE0}));
    StopManpu(1);
    pixels = FrameAfterDrawing();
    EXPECT_EQ(rgb(20, 20), (std::vector<int>{0xE0, 0x40, 0x40}));
    s.layer = 0;
    s.pattern = 3;
    pixels = FrameAfterDrawing();
    EXPECT_EQ(rgb(20, 20), (std::vector<int>{0x40, 0x60, 0xE0})) << "no main picture for pattern 3";
}

// Half a turn about the vertical axis shows the back frame, laid out so that it reads the
// right way round; without a back frame the front is seen mirrored.
TEST_F(Manpu, HalfATurnShowsTheBackFrameTheRightWayRound) {
    OpenGame({":TURN", "GRA:FRONT,BACK", "TYPE:ABS", "X48,Y32,RY128,P1", ":ALONE", "GRA:FRONT", "TYPE:ABS",
              "X48,Y32,RY128,P1"},
             {PackedPictureEntry("FRONT", HalvesPicture(32, 20, kRed, kBlue)),
              PackedPictureEntry("BACK", HalvesPicture(32, 20, kGreen, kYellow))});
    StartManpu("TURN", 0, 0);
    StepManpu();
    const uint8_t* pixels = FrameAfterDrawing();
    auto red = [&](int x, int y) { return pixels[(static_cast<size_t>(y) * kWidth + x) * 4 + 2]; };
    EXPECT_EQ(red(40, 32), 0x40) << "green on the left";
    EXPECT_EQ(red(56, 32), 0xE0) << "yellow on the right";
    ExpectMatchesGolden("scene_manpu_half_turn", pixels, kWidth, kHeight);

    StartManpu("ALONE", 0, 0);
    StepManpu();
    pixels = FrameAfterDrawing();
    EXPECT_EQ(pixels[(static_cast<size_t>(32) * kWidth + 40) * 4], 0xE0)
        << "the front's blue half on the left";
}

} // namespace
