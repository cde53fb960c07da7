// The poll's own steps: dropped files, the window menu and the player's resizing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/InputFixture.h"
#include "core/ScriptReporter.h"
#include "kit/KitHeadless.h"
#include "kit/KitInput.h"
#include "kit/KitMenu.h"
#include "scene/GraphBackground.h"
#include "scene/WindowMenu.h"
#include "screens/System.h"
#include "script/Script.h"

namespace {

class WindowPoll : public InputRouting {
  protected:
    void SetUp() override {
        InputRouting::SetUp();
        ClearMenu();
        gWindowScale = 1.0;
        SetWindowScale(1.0, -1.0);
        gStandardSizeItemShown = 0;
    }
    void TearDown() override {
        ClearMenu();
        gWindowScale = 1.0;
        SetWindowScale(1.0, -1.0);
        gStandardSizeItemShown = 0;
        gGameConfig[kCfgResizeMode] = 0;
        InputRouting::TearDown();
    }
};

struct ResizeRow {
    const char* what;
    int mode;
    int width, height; // the window the player dragged out, for a 640 x 480 game
    double scale;      // the scale the engine keeps
    bool standardSizeItem;
};

TEST_F(WindowPoll, ResizingFollowsTheResizeMode) {
    const ResizeRow rows[] = {
        {"free, smaller", 0, 512, 384, 0.8, true},
        {"free, larger", 0, 960, 720, 1.5, true},
        {"locked", 1, 960, 720, 1.0, false},
        {"no shrinking, smaller", 2, 512, 384, 1.0, false},
        {"no shrinking, larger", 2, 960, 720, 1.5, true},
    };
    for (const ResizeRow& row : rows) {
        gGameConfig[kCfgResizeMode] = row.mode;
        HeadlessResizeWindow(row.width, row.height);
        EXPECT_EQ(PumpAndPoll(), 0) << row.what;
        EXPECT_DOUBLE_EQ(gWindowScale, row.scale) << row.what;
        // A refused size is put back on the window at once.
        EXPECT_DOUBLE_EQ(GetWindowScale(), row.scale) << row.what;
        EXPECT_EQ(IsMenuItemPresent(MenuLabelStandardSize), row.standardSizeItem) << row.what;
        EXPECT_EQ(gStandardSizeItemShown, row.standardSizeItem ? 1 : 0) << row.what;

        ChooseMenuItem(MenuLabelStandardSize);
        EXPECT_EQ(PumpAndPoll(), 0) << row.what << ": the standard size is no event";
        EXPECT_DOUBLE_EQ(gWindowScale, 1.0) << row.what;
        EXPECT_DOUBLE_EQ(GetWindowScale(), 1.0) << row.what;
        EXPECT_FALSE(IsMenuItemPresent(MenuLabelStandardSize)) << row.what;
        EXPECT_EQ(gStandardSizeItemShown, 0) << row.what;
    }
}

TEST_F(WindowPoll, TheStandardSizeItemIsAddedOnce) {
    HeadlessResizeWindow(960, 720);
    PumpAndPoll();
    HeadlessResizeWindow(1280, 960);
    PumpAndPoll();
    EXPECT_DOUBLE_EQ(gWindowScale, 2.0);
    EXPECT_EQ(DeleteMenuItemByName(MenuLabelStandardSize), 0);
    EXPECT_EQ(DeleteMenuItemByName(MenuLabelStandardSize), -1);
}

TEST_F(WindowPoll, WhileAnAnimationRunsScreenItemsAreUsedUpAndLeavingWaits) {
    // The script has used SAVECTRL, so the end-game item stays enabled after the panel.
    gSaveControlUsed = 1;
    for (const char* label : {MenuLabelFullScreen, MenuLabelSettings, MenuLabelEndGame}) {
        AddMenuItemByName("", label);
        ChooseMenuItem(label);
    }
    gJpgSequenceFps = 30;
    EXPECT_EQ(PumpAndPoll(), 0);
    EXPECT_EQ(TakeMenuItemSelection(MenuLabelFullScreen), 0);
    EXPECT_EQ(TakeMenuItemSelection(MenuLabelSettings), 0);

    // The end-game pick acts at the first poll after the sequence.
    gJpgSequenceFps = 0;
    EXPECT_EQ(PumpAndPoll(), 1);
    EXPECT_EQ(TakeMenuItemSelection(MenuLabelEndGame), 0);
    // It asked whether to end the game; the answer is no.
    EXPECT_EQ(gConfirmPanelType, kExitPanel);
    CloseConfirmPanel();

    // In full screen the window menu is not polled at all (the pointer stays off the top edge,
    // where the engine's own menu bar would open).
    gScreenModeSetting = kFullScreenMode;
    HeadlessMoveMouse(320, 240);
    ChooseMenuItem(MenuLabelEndGame);
    EXPECT_EQ(PumpAndPoll(), 0);
    EXPECT_EQ(TakeMenuItemSelection(MenuLabelEndGame), 1);
}

// What a return to the title would change: the variables, the story's place and the scene.
struct StoryState {
    std::vector<int32_t> s;
    std::vector<int16_t> v;
    std::string script;
    int position;
    int gameMode;
    std::string background;
    bool operator==(const StoryState&) const = default;
};

StoryState ObserveStory() {
    return {{gVarS, gVarS + 1000},
            {gVarV, gVarV + 10000},
            gScriptSlots[0].name,
            gScriptSlots[0].pos,
            gGameMode,
            gBgName};
}

// Each way back to the title first makes sure the title script can be loaded: without it the
// game stays as it was and one line names the script; with it the title runs.
TEST_F(WindowPoll, AReturnToTheTitleWithoutATitleScriptChangesNothing) {
    struct Route {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> ask;
    };
    const Route routes[] = {
        {"the window menu in the credits roll",
         [] {
             gGameMode = kRollingTextMode;
             AddMenuItemByName("", MenuLabelReturnToTitle);
         },
         [] {
             ChooseMenuItem(MenuLabelReturnToTitle);
             PumpAndPoll();
         }},
        // Every other way asks first; the yes answer takes the same step.
        {"a title that returns without asking", [] { gTitleMode = kTitleWithoutReset; },
         [] { OpenConfirmPanel("", kReturnToTitlePanel); }},
    };
    std::vector<std::string> said;
    SetScriptMessageSink([&said](int, const std::string& text) { said.push_back(text); });
    for (const bool titleThere : {false, true}) {
        WriteScriptArchive(titleThere ? std::vector<std::string>{"_start", "ab01", "stitle"}
                                      : std::vector<std::string>{"_start", "ab01"});
        ResetArchives();
        ASSERT_EQ(OpenArchives(), 0);
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.what) + (titleThere ? ", with a title" : ", without a title"));
            ASSERT_EQ(JumpToScript("ab01", 0), 0);
            gScriptSlots[0].pos = 3;
            gVarS[PlayState] = kPlaying;
            gVarV[12] = 34;
            gBgName = "BG_ROOM";
            route.prepare();
            const StoryState before = ObserveStory();
            said.clear();
            route.ask();
            if (titleThere) {
                EXPECT_EQ(gScriptSlots[0].name, "STITLE");
                EXPECT_EQ(gVarS[PlayState], kOutsideGame);
            } else {
                EXPECT_TRUE(ObserveStory() == before);
                ASSERT_EQ(said.size(), 1u);
                EXPECT_NE(said[0].find("STITLE"), std::string::npos) << said[0];
            }
            gTitleMode = kIntoGame;
            gGameMode = kAdventureMode;
        }
    }
    SetScriptMessageSink({});
}

TEST_F(InputRouting, ADroppedScriptFileRestartsTheStoryThere) {
    WriteScriptArchive({"_start", "ab01"});
    ASSERT_EQ(OpenArchives(), 0);
    const std::string longFolder = "/" + std::string(300, 'x') + "/";
    struct Drop {
        std::string path; // Shift-JIS
        const char* script;
    } drops[] = {
        {"C:\\data\\ab01.s", "AB01"},
        {"C:\\data\\readme.txt", nullptr},
        {longFolder + "AB01.S", "AB01"},
        // The folder "ソ" ends in a byte that looks like '\'.
        {"C:\\\x83\x5C\\ab01", "AB01"},
        {"C:\\ab01.s\\", nullptr},
    };
    for (const Drop& drop : drops) {
        gScriptSlots[0].name = "_START";
        gCallDepth = 3;
        gBlockDepth = 2;
        gGameMode = kChoiceMode;
        HeadlessDropFile("C:\\data\\_start.s");
        HeadlessDropFile(drop.path);
        EXPECT_EQ(PumpAndPoll(), 1) << drop.path;
        EXPECT_EQ(GetDroppedFileCount(), 0) << drop.path;
        if (drop.script != nullptr) {
            EXPECT_EQ(gScriptSlots[0].name, drop.script) << drop.path;
            EXPECT_EQ(gScriptSlots[0].pos, 0) << drop.path;
            EXPECT_EQ(gCallDepth, 0) << drop.path;
            EXPECT_EQ(gBlockDepth, 0) << drop.path;
            EXPECT_EQ(gGameMode, kAdventureMode) << drop.path;
        } else {
            // Anything else is taken and ignored: the story goes on as it was.
            EXPECT_EQ(gScriptSlots[0].name, "_START") << drop.path;
            EXPECT_EQ(gCallDepth, 3) << drop.path;
            EXPECT_EQ(gGameMode, kChoiceMode) << drop.path;
        }
    }
}

} // namespace
