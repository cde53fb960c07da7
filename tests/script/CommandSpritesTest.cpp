// Sprite commands: the automatic layout's names and count, its standing positions, the zoom
// of BRING, and the manual slots' opacity and zoom.
#include "CommandTestSupport.h"

namespace {

// This holds the expected names of sprite slots 0 to 4, the sprite count, and the single layout
// call.
struct SpriteNamesCase {
    const char* line;
    std::vector<std::string> expectedNames; // slots 0 to 4
    int expectedCount;
    const char* expectedCall;
};

// "a,-,,d" puts A in slot 0, keeps OLD1 for the dash, empties slot 2 for the missing name, writes
// D to slot 3 and leaves slot 4: four slots counted. "3,b" passes 3 to the layout and gives one
// name. With no names, the count is 0 and every old name stays.
TEST_F(CommandTest, SprFillsTheSlotsFromZeroAndKeepsNamesMarkedWithADash) {
    const std::vector<SpriteNamesCase> cases = {
        {"@SPR a,-,,d", {"A", "OLD1", "", "D", "OLD4"}, 4, "LayoutSprites(1)"},
        {"@SPR 3,b", {"B", "OLD1", "OLD2", "OLD3", "OLD4"}, 1, "LayoutSprites(3)"},
        {"@SPR a,b,c,d,e,2000", {"A", "B", "C", "D", "E"}, 5, "LayoutSprites(147)"},
        {"@SPR", {"OLD0", "OLD1", "OLD2", "OLD3", "OLD4"}, 0, "LayoutSprites(1)"},
    };
    for (const SpriteNamesCase& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        for (int i = 0; i < 5; ++i)
            gSpriteNames[i] = "OLD" + std::to_string(i);
        // These are preset so each case shows that laying out sprites hides the name plate and
        // clears the speaker.
        gNamePlateState = 1;
        gSpeakerName = "SPEAKER";
        StepLine(c.line);
        EXPECT_EQ(std::vector<std::string>(gSpriteNames, gSpriteNames + 5), c.expectedNames);
        EXPECT_EQ(gSpriteState[kSpriteCountIndex], c.expectedCount);
        EXPECT_EQ(gRecordedCalls, std::vector<std::string>{c.expectedCall});
        EXPECT_EQ(gNamePlateState, 0);
        EXPECT_EQ(gSpeakerName, "");
        EXPECT_EQ(gLastSpriteParam, 0); // the source line of the record
    }
}

// Record 18 is built by hand with six names, one more than the five the case above accepts. It is
// refused whole: no call, the sprite count keeps its 2, slot 0 gets no name, one message is given
// and the step moves past the record.
TEST_F(CommandTest, SprWithMoreNamesThanTheLayoutHoldsIsRefused) {
    ScriptAssembler a;
    a.Record(18);
    a.Byte(1);
    a.Byte(6);
    for (int i = 0; i < 6; ++i)
        a.Text("N" + std::to_string(i));
    a.End();
    Install(a.Finish());
    gSpriteState[kSpriteCountIndex] = 2;
    EXPECT_EQ(StepInstalled(), 0);
    EXPECT_TRUE(gRecordedCalls.empty());
    EXPECT_EQ(gSpriteState[kSpriteCountIndex], 2);
    EXPECT_EQ(gSpriteNames[0], "");
    EXPECT_EQ(RunTimeMessages(), 1);
    EXPECT_EQ(gScriptSlots[0].pos, 3 + gScriptSlots[0].code[2]);
}

// 77 is a sentinel, so any write outside the listed pairs shows up as a changed value.
struct LayoutCase {
    const char* line;
    std::vector<std::pair<int, int>> expected; // S index, value; the rest keep 77
};

// The word a value lands in depends on how many values are given. Three X values fill S73 to S75,
// while four fill S76 to S79. An empty operand, as in "X,1,,3", leaves its word (S74) at 77. A
// line with no kind letter ("7") writes S70.
TEST_F(CommandTest, SetSprWritesTheStandingPositionsOfItsSpriteCount) {
    const std::vector<LayoutCase> cases = {
        {"@SET_SPR X,1,,3", {{73, 1}, {75, 3}}},
        {"@SET_SPR Y,5,6", {{56, 5}, {57, 6}}},
        {"@SET_SPR A,10,20,30,40,50", {{170, 10}, {171, 20}, {172, 30}, {173, 40}, {174, 50}}},
        {"@SET_SPR 7", {{70, 7}}},
        {"@SET_SPR X,-5,6,7,8", {{76, -5}, {77, 6}, {78, 7}, {79, 8}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // The sentinel covers everything from SpriteLayoutY to five words past SpriteAlpha, so
        // writes into a neighbouring block are caught.
        for (int i = SpriteLayoutY; i <= SpriteAlpha + 5; ++i)
            gVarS[i] = 77;
        StepLine(c.line);
        for (int i = SpriteLayoutY; i <= SpriteAlpha + 5; ++i) {
            int expected = 77;
            for (auto [index, value] : c.expected)
                if (index == i) expected = value;
            EXPECT_EQ(gVarS[i], expected) << "S" << i;
        }
        EXPECT_TRUE(gRecordedCalls.empty());
    }
}

// Record 104 is assembled by hand with kind and count bytes that the source cannot request: kind 0
// with six values and kind 5 with one. Each gives one message, skips the record whole and writes
// no S variable.
TEST_F(CommandTest, SetSprRefusesCountsAndKindsWithoutStandingPositions) {
    for (auto [kind, count] : {std::pair{0, 6}, std::pair{5, 1}}) {
        SCOPED_TRACE(kind);
        SetUp();
        ScriptAssembler a;
        a.Record(104);
        a.Byte(kind);
        a.Byte(count);
        for (int i = 0; i < count; ++i)
            a.U16(1);
        a.End();
        Install(a.Finish());
        EXPECT_EQ(StepInstalled(), 0);
        EXPECT_EQ(RunTimeMessages(), 1);
        EXPECT_EQ(gScriptSlots[0].pos, 3 + gScriptSlots[0].code[2]);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(gVarS[i], 0) << "S" << i;
    }
}

// FAST with steps 1 and 2 stores 2 in BringCount. It zooms sprite 0 to 320 and sprite 1 to 384,
// and leaves sprite 2 at 0. SLOW keeps BringCount at 9, sets the first five sprites to 256 and
// leaves the sixth at 0.
TEST_F(CommandTest, BringZoomsTheLaidOutSpritesByItsSteps) {
    gVarS[BringCount] = 9;
    StepLine("@BRING FAST,1,2");
    EXPECT_EQ(gVarS[BringCount], 2);
    EXPECT_EQ(gSpriteZoom[0], 320);
    EXPECT_EQ(gSpriteZoom[1], 384);
    EXPECT_EQ(gSpriteZoom[2], 0);

    SetUp();
    gVarS[BringCount] = 9;
    StepLine("@BRING SLOW");
    EXPECT_EQ(gVarS[BringCount], 9);
    EXPECT_EQ(std::vector<int>(gSpriteZoom, gSpriteZoom + 6), (std::vector<int>{256, 256, 256, 256, 256, 0}));
}

// Slot 39 is the last one accepted. Slot 40 is refused with one message, no extra step and no
// write to gSpriteState[40], and the interpreter still moves past the whole record.
TEST_F(CommandTest, ManualSlotOpacityAndZoomStayInsideTheFortySlots) {
    StepLine("@TRANS_SPR 39,128");
    EXPECT_EQ(gSpriteState[39], 128);
    StepLine("@ZOOM_SPR 39,150,0");
    EXPECT_EQ(gSpriteZoom[39], 150);

    for (const char* line : {"@TRANS_SPR 40,128", "@ZOOM_SPR 40,150,0"}) {
        SCOPED_TRACE(line);
        SetUp();
        int length = 0;
        EXPECT_EQ(StepLine(line, &length), 0);
        EXPECT_EQ(RunTimeMessages(), 1);
        EXPECT_EQ(gStepsToRunOn, 0);
        EXPECT_EQ(gSpriteState[40], 0);
        EXPECT_EQ(gScriptSlots[0].pos, 3 + length);
    }
}

} // namespace
