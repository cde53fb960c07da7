/*
 * Tests the flowchart screen in two layers. ReadFlowchartDefinition turns definition lines into a
 * layout, nodes and item counts, and reports bad lines through the script message sink. The
 * Flowchart fixture writes a small definition, two scripts and plain-colour pictures into
 * archives, so that OpenFlowchart, hover updates, clicks and CloseFlowchart can be driven
 * directly. Global E flags decide which nodes are open, so every fixture clears flags 0 to 20 at
 * both ends. A node's hover code is its 1-based position in gFlowchart.visible: in the chapter
 * view, Click(2) opens chapter B, the second visible node.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Input.h"
#include "core/AppServices.h"
#include "kit/KitMenu.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "scene/WindowMenu.h"
#include "screens/Seltree.h"
#include "screens/SeltreeState.h"
#include "script/DefinitionList.h"
#include "script/Script.h"
#include "script/ScriptAssembler.h"

namespace {

// Shift-JIS node marks.
const std::string kChapter = "\x81\x9C";
const std::string kPageBreak = "\x81\xA3";
const std::string kScene = "\x81\x9B";
const std::string kItem = "\x81\x45";

// Flags in node order, so that a whole definition's flags compare as one vector.
std::vector<int> FlagsOf(const std::vector<FlowNode>& nodes) {
    std::vector<int> flags;
    for (const FlowNode& node : nodes)
        flags.push_back(node.flag);
    return flags;
}

// Both ends are inclusive. E flags are global and outlive a test, so each fixture clears them
// before and after.
void ClearFlags(int first, int last) {
    for (int flag = first; flag <= last; ++flag)
        ClearEFlag(flag);
}

// Collects every script message so that the reports of ReadFlowchartDefinition can be checked; a
// clean read must leave messages_ empty.
class FlowchartDefinitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(text); });
        ClearFlags(0, 20);
    }
    void TearDown() override {
        // The sink captures this, so it is removed before the fixture goes away.
        SetScriptMessageSink(nullptr);
        ClearFlags(0, 20);
    }
    std::vector<std::string> messages_;
};

TEST_F(FlowchartDefinitionTest, ReadsTheLayoutTheNodesAndTheirItemCounts) {
    // Flags 2 and 4 open scene 2, its first item, and scene 4 with its item. Flag 3 stays unset,
    // so the second item is covered, and flag 1 stays unset, so the chapter is covered.
    SetEFlag(2);
    SetEFlag(4);
    // The lower-case exit key is read like EXIT. PAGE gives the left arrow (1,2), the right arrow
    // (3,4) and tabs (5,6) and (7,8), so a third tab stays at 0. The final false leaves the flags
    // as they are.
    const FlowchartDefinition d = ReadFlowchartDefinition(
        {"#RULE_ETC", "exit:10,20,110,60", "PAGE:1,2,3,4,5,6,7,8", "DESC2,1,2,0,3,4,24", "DESC9,9,9,9",
         kChapter + "1,40,50,one\\ntwo,ch_a", kScene + "2,5,6,s,sc", kItem + "2,7,8,i,scene.l,pic,11,12",
         kItem + "3,0,0,j,scene", kPageBreak, kScene + "4,0,0,t,sc", kItem + "4,0,0,k,x"},
        false);
    EXPECT_EQ(d.exitX1, 10);
    EXPECT_EQ(d.exitY2, 60);
    EXPECT_EQ(d.leftArrow.x, 1);
    EXPECT_EQ(d.rightArrow.y, 4);
    EXPECT_EQ(d.tabs[0].x, 5);
    EXPECT_EQ(d.tabs[1].y, 8);
    EXPECT_EQ(d.tabs[2].x, 0);
    EXPECT_EQ(d.labelLayout[kSceneView][1].size, 24);
    EXPECT_EQ(d.labelLayout[kChapterView][0].x, 9) << "DESC followed by anything else lays out the chapters";
    std::vector<int> kinds;
    for (const FlowNode& node : d.nodes)
        kinds.push_back(node.kind);
    // A page break counts as a node of its own, between the groups of scenes.
    EXPECT_EQ(kinds, (std::vector<int>{kChapterNode, kSceneNode, kItemNode, kItemNode, kPageBreakNode,
                                       kSceneNode, kItemNode}));
    ASSERT_EQ(d.nodes.size(), 7u);
    const FlowNode& chapter = d.nodes[0];
    // Label and target are upper-cased, the written backslash-n included, which stays two
    // characters.
    EXPECT_EQ(chapter.label, "ONE\\NTWO");
    EXPECT_EQ(chapter.target, "CH_A");
    EXPECT_FALSE(chapter.open);
    const FlowNode& item = d.nodes[2];
    // The item's last two fields become ix and iy.
    EXPECT_EQ(std::vector<int>({item.flag, item.x, item.y, item.ix, item.iy}),
              std::vector<int>({2, 7, 8, 11, 12}));
    EXPECT_EQ(item.target, "SCENE.L");
    EXPECT_EQ(item.image, "PIC");
    EXPECT_TRUE(item.open);
    // Each scene counts the items up to the next node of another kind, open or not.
    EXPECT_EQ(std::make_pair(d.nodes[1].items, d.nodes[1].openItems), std::make_pair(2, 1));
    EXPECT_EQ(std::make_pair(d.nodes[5].items, d.nodes[5].openItems), std::make_pair(1, 1));
    // Only scenes count items; a chapter's count stays 0.
    EXPECT_EQ(d.nodes[0].items, 0);
    // Neither the lower-case key nor the unused second DESC line is reported.
    EXPECT_TRUE(messages_.empty());
}

// With true, each node's flag is set in the global E flags, not only marked open, which the
// TestEFlag loop checks.
TEST_F(FlowchartDefinitionTest, OpenAllSetsEveryNodesFlag) {
    const FlowchartDefinition d =
        ReadFlowchartDefinition({kChapter + "3,0,0,a,b", kScene + "5,0,0,c,d", kItem + "7,0,0,e,f"}, true);
    EXPECT_EQ(FlagsOf(d.nodes), (std::vector<int>{3, 5, 7}));
    for (int flag : {3, 5, 7})
        EXPECT_EQ(TestEFlag(flag), 1) << flag;
    EXPECT_TRUE(std::all_of(d.nodes.begin(), d.nodes.end(), [](const FlowNode& n) { return n.open; }));
    // Scene 5's one item is opened through flag 7, so its open count is 1.
    EXPECT_EQ(d.nodes[1].openItems, 1);
}

// Lines that cannot be used are reported and left out; the rest of the file still reads.
TEST_F(FlowchartDefinitionTest, MalformedLinesAreReportedAndLeftOut) {
    // Each case holds one set of lines, the number of nodes that survive, and the start of the one
    // report expected.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        size_t nodes;
        const char* message;
    };
    // 702 nodes give one report, not two, and the first 700 are kept.
    std::vector<std::string> tooMany(702, kScene + "1,0,0,x,y");
    // Some bad lines are kept all the same: the stray item stays as a second node, and the
    // six-line label stays as the only node. A lone first byte of a two-byte mark reads as a line
    // of unknown kind.
    const std::vector<Case> cases = {
        {"a line of no known kind",
         {"FOO,1,2", kChapter + "1,0,0,a,b"},
         1,
         "seltree: a line of no known kind"},
        {"half a mark", {"\x81", kChapter + "1,0,0,a,b"}, 1, "seltree: a line of no known kind"},
        {"an item before any chapter",
         {kItem + "1,0,0,lost,x", kChapter + "1,0,0,a,b"},
         2,
         "seltree: an item before any chapter or scene belongs to none"},
        {"more than 700 nodes", tooMany, 700, "seltree: over 700 nodes"},
        {"a label of six lines",
         {kScene + "1,0,0,a\\nb\\nc\\nd\\ne\\nf,x"},
         1,
         "seltree: a label of more than five lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        const FlowchartDefinition d = ReadFlowchartDefinition(c.lines, false);
        EXPECT_EQ(d.nodes.size(), c.nodes);
        ASSERT_EQ(messages_.size(), 1u);
        // rfind at position 0 checks only that the report starts with the expected text, so it may
        // carry more after it.
        EXPECT_EQ(messages_[0].rfind(c.message, 0), 0u) << messages_[0];
    }
}

// A small flowchart in the test's archives: two chapters, the first in three pages.
class Flowchart : public SceneTest {
  protected:
    // The PAGE line's fourth tab is at (84, 40); with three pages it must neither take the pointer
    // nor be drawn.
    static constexpr int kTabPastPagesX = 84;

    void SetUp() override {
        SceneTest::SetUp();
        ClearFlags(0, 20);
        // SCENE writes V3 and V4, so both start at 0, which shows which part of it ran.
        std::fill_n(gVarV, 5, 0);
        // Flags 3 and 6 stay unset, leaving scene 3 and item 9 covered.
        for (int flag : {1, 2, 4, 5, 7, 8})
            SetEFlag(flag);
        ClearMenu();
        BuildWindowMenu(1);
        WriteArchives(SmallDefinition());
        ASSERT_EQ(LoadScriptIntoSlot("MAIN", 0), 0);
        // Slot and work position are both set to 10, so tests can see the caller resumed or
        // restored at exactly that point.
        gScriptSlots[0].pos = kCallerPosition;
        gScriptWorkPos = kCallerPosition;
        gVarS[PlayState] = kPlaying;
        // The pointer starts off screen, so no node is hovered until a test moves it.
        SetMouse(-1, -1);
    }
    void TearDown() override {
        // The flowchart state and the interpreter are global and would otherwise carry a view or a
        // call into the next test.
        ResetFlowchartState();
        ResetInterpreter();
        ClearFlags(0, 20);
        gVarS[PlayState] = 0;
        gVarS[SaveControl] = 0;
        ClearMenu();
        SceneTest::TearDown();
    }

    // Nodes 0 to 11; flags 3 and 6 are not set.
    static std::vector<std::string> SmallDefinition() {
        // EXIT gives the back button from (0,54) to (16,64). PAGE gives the left arrow at (20,54),
        // the right arrow at (68,54) and tabs at (32,54), (44,54), (56,54) and (84,40). Each is 8
        // by 8 through its picture.
        return {
            "#RULE_ETC",
            "EXIT:0,54,16,64",
            "PAGE:20,54,68,54,32,54,44,54,56,54,84,40",
            kChapter + "1,0,0,A,CA",      // 0
            kScene + "2,0,0,A1,SC",       // 1
            kItem + "2,0,20,I1,SCENE",    // 2
            kScene + "3,30,0,A2,SC",      // 3 (covered)
            kPageBreak,                   // 4
            kScene + "4,0,0,A3,SC",       // 5
            kPageBreak,                   // 6
            kScene + "5,0,0,A4,SC",       // 7
            kItem + "5,0,20,I4,SCENE.L",  // 8
            kItem + "6,30,20,I5,MISSING", // 9 (covered)
            kChapter + "7,40,0,B,CB",     // 10
            kScene + "8,0,0,B1,SC",       // 11
        };
    }

    // Every call replaces both archives and reopens them, so a test may write its own definition
    // after SetUp.
    void WriteArchives(const std::vector<std::string>& lines) {
        ScriptAssembler main;
        main.Assign("V1=1");
        main.Assign("V2=2");
        main.End();
        // Starting at label L skips V3=3, which tells a jump to SCENE.L apart from a start at the
        // top.
        ScriptAssembler scene;
        scene.Assign("V3=3");
        scene.Label("L");
        scene.Assign("V4=4");
        scene.End();
        // No script is named MISSING, so item 9 points at nothing.
        std::vector<ArchiveSourceEntry> scripts = {{"SELTREE", {}}, {"MAIN", {}}, {"SCENE", {}}};
        std::string problem;
        ASSERT_TRUE(WriteScriptImage(MakeDefinitionListImage(lines), &scripts[0].bytes, &problem)) << problem;
        ASSERT_TRUE(WriteScriptImage(main.Finish(), &scripts[1].bytes, &problem)) << problem;
        ASSERT_TRUE(WriteScriptImage(scene.Finish(), &scripts[2].bytes, &problem)) << problem;
        std::vector<ArchiveSourceEntry> pictures;
        // Each view's background fills the screen in the page colour 20 30 60. Its _ONM and _MASK
        // pictures, 20 by 10, give the lit and covered looks, and their size sets the node size.
        for (const char* view : {"CP01", "CA", "CB", "SC"}) {
            pictures.push_back(PackedPictureEntry(view, BlankPicture(kWidth, kHeight, 0xFF203060)));
            pictures.push_back(
                PackedPictureEntry(std::string(view) + "_ONM", BlankPicture(20, 10, 0xFFFFD080)));
            pictures.push_back(
                PackedPictureEntry(std::string(view) + "_MASK", BlankPicture(20, 10, 0xFF505050)));
        }
        // The back button, the arrows and the tabs are all 8 by 8 in grey C0C0C0.
        for (const char* nav : {"ST_EXIT", "ST_EXIT_ONM", "ST_EXIT_CLICK", "PG_L", "PG_L_ONM", "PG_R",
                                "PG_R_ONM", "PG_P1", "PG_P1_ONM", "PG_P2", "PG_P2_ONM", "PG_P3", "PG_P3_ONM"})
            pictures.push_back(PackedPictureEntry(nav, BlankPicture(8, 8, 0xFFC0C0C0)));
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, scripts, &problem))
            << problem;
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures, pictures, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
    }

    static void SetMouse(int x, int y) {
        gMousePos[0] = x;
        gMousePos[1] = y;
    }
    // A left click on what the pointer would be over.
    static void Click(int hover) {
        // The hover is set directly, skipping the pointer hit test.
        gFlowchart.hover = hover;
        HandleFlowchartClick(kMouseLeft);
    }
    // Puts the pointer at (x, y) and lets the flowchart work out the hover from it.
    static int HoverAt(int x, int y) {
        SetMouse(x, y);
        UpdateFlowchartHover();
        return gFlowchart.hover;
    }

    static constexpr int kCallerPosition = 10;
};

// Which nodes a view shows, reached by clicks from the chapter view: nodes, tabs and arrows.
TEST_F(Flowchart, EachViewShowsItsNodesPageByPage) {
    struct Case {
        const char* what;
        std::vector<int> clicks;
        int level;
        std::vector<int> visible;
        int pageCount;
    };
    // The second tab is page 1, which holds only scene 5.
    const int tab2 = kFlowHoverFirstTab + 1;
    // visible lists covered nodes too, as scene 3 on page 0 and item 9 show. pageCount is 0 in the
    // chapter view and for chapter B, which has no page break.
    const std::vector<Case> cases = {
        {"the chapters", {}, kChapterView, {0, 10}, 0},
        {"page 0 of chapter A", {1}, kSceneView, {1, 3}, 3},
        {"its second tab", {1, tab2}, kSceneView, {5}, 3},
        {"left from page 0 wraps to the last", {1, kFlowHoverLeftArrow}, kSceneView, {7}, 3},
        {"right past the last wraps to page 0",
         {1, kFlowHoverRightArrow, kFlowHoverRightArrow, kFlowHoverRightArrow},
         kSceneView,
         {1, 3},
         3},
        {"chapter B has no pages", {2}, kSceneView, {11}, 0},
        {"the items of A1", {1, 1}, kItemView, {2}, 3},
        {"the items of A4 on the last page", {1, kFlowHoverLeftArrow, 1}, kItemView, {8, 9}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens at the chapter view, since closing ends the previous view.
        OpenFlowchart("");
        ASSERT_EQ(gGameMode, kFlowchartMode);
        for (int hover : c.clicks)
            Click(hover);
        EXPECT_EQ(gFlowchart.level, c.level);
        EXPECT_EQ(gFlowchart.visible, c.visible);
        EXPECT_EQ(gFlowchart.pageCount, c.pageCount);
        CloseFlowchart();
        ASSERT_EQ(gGameMode, kAdventureMode);
    }
}

TEST_F(Flowchart, OnlyOpenNodesTheBackButtonAndThePagesTabsAreUnderThePointer) {
    OpenFlowchart("");
    EXPECT_EQ(gFlowchart.nodeWidth, 20) << "the cover picture's size is the nodes' size";
    // Chapter B sits at x 40 and is 20 wide, so (45,5) hits it, the second visible node, hover 2.
    EXPECT_EQ(HoverAt(45, 5), 2);
    EXPECT_EQ(HoverAt(4, 58), kFlowHoverBack);
    EXPECT_EQ(HoverAt(200, 5), kFlowHoverNone) << "outside the screen";
    Click(1);
    EXPECT_EQ(HoverAt(5, 5), 1);
    EXPECT_EQ(HoverAt(35, 5), kFlowHoverNone) << "a covered scene";
    EXPECT_EQ(HoverAt(22, 56), kFlowHoverLeftArrow);
    EXPECT_EQ(HoverAt(70, 56), kFlowHoverRightArrow);
    EXPECT_EQ(HoverAt(46, 56), kFlowHoverFirstTab + 1);
    EXPECT_EQ(HoverAt(kTabPastPagesX + 2, 42), kFlowHoverNone) << "a fourth tab for three pages";
    // The drawing: the hovered scene lit, the covered one covered, the chapter's three tabs and
    // no fourth.
    HoverAt(5, 5);
    CancelTransition();
    RenderFrame();
    // The background colour, seen wherever nothing is drawn.
    const std::array<int, 3> page{0x20, 0x30, 0x60};
    // The lit picture's colour under the hovered A1. The covered A2 shows the mask's grey, and
    // (58,56) lies in the third tab.
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0xFF, 0xD0, 0x80}));
    EXPECT_EQ(Rgb(35, 5), (std::array<int, 3>{0x50, 0x50, 0x50}));
    EXPECT_EQ(Rgb(58, 56), (std::array<int, 3>{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(Rgb(kTabPastPagesX + 2, 42), page);
    EXPECT_EQ(Rgb(60, 30), page);
    // Every graph made again keeps the picture.
    const std::array<int, 3> before = Rgb(35, 5);
    RecreateAllGraphs(1);
    RenderFrame();
    EXPECT_EQ(Rgb(35, 5), before);
}

TEST_F(Flowchart, TheRightButtonGoesBackAViewAtATimeAndThenCloses) {
    OpenFlowchart("");
    EXPECT_EQ(gVarS[SaveControl], 1);
    EXPECT_EQ(gVarS[BgmRequested], 35);
    Click(1);
    Click(1);
    ASSERT_EQ(gFlowchart.level, kItemView);
    HandleFlowchartClick(kMouseRight);
    EXPECT_EQ(gFlowchart.level, kSceneView);
    HandleFlowchartClick(kMouseRight);
    EXPECT_EQ(gFlowchart.level, kChapterView);
    HandleFlowchartClick(kMouseRight);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gFlowchart.view[kViewMain].soft, -1) << "the pictures are freed";
    EXPECT_EQ(gScriptSlots[0].name, "MAIN");
    EXPECT_EQ(gScriptSlots[0].pos, kCallerPosition) << "the caller goes on after its command";
}

// An item plays its scene as a recollection; CONTINUE goes back to the caller and reopens the
// view the player left, out of the recollection.
TEST_F(Flowchart, ContinueReturnsToTheCallerAndReopensWhereThePlayerWas) {
    OpenFlowchart("");
    Click(1);
    // Left from page 0 wraps to page 2, where scene A4 is the first node; its items are 8 and 9.
    Click(kFlowHoverLeftArrow);
    Click(1);
    ASSERT_EQ(gFlowchart.visible, (std::vector<int>{8, 9}));
    // Item 8 targets SCENE.L, so SCENE is loaded into slot 0 one call deep, with MAIN kept as its
    // caller.
    Click(1);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gScriptSlots[0].name, "SCENE");
    EXPECT_EQ(gCallDepth, 1);
    CancelTransition();
    StepScript(0);
    EXPECT_EQ(gVarV[4], 4);
    EXPECT_EQ(gVarV[3], 0) << "the scene starts at the item's label";
    EXPECT_EQ(gVarS[PlayState], kRecollection);
    EXPECT_EQ(gVarS[SaveControl], 2);
    EXPECT_EQ(gVarS[WindowVisible], 0);
    EXPECT_TRUE(IsMenuItemPresent(MenuLabelEndRecollection));

    // A wrong work position, so the check below shows CONTINUE restoring the caller's 10.
    gScriptWorkPos = 0;
    OpenFlowchart("CONTINUE");
    EXPECT_EQ(gGameMode, kFlowchartMode);
    EXPECT_EQ(gScriptSlots[0].name, "MAIN");
    EXPECT_EQ(gScriptSlots[0].pos, kCallerPosition);
    EXPECT_EQ(gScriptWorkPos, kCallerPosition);
    EXPECT_EQ(gCallDepth, 0);
    EXPECT_EQ(gFlowchart.level, kItemView);
    // Page 2 and the item view were remembered from before the scene played.
    EXPECT_EQ(gFlowchart.page, 2);
    EXPECT_EQ(gFlowchart.visible, (std::vector<int>{8, 9}));
    EXPECT_EQ(gVarS[PlayState], kPlaying) << "the caller's play state";
    EXPECT_FALSE(IsMenuItemPresent(MenuLabelEndRecollection));
}

TEST_F(Flowchart, ContinueWithoutACallerOpensAtTheChaptersWhereTheScriptStands) {
    // A recollection with call depth 0: there is no caller to go back to.
    gVarS[PlayState] = kRecollection;
    OpenFlowchart("CONTINUE");
    EXPECT_EQ(gGameMode, kFlowchartMode);
    EXPECT_EQ(gScriptSlots[0].name, "MAIN");
    EXPECT_EQ(gScriptSlots[0].pos, kCallerPosition);
    EXPECT_EQ(gFlowchart.level, kChapterView);
    EXPECT_EQ(gFlowchart.visible, (std::vector<int>{0, 10}));
    EXPECT_EQ(gVarS[PlayState], kOutsideGame) << "the recollection is over";
}

TEST_F(Flowchart, AnItemWhoseScriptIsMissingLeavesTheFlowchartOpen) {
    // Flag 6 opens item 9 so that it can be clicked; its target MISSING has no script in the
    // archive.
    SetEFlag(6);
    OpenFlowchart("");
    Click(1);
    Click(kFlowHoverLeftArrow);
    Click(1);
    Click(2);
    EXPECT_EQ(gGameMode, kFlowchartMode);
    EXPECT_EQ(gScriptSlots[0].name, "MAIN");
    EXPECT_EQ(gVarS[PlayState], kPlaying);
}

TEST_F(Flowchart, FullOpensEveryNodeAndShowsNothing) {
    // FULL sets flags 1 to 8, 3 and 6 included, and returns without a view, so no picture is
    // loaded.
    OpenFlowchart("FULL");
    EXPECT_EQ(gGameMode, kAdventureMode);
    for (int flag = 1; flag <= 8; ++flag)
        EXPECT_EQ(TestEFlag(flag), 1) << flag;
    EXPECT_EQ(gFlowchart.view[kViewMain].soft, -1);
}

TEST_F(Flowchart, AViewShowsAtMostFiftyNodes) {
    // One chapter more than the capacity, all in one view, since there is no page break.
    WriteArchives(std::vector<std::string>(kFlowVisibleCapacity + 1, kChapter + "1,0,0,A,CA"));
    // Reports from SetUp's archives are dropped, so the check below sees only those from opening.
    messages_.clear();
    OpenFlowchart("");
    EXPECT_EQ(gFlowchart.visible.size(), size_t{kFlowVisibleCapacity});
    EXPECT_TRUE(Reported("seltree: a view shows at most 50 nodes; the rest is left out"));
}

TEST_F(Flowchart, WithoutItsDefinitionTheFlowchartStaysClosed) {
    std::string problem;
    // A scripts archive with nothing in it, so there is no SELTREE definition to read.
    ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, {}, &problem));
    ASSERT_EQ(OpenArchives(), 0);
    OpenFlowchart("");
    EXPECT_EQ(gGameMode, kAdventureMode);
    // SaveControl stays 0, so a failed open changes no save state.
    EXPECT_EQ(gVarS[SaveControl], 0);
}

} // namespace
