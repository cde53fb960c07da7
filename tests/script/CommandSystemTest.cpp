// System commands: the title modes, name entry, loading, the web address, the battle, the
// window settings and the state they leave for the screens.
#include "CommandTestSupport.h"
#include "core/AppServices.h"
#include "core/ConfirmTexts.h"
#include "core/MessageState.h"
#include "core/ScreenRequests.h"

namespace {

// This holds the expected calls and the PlayState and SaveControl values after "@TITLEMODE mode".
struct TitleModeCase {
    int mode;
    std::vector<std::string> calls;
    int playState;
    int saveControl;
};

// Every case starts from PlayState 2, SaveControl 9, a visible window and skipping on, so each
// mode's resets are visible. Modes 0 to 3 clear skipping and the window's visibility; mode 5 keeps
// them and changes nothing else but gTitleMode.
TEST_F(CommandTest, TitlemodeResetsTheStateForEachTitle) {
    const std::vector<std::string> title = {"ResetGameState()",        "CheckAnySaveExists()",
                                            "SetMessageWindowType(0)", "StopSeSlot(255)",
                                            "FadeOutOneShotSe()",      R"(LoadOverlayPicture("OFF", 0))",
                                            "UpdateWindowMenuState(0)"};
    // The locked title plays BGM 0 where the plain title checks for saves and resets the window
    // type, and it sets SaveControl to 3.
    const std::vector<std::string> locked = {"ResetGameState()",
                                             "PlayBgm(0)",
                                             "StopSeSlot(255)",
                                             "FadeOutOneShotSe()",
                                             R"(LoadOverlayPicture("OFF", 0))",
                                             "UpdateWindowMenuState(0)"};
    const std::vector<TitleModeCase> cases = {
        {0, {"ResetGameState()", "UpdateWindowMenuState(0)"}, 1, 0},
        {1, title, 0, 1},
        {2, {}, 0, 1},
        {3, locked, 0, 3},
        {5, {}, 2, 9},
    };
    for (const TitleModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        gVarS[PlayState] = 2;
        gVarS[SaveControl] = 9;
        gVarS[WindowVisible] = 1;
        gSkipping = 1;
        gVarS[Skipping] = 1;
        EXPECT_EQ(StepLine("@TITLEMODE " + std::to_string(c.mode)), 0);
        EXPECT_EQ(gTitleMode, c.mode);
        EXPECT_EQ(gRecordedCalls, c.calls);
        EXPECT_EQ(gVarS[PlayState], c.playState);
        EXPECT_EQ(gVarS[SaveControl], c.saveControl);
        int cleared = c.mode <= 3 ? 0 : 1;
        EXPECT_EQ(gSkipping, cleared);
        EXPECT_EQ(gVarS[Skipping], cleared);
        EXPECT_EQ(gVarS[WindowVisible], cleared);
    }
}

// An empty text asks the fixture's change-name question and stores slot 3 for the name entry. Slot
// 4 is refused: the step returns 0, calls nothing, keeps the entry slot at 0 and gives one
// message.
TEST_F(CommandTest, SetnameAsksWithTheScriptsTextOrTheNameChangeQuestion) {
    gConfirmTexts[kConfirmChangeNameText] = "CHANGE?";
    EXPECT_EQ(StepLine("@SETNAME ,3"), 1);
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{R"(OpenConfirmPanel("CHANGE?", 1))"});
    EXPECT_EQ(gNameEntrySlot, 3);

    SetUp();
    EXPECT_EQ(StepLine("@SETNAME who,4"), 0);
    EXPECT_TRUE(gRecordedCalls.empty());
    EXPECT_EQ(gNameEntrySlot, 0);
    EXPECT_EQ(RunTimeMessages(), 1);
}

// A load result of 0 overrides SetUp's default of 1. With the default, as in "@LOAD 3" in the
// keyword test, the step moves past the record instead.
TEST_F(CommandTest, ALoadedGameResumesWhereTheLoadPutIt) {
    gRecordedResults["LoadGame"] = 0;
    EXPECT_EQ(StepLine("@LOAD 4"), 1);
    EXPECT_EQ(gRecordedCalls, std::vector<std::string>{"LoadGame(4)"});
    // The recording load moved nothing, so slot 0 still stands on the LOAD record.
    EXPECT_EQ(gScriptSlots[0].pos, 0);
}

// A maximised window is first set back to mode 0. The open's -1 result gives one run-time message,
// yet the step still returns 1.
TEST_F(CommandTest, WebLeavesFullScreenAndReportsAnAddressItCannotOpen) {
    gScreenModeSetting = kMaximisedWindowMode;
    gRecordedResults["OpenWebAddress"] = -1;
    EXPECT_EQ(StepLine("@WEB mailto:someone"), 1);
    EXPECT_EQ(gRecordedCalls,
              (std::vector<std::string>{"SetScreenMode(0)", R"(OpenWebAddress("mailto:someone"))"}));
    EXPECT_EQ(RunTimeMessages(), 1);
}

// Only menu type 1 is closed before the battle starts; type 2 is left open.
TEST_F(CommandTest, MapClosesTheRightClickMenuFirst) {
    for (int menu : {1, 2}) {
        SCOPED_TRACE(menu);
        SetUp();
        gSystemMenuType = menu;
        StepLine("@MAP field");
        std::vector<std::string> calls;
        if (menu == 1) calls.push_back("CloseSystemMenu()");
        calls.push_back(R"(StartBattle("FIELD"))");
        EXPECT_EQ(gRecordedCalls, calls);
    }
}

// One fixture runs every step, so the globals carry over from one step to the next. StepInstalled
// clears only the recorded calls. The title text is stored uppercased and without its space.
TEST_F(CommandTest, CommandsLeaveTheirStateForTheScreens) {
    StepLine("@TITLE Chapter 2");
    EXPECT_EQ(gGameConfigText[9], "CHAPTER2");
    StepLine("@SAVECTRL 2");
    EXPECT_EQ(gSaveControlUsed, 1);
    EXPECT_EQ(gVarS[SaveControl], 2);
    StepLine("@TW_SET 1");
    EXPECT_EQ(gVarS[WindowVisible], 1);
    StepLine("@SAVE_THMB thm01");
    EXPECT_EQ(gThumbnailName, "THM01");
    StepLine("@BGCV v1,v2");
    EXPECT_EQ(gLoopVoiceName, "V1,V2");
    StepLine("@BG_ANIM !anim,2");
    EXPECT_EQ(gBgMovieLoop, 0);
    StepLine("@GAMECLR");
    EXPECT_EQ(TestEFlag(999), 1);

    // The ten numbers are not stored in order. 9 and 10 go to S182 and S183, and 1 to 6 go to S184
    // to S189. S190 to S193 stay 0, and 7 and 8 go to S194 and S195.
    StepLine("@CHG_TW win,1,2,3,4,5,6,7,8,9,10");
    EXPECT_EQ(gCustomWindowImageName, "WIN");
    EXPECT_EQ(std::vector<int>(gVarS + 182, gVarS + 196),
              (std::vector<int>{9, 10, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 7, 8}));

    // STOP clears both the interpreter's skipping flag and its S copy.
    gSkipping = 1;
    gVarS[Skipping] = 1;
    StepLine("@STOP");
    EXPECT_EQ(gSkipping, 0);
    EXPECT_EQ(gVarS[Skipping], 0);

    // VSYNC drops any pending extra steps as well as stopping the stepping.
    gStepsToRunOn = 3;
    StepLine("@VSYNC");
    EXPECT_EQ(gStepsToRunOn, 0);
    EXPECT_EQ(gStopStepping, 1);
}

} // namespace
