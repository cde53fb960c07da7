#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitMenu.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"

namespace {

// The engine state the menu reads, as a test sets it.
struct MenuScene {
    int saveControlUsed = 1;
    int saveControl = 0;
    int playState = 1;
    int overlay = 0;
    int titleMode = 0;
};

void Apply(const MenuScene& scene) {
    gSaveControlUsed = scene.saveControlUsed;
    gVarS[SaveControl] = scene.saveControl;
    gVarS[PlayState] = scene.playState;
    gOverlayMode = scene.overlay;
    gTitleMode = scene.titleMode;
}

// The enable states of end game, return to title, save, load, settings and full screen as
// six characters, '1' enabled, '0' greyed.
std::string States() {
    std::string states;
    for (const char* label : {MenuLabelEndGame, MenuLabelReturnToTitle, MenuLabelSave, MenuLabelLoad,
                              MenuLabelSettings, MenuLabelFullScreen})
        states += IsMenuItemEnabled(label) ? '1' : '0';
    return states;
}

class WindowMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        gScreenModeSetting = 0;
        gWindowScale = 1.0;
        Apply(MenuScene{});
    }
    void TearDown() override {
        ClearMenu();
        Apply(MenuScene{0, 0, 0, 0, 0});
        gWindowScale = 1.0;
    }
};

TEST_F(WindowMenu, BuildsTheItemsInOrderWithTheOptionalOnesAtTheEnd) {
    BuildWindowMenu(1);
    const std::vector<std::string> plain = {MenuLabelEndGame, MenuLabelReturnToTitle, MenuLabelSave,
                                            MenuLabelLoad,    MenuLabelSettings,      MenuLabelFullScreen};
    EXPECT_EQ(GetMenuItemLabels(), plain);

    gWindowScale = 1.5;
    gVarS[PlayState] = 2;
    BuildWindowMenu(1);
    std::vector<std::string> full = plain;
    full.push_back(MenuLabelStandardSize);
    full.push_back(MenuLabelEndRecollection);
    EXPECT_EQ(GetMenuItemLabels(), full);
    EXPECT_STREQ(MenuLabelStandardSize, "\x95\x57\x8f\x80\x83\x54\x83\x43\x83\x59");

    BuildWindowMenu(0);
    EXPECT_TRUE(GetMenuItemLabels().empty());
}

TEST_F(WindowMenu, FullScreenOnlyClearsAndTheWindowGetsTheItemsBack) {
    BuildWindowMenu(1);
    gScreenModeSetting = 2;
    BuildWindowMenu(1);
    EXPECT_TRUE(GetMenuItemLabels().empty());
    gScreenModeSetting = 0;
    BuildWindowMenu(1);
    EXPECT_EQ(GetMenuItemLabels().size(), 6u);
}

TEST_F(WindowMenu, BeforeSaveControlEverythingIsGreyedUntilTheFirstUpdate) {
    Apply({.saveControlUsed = 0});
    BuildWindowMenu(1);
    EXPECT_EQ(States(), "000000");
    UpdateWindowMenuState(0);
    EXPECT_EQ(States(), "011111") << "end game waits for SAVECTRL";
}

struct BuildCase {
    const char* what;
    MenuScene scene;
    const char* states;
};

TEST_F(WindowMenu, BuildGreysByPlayStateAndSaveControl) {
    const BuildCase cases[] = {
        {"playing", {}, "111111"},
        {"playing, save forbidden", {.saveControl = 1}, "110111"},
        {"playing, save and load forbidden", {.saveControl = 2}, "110011"},
        {"playing, level 3", {.saveControl = 3}, "110000"},
        {"outside play the save item is greyed", {.playState = 0}, "110111"},
        {"title screen", {.playState = 0, .titleMode = 1}, "100111"},
        {"outside play, level 2", {.saveControl = 2, .playState = 0}, "110011"},
        {"outside play, level 3", {.saveControl = 3, .playState = 0}, "110011"},
        {"configuration open", {.overlay = 4}, "100000"},
    };
    for (const BuildCase& c : cases) {
        Apply(c.scene);
        BuildWindowMenu(1);
        EXPECT_EQ(States(), c.states) << c.what;
    }
}

struct UpdateCase {
    const char* what;
    MenuScene scene;
    int kind;
    const char* states;
};

TEST_F(WindowMenu, UpdateEnablesWhatTheKindTheSaveControlAndTheOverlayAllow) {
    const UpdateCase cases[] = {
        {"normal", {}, 0, "111111"},
        {"no SAVECTRL yet", {.saveControlUsed = 0}, 0, "011111"},
        {"flowchart", {}, 1, "110111"},
        {"viewer", {}, 2, "110011"},
        {"system screen", {}, 3, "100000"},
        {"save control 1", {.saveControl = 1}, 0, "110111"},
        {"save control 2", {.saveControl = 2}, 0, "110011"},
        {"save control 3", {.saveControl = 3}, 0, "100000"},
        {"backlog", {.overlay = 2}, 3, "100000"},
        {"window hidden", {.overlay = 1}, 0, "111111"},
        {"save and load screen", {.overlay = 5}, 3, "110000"},
        {"configuration", {.overlay = 4}, 3, "000000"},
        {"title screen", {.titleMode = 1}, 0, "101111"},
        {"save screen on the title", {.overlay = 5, .titleMode = 1}, 3, "100000"},
    };
    for (const UpdateCase& c : cases) {
        Apply({});
        gScreenModeSetting = 0;
        BuildWindowMenu(1);
        Apply(c.scene);
        gQuickButtonHover = 3;
        EXPECT_EQ(UpdateWindowMenuState(c.kind), 0);
        EXPECT_EQ(States(), c.states) << c.what;
        EXPECT_EQ(gSaveDisabled, c.states[2] == '0' ? 1 : 0) << c.what;
        EXPECT_EQ(gQuickButtonHover, 0);
    }
}

TEST_F(WindowMenu, ASystemScreenClosingRestoresTheItems) {
    gWindowScale = 2.0;
    gVarS[PlayState] = 2;
    gVarS[SaveControl] = 0;
    BuildWindowMenu(1);
    UpdateWindowMenuState(3);
    EXPECT_FALSE(IsMenuItemEnabled(MenuLabelEndRecollection));
    EXPECT_FALSE(IsMenuItemEnabled(MenuLabelStandardSize));
    UpdateWindowMenuState(0);
    EXPECT_EQ(States(), "111111");
    EXPECT_TRUE(IsMenuItemEnabled(MenuLabelEndRecollection));
    EXPECT_TRUE(IsMenuItemEnabled(MenuLabelStandardSize));
}

TEST_F(WindowMenu, ItemsNotOnTheBarStayAbsent) {
    BuildWindowMenu(1);
    UpdateWindowMenuState(0);
    EXPECT_FALSE(IsMenuItemPresent(MenuLabelStandardSize));
    EXPECT_FALSE(IsMenuItemPresent(MenuLabelEndRecollection));
    EXPECT_EQ(GetMenuItemLabels().size(), 6u);
}

} // namespace
