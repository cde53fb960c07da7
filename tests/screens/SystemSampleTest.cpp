// The sample game's system screens in the headless kit: the top menu bar of the full screen
// opens the configuration screen, whose controls change the user settings that the next start
// reads back; the title asks for the heroine's name, typed by the replay; the exit question.
// Most of them look at the story, which starts after the title.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitMenu.h"
#include "kit/Sjis.h"
#include "scene/WindowMenu.h"
#include "screens/SaveFormat.h"
#include "screens/SystemMenu.h"
#include "support/Golden.h"
#include "support/PngPicture.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

class SampleSystemScreens : public SampleInProcess {
  protected:
    std::string Frame(const char* name) const { return (root_ / "frames" / name).string(); }
    void ExpectGolden(const char* frame, const char* golden) const {
        Picture picture;
        ASSERT_TRUE(LoadPng(Frame(frame), picture)) << frame;
        ExpectMatchesGolden(golden, picture.bgra.data(), picture.width, picture.height);
    }
    std::string Settings() const {
        std::ifstream in(root_ / "config" / "tolv" / "Vantorel.ini");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// W makes the game a full-screen window; the pointer at the top edge opens the menu bar, whose
// fifth cell (x 480 to 599) opens the configuration screen.
const char* const kOpenConfigurationByTheBar = "40 keydown 17\n41 keyup 17\n"
                                               "60 move 540 5\n65 move 540 10\n"
                                               "70 press left 540 10\n71 release left 540 10\n";

std::string Click(int frame, int x, int y) {
    return std::to_string(frame) + " press left " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " release left " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

TEST_F(SampleSystemScreens, ControlsChangeTheSettingsAndTheNextStartReadsThemBack) {
    std::string replay = kOpenConfigurationByTheBar;
    replay += "100 move 640 700\n110 capture " + Frame("config.png") + "\n";
    replay += Click(120, 420, 180);  // instant text on
    replay += Click(130, 560, 240);  // skip mode 2
    replay += Click(140, 1050, 332); // window opacity from the slider: (1050 - 880 - 12) x 255 / 316
    replay += Click(150, 270, 300);  // right button: the system popup (option 1 of 4)
    replay += Click(160, 850, 650);  // OK: keep
    replay += "200 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    ExpectGolden("config.png", "config_screen_sample");
    const std::vector<int> chosen = {1, 2, 127, 0};
    EXPECT_EQ((std::vector<int>{gVarG[InstantText], gVarG[SkipMode], gVarG[WindowOpacity],
                                gVarG[RightClickAction]}),
              chosen);

    // The next start reads the system save written on closing.
    ResetScriptVariables();
    ASSERT_EQ(PlayReplay("30 quit\n"), 0);
    EXPECT_EQ((std::vector<int>{gVarG[InstantText], gVarG[SkipMode], gVarG[WindowOpacity],
                                gVarG[RightClickAction]}),
              chosen);
}

TEST_F(SampleSystemScreens, CancelPutsEverySettingBack) {
    std::string replay = kOpenConfigurationByTheBar;
    replay += Click(120, 420, 180);  // instant text on
    replay += Click(130, 1000, 112); // master volume
    replay += Click(140, 600, 300);  // right button: the configuration screen
    replay += Click(150, 1010, 650); // cancel
    replay += "170 variables " + Frame("after.txt") + "\n200 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    EXPECT_EQ((std::vector<int>{gVarG[InstantText], gVarG[ClassicVolume], gVarG[RightClickAction]}),
              (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(gScreenModeSetting, kMaximisedWindowMode) << "the screen mode the screen was opened in";
}

TEST_F(SampleSystemScreens, ANewGameAsksForTheHeroinesNameAndRefusesHalfWidthLetters) {
    // Dropping the new-game script on the window starts it; its name entry opens at once.
    // The refused "A" leaves the field empty: the frame shows only the second name.
    std::string replay = "20 drop heroine.S\n";
    replay += "61 text A\n62 keydown enter\n63 keyup enter\n";
    replay += "70 text ハナ\n75 capture " + Frame("name.png") + "\n76 keydown enter\n77 keyup enter\n";
    replay += "90 variables " + Frame("named.txt") + "\n100 quit\n";
    ASSERT_EQ(PlayReplay(replay), 0);
    ExpectGolden("name.png", "name_entry_panel_sample");
    EXPECT_EQ(gConfirmPanelType, kNoPanel);
    EXPECT_EQ(SjisToUtf8(gGameConfigText[kCfgPlayerNames + 1]), "ハナ") << "the single-byte name was refused";
    EXPECT_NE(Settings().find("NAME2=ハナ"), std::string::npos) << Settings();
    EXPECT_EQ(gVarS[NamesChanged], 1);
    EXPECT_EQ(gScriptSlots[0].name, "S00") << "the new game went on to the story";
}

// The credits roll's cast line carries the name the player chose: typed, the line differs from
// the one of the default name, which an empty field keeps; the title line above it does not.
TEST_F(SampleSystemScreens, TheCreditsNameTheHeroineAsThePlayerNamedHer) {
    std::vector<uint8_t> title[2], cast[2];
    for (int typed = 0; typed < 2; ++typed) {
        std::string replay = "20 drop heroine.S\n";
        if (typed) replay += "45 text ハナ\n";
        replay += "50 keydown enter\n51 keyup enter\n100 drop credits.S\n";
        replay += "400 capture " + Frame("roll.png") + "\n401 quit\n";
        ASSERT_EQ(PlayReplay(replay), 0);
        EXPECT_EQ(SjisToUtf8(gGameConfigText[kCfgPlayerNames + 1]), typed ? "ハナ" : "ミオ");
        Picture roll;
        ASSERT_TRUE(LoadPng(Frame("roll.png"), roll));
        // At this frame the roll's first line rises through y 310 to 345, the cast line through
        // 390 to 425, both centred on x 640.
        for (int y = 310; y < 345; ++y)
            title[typed].insert(title[typed].end(), roll.At(500, y), roll.At(780, y));
        for (int y = 390; y < 425; ++y)
            cast[typed].insert(cast[typed].end(), roll.At(500, y), roll.At(780, y));
    }
    EXPECT_EQ(title[0], title[1]);
    EXPECT_NE(cast[0], cast[1]);
}

TEST_F(SampleSystemScreens, EscapeGivesTheDefaultName) {
    std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini", std::ios::app) << "NAME2=ユキ\n";
    const std::string replay =
        "20 drop heroine.S\n60 text ハナ\n61 keydown escape\n62 keyup escape\n100 quit\n";
    ASSERT_EQ(PlayReplay(replay), 0);
    EXPECT_EQ(SjisToUtf8(gGameConfigText[kCfgPlayerNames + 1]), "ミオ");
    EXPECT_EQ(gVarS[NamesChanged], 0);
}

TEST_F(SampleSystemScreens, TheExitQuestionEndsTheGameAfterTheYesButtonBlinks) {
    std::string replay = "40 keydown 17\n41 keyup 17\n60 move 50 5\n65 move 50 10\n";
    replay += Click(70, 50, 10);
    replay += "90 move 380 430\n95 capture " + Frame("exit.png") + "\n";
    // The yes button: panel (400, 260) 480 x 200, a quarter across less half the button.
    replay += Click(100, 500, 420);
    replay += "300 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    ExpectGolden("exit.png", "exit_panel_sample");
    EXPECT_EQ(gQuitRequested, 1);
    EXPECT_LT(gFrameCount, kStoryStartFrame + 140) << "the yes answer ended the game, not the replay's quit";
}

// The window menu's end game waits for the game's first SAVECTRL; the story and the title each
// run one, so it is offered in play and on the title, whose third choice asks the same question.
TEST_F(SampleSystemScreens, EndGameIsOfferedInPlayAndOnTheTitle) {
    ASSERT_EQ(PlayReplay(ThroughTheTitle("60 quit\n")), 0);
    EXPECT_TRUE(IsMenuItemEnabled(MenuLabelEndGame)) << "in play";
    ASSERT_EQ(PlayReplay("20 drop stitle.S\n60 quit\n"), 0);
    EXPECT_TRUE(IsMenuItemEnabled(MenuLabelEndGame)) << "on the title";

    std::string replay = "20 drop stitle.S\n";
    replay += Click(100, 640, 410); // the title's third choice: end
    replay += Click(160, 500, 420); // yes
    replay += "400 quit\n";
    ASSERT_EQ(PlayReplay(replay), 0);
    EXPECT_EQ(gQuitRequested, 1);
    EXPECT_LT(gFrameCount, 350) << "the yes answer ended the game, not the replay's quit";
}

TEST_F(SampleSystemScreens, TheRightButtonsPopupHidesTheWindow) {
    std::string replay = "60 press right 600 300\n61 release right 600 300\n";
    replay += "70 move 630 310\n";
    replay += "75 capture " + Frame("popup.png") + "\n";
    replay += Click(80, 630, 310); // the first item: hide the window
    replay += "120 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    EXPECT_EQ(gSystemMenuType, kNoSystemMenu);
    EXPECT_EQ(gOverlayMode, kWindowHiddenOverlay);
    Picture popup;
    ASSERT_TRUE(LoadPng(Frame("popup.png"), popup));
    // The hovered first item is a blue band across the popup.
    const uint8_t* band = &popup.bgra[(static_cast<size_t>(310) * popup.width + 640) * 4];
    EXPECT_EQ((std::vector<int>{band[0], band[1], band[2]}), (std::vector<int>{255, 48, 48}));
}

// The popup is drawn over the game, yet a quick save chosen from it shows the game alone, as the
// S key's quick save of the same page does.
TEST_F(SampleSystemScreens, AQuickSaveFromThePopupHasNoPopupInItsThumbnail) {
    std::string replay = "60 keydown 31\n61 keyup 31\n"; // S: quick save
    // Once the S key's notice has faded, the popup at (100, 100); its fifth item is quick save.
    replay += "300 press right 100 100\n301 release right 100 100\n";
    replay += "310 move 130 190\n";
    replay += "315 capture " + Frame("popup.png") + "\n";
    replay += Click(320, 130, 190);
    replay += "360 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    Picture popup;
    ASSERT_TRUE(LoadPng(Frame("popup.png"), popup));
    const uint8_t* band = &popup.bgra[(static_cast<size_t>(184) * popup.width + 176) * 4];
    ASSERT_EQ((std::vector<int>{band[0], band[1], band[2]}), (std::vector<int>{255, 48, 48}))
        << "the quick save item is lit";
    const std::filesystem::path saves = root_ / "data" / "tolv" / "Vantorel" / "tolv sample" / "save";
    const auto thumbnail = [&saves](const char* file) {
        std::ifstream in(saves / file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr size_t kThumbnailBytes = 160 * 90 * 4;
        if (bytes.size() < kSlotHeaderSize + kThumbnailBytes) return std::vector<char>{};
        return std::vector<char>(bytes.begin() + kSlotHeaderSize,
                                 bytes.begin() + kSlotHeaderSize + kThumbnailBytes);
    };
    const std::vector<char> fromPopup = thumbnail("save91.sav");
    const std::vector<char> fromKey = thumbnail("save92.sav");
    ASSERT_FALSE(fromKey.empty()) << "the S key's quick save, moved on by the popup's";
    ASSERT_EQ(fromPopup.size(), fromKey.size());
    // Where the popup stood (an eighth of the screen's size): the click-wait icon elsewhere
    // has turned between the two saves.
    for (int y = 100 / 8; y < (100 + 6 * kPopupItemHeight + 2) / 8; ++y)
        for (int x = 100 / 8; x < (100 + kPopupWidth) / 8; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(fromPopup[(y * 160 + x) * 4 + c], fromKey[(y * 160 + x) * 4 + c]) << x << ", " << y;
}

TEST_F(SampleSystemScreens, TheTitleButtonAsksAndTheYesAnswerGoesToTheTitle) {
    std::string replay = kOpenConfigurationByTheBar;
    replay += Click(100, 130, 640); // title: the screen closes and asks
    replay += Click(130, 500, 420); // yes
    replay += "200 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);
    EXPECT_EQ(gScriptSlots[0].name, "STITLE");
    EXPECT_EQ(gTitleMode, kTitle);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
}

} // namespace
