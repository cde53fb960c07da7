// The configuration screen as drawn and as the quick button opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/Init.h"
#include "kit/KitMenu.h"
#include "scene/BackgroundFixture.h"
#include "scene/Graph.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Config.h"
#include "screens/ConfigInternal.h"
#include "screens/Save.h"
#include "screens/SystemDefinitions.h"
#include "support/SettingsFileWrites.h"

namespace {

constexpr uint32_t kBase = 0xFF0000C0;
constexpr uint32_t kOn = 0xFFC00000;
constexpr uint32_t kBackground = 0xFF00C000;
const std::array<int, 3> kBaseRgb{0x00, 0x00, 0xC0};
const std::array<int, 3> kOnRgb{0xC0, 0x00, 0x00};
const std::array<int, 3> kBackgroundRgb{0x00, 0xC0, 0x00};

class ConfigScreen : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("SYS_CFG1", BlankPicture(kWidth, kHeight, kBase)),
                      PackedPictureEntry("SYS_CFG2", BlankPicture(kWidth, kHeight, kOn)),
                      PackedPictureEntry("ROOM", BlankPicture(kWidth, kHeight, kBackground))});
        gSaveDir = data_.Path() + "/save";
        std::fill_n(gConfigButtons, kConfigButtonCount, ConfigButton{});
        ResetScriptVariables();
        ResetSystemDefinitions();
    }
    void TearDown() override {
        if (gOverlayMode == kConfigOverlay) CloseConfigScreen(0);
        std::fill_n(gConfigButtons, kConfigButtonCount, ConfigButton{});
        ResetScriptVariables();
        gSaveDir.clear();
        SceneTest::TearDown();
    }
    static void Place(int index, int x1, int y1, int x2, int y2) {
        gConfigButtons[index] = ConfigButton{x1, y1, x2, y2, 1, 0, 0, 0};
    }
    static void Draw() {
        CancelTransition();
        DrawConfigScreen();
    }
};

// Quick button 9 opens the screen at once, as the window menu does.
TEST_F(ConfigScreen, TheQuickButtonOpensTheScreenWithoutATransition) {
    gVarS[SaveControl] = 0;
    ExecuteQuickButton(kActionConfig);
    ASSERT_EQ(gOverlayMode, kConfigOverlay);
    EXPECT_EQ(gTransitionCounter, 0);
}

TEST_F(ConfigScreen, WithoutASamplePictureTheSampleShowsTheBackgroundUnderTheWindow) {
    LoadBackground("ROOM", -1);
    Place(kConfigWindowSampleButton, 10, 10, 30, 20);
    gVarS[WindowX] = 40;
    gVarS[WindowY] = 30;
    OpenConfigScreen(1);
    Draw();
    EXPECT_EQ(Rgb(15, 15), kBackgroundRgb);
    EXPECT_EQ(Rgb(35, 15), kBaseRgb) << "only the sample's rectangle";
}

// End game is greyed from the moment the screen opens, also after a screen-mode button built
// the window's menu afresh under it, and comes back when the screen closes.
TEST_F(ConfigScreen, EndGameIsGreyedWhileTheScreenIsOpen) {
    gSaveControlUsed = 1;
    gVarS[PlayState] = kPlaying;
    BuildWindowMenu(1);
    ASSERT_TRUE(IsMenuItemEnabled(MenuLabelEndGame));
    OpenConfigScreen(1);
    EXPECT_FALSE(IsMenuItemEnabled(MenuLabelEndGame));
    EXPECT_FALSE(IsMenuItemEnabled(MenuLabelSettings));

    // Back to a window from the full-screen window through the screen's window button.
    gScreenModeSetting = kMaximisedWindowMode;
    gDisplayMode = gScreenSize;
    PressConfigControl(0);
    ASSERT_EQ(gScreenModeSetting, kWindowMode);
    EXPECT_EQ(GetMenuItemLabels().size(), 6u);
    EXPECT_FALSE(IsMenuItemEnabled(MenuLabelEndGame));
    EXPECT_FALSE(IsMenuItemEnabled(MenuLabelSave));

    CloseConfigScreen(0);
    EXPECT_TRUE(IsMenuItemEnabled(MenuLabelEndGame));
    EXPECT_TRUE(IsMenuItemEnabled(MenuLabelSave));
    RemoveMenuBar();
    gSaveControlUsed = 0;
}

// The mode buttons only switch; the screen stores what it closes with, the mode among it, in
// one write of the settings file, and a cancel that puts back what the file holds writes
// nothing.
TEST_F(ConfigScreen, ClosingStoresItsSettingsInOneWrite) {
    const std::filesystem::path file =
        std::filesystem::path(data_.Path()) / "config" / "tolv" / "TolvTest.ini";
    std::filesystem::create_directories(file.parent_path());
    SettingsFileWrites writes(file);
    OpenConfigScreen(1);
    PressConfigControl(2);
    ASSERT_EQ(gScreenModeSetting, kMaximisedWindowMode);
    EXPECT_EQ(writes.Count(), 0);
    gVarG[SoundWhenInactive] = 1;
    gVarG[MovieType] = 1;
    CloseConfigScreen(0);
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), 2);
    EXPECT_EQ(ReadGameSetting("SOUND_GLOBAL", -1), 1);
    EXPECT_EQ(ReadGameSetting("MOVIE_TYPE", -1), 1);

    OpenConfigScreen(1);
    PressConfigControl(0);
    ASSERT_EQ(gScreenModeSetting, kWindowMode);
    CloseConfigScreen(1);
    EXPECT_EQ(gScreenModeSetting, kMaximisedWindowMode);
    EXPECT_EQ(writes.Count(), 1);
    SetScreenMode(kWindowMode);
}

// The tint switch draws 83 while the tint is off and 84 once it is on.
TEST_F(ConfigScreen, TheTintButtonShowsItsStateFromTheOnPicture) {
    Place(83, 10, 10, 20, 20);
    Place(84, 30, 10, 40, 20);
    OpenConfigScreen(1);
    const struct {
        int tint;
        std::array<int, 3> at83, at84;
    } rows[] = {{0, kOnRgb, kBaseRgb}, {1, kBaseRgb, kOnRgb}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tint);
        gVarG[WindowTint] = row.tint;
        Draw();
        EXPECT_EQ(Rgb(15, 15), row.at83);
        EXPECT_EQ(Rgb(35, 15), row.at84);
    }
}

} // namespace
