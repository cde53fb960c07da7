#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitMenu.h"
#include "kit/KitMenuStrip.h"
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

// States() followed by end recollection and standard size, '-' for an item not on the bar.
std::string AllStates() {
    std::string states = States();
    for (const char* label : {MenuLabelEndRecollection, MenuLabelStandardSize})
        states += !IsMenuItemPresent(label) ? '-' : IsMenuItemEnabled(label) ? '1' : '0';
    return states;
}

class WindowMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        gScreenModeSetting = kWindowMode;
        gWindowScale = 1.0;
        Apply(MenuScene{});
    }
    void TearDown() override {
        RemoveMenuBar();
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

// The full-screen modes take the bar off the window; in a window an emptied bar keeps its
// strip (the credits roll empties it).
TEST_F(WindowMenu, FullScreenRemovesTheBarAndTheWindowGetsTheItemsBack) {
    BuildWindowMenu(1);
    ClearMenu();
    EXPECT_EQ(MenuStripHeight(), kMenuStripHeight);
    gScreenModeSetting = kMaximisedWindowMode;
    BuildWindowMenu(1);
    EXPECT_TRUE(GetMenuItemLabels().empty());
    EXPECT_EQ(MenuStripHeight(), 0);
    gScreenModeSetting = kWindowMode;
    BuildWindowMenu(1);
    EXPECT_EQ(GetMenuItemLabels().size(), 6u);
    EXPECT_EQ(MenuStripHeight(), kMenuStripHeight);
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

// The bar as it is built, the standard-size item on it: end game waits for SAVECTRL; the
// configuration screen or no SAVECTRL grey everything else; while playing the save control
// greys by its level, outside play save is always greyed and load with levels 2 and 3; the
// title screen greys return to title. States: end game, title, save, load, settings, full
// screen, end recollection, standard size.
TEST_F(WindowMenu, BuildGreysByPlayStateAndSaveControl) {
    const BuildCase cases[] = {
        {"playing", {}, "111111-1"},
        {"playing, level 1", {.saveControl = 1}, "110111-1"},
        {"playing, level 2", {.saveControl = 2}, "110011-1"},
        {"playing, level 3", {.saveControl = 3}, "110000-1"},
        {"outside play", {.playState = 0}, "110111-1"},
        {"outside play, level 1", {.saveControl = 1, .playState = 0}, "110111-1"},
        {"outside play, level 2", {.saveControl = 2, .playState = 0}, "110011-1"},
        {"outside play, level 3", {.saveControl = 3, .playState = 0}, "110011-1"},
        {"recollection, level 2", {.saveControl = 2, .playState = 2}, "11001111"},
        {"recollection, level 0", {.playState = 2}, "11011111"},
        {"title screen", {.saveControl = 1, .playState = 0, .titleMode = 1}, "100111-1"},
        {"title screen while playing", {.titleMode = 1}, "101111-1"},
        {"no SAVECTRL yet", {.saveControlUsed = 0}, "000000-0"},
        {"no SAVECTRL yet, recollection", {.saveControlUsed = 0, .playState = 2}, "00000000"},
        {"configuration open", {.overlay = 4}, "100000-0"},
        {"configuration open, recollection", {.playState = 2, .overlay = 4}, "10000000"},
        {"configuration open on the title", {.overlay = 4, .titleMode = 1}, "100000-0"},
        {"backlog open", {.overlay = 2}, "111111-1"},
    };
    for (const BuildCase& c : cases) {
        Apply(c.scene);
        gWindowScale = 1.5;
        BuildWindowMenu(1);
        EXPECT_EQ(AllStates(), c.states) << c.what;
    }
}

struct UpdateCase {
    const char* what;
    MenuScene scene;
    int kind;
    const char* states;
};

// Every item starts enabled; end game goes with the configuration screen or without SAVECTRL;
// the kinds forbid as the save-control levels of their number do (flowchart: save; viewer:
// save and load; system screen: all but end game); any overlay above the hidden window forbids
// all but end game, the save and load screen keeping return to title; the title screen greys
// return to title. The play state plays no part. States as in the build's test, with a
// recollection under way and the standard-size item on the bar.
TEST_F(WindowMenu, UpdateEnablesWhatTheKindTheSaveControlAndTheOverlayAllow) {
    const UpdateCase cases[] = {
        {"normal", {}, kWindowMenuNormal, "11111111"},
        {"normal, level 1", {.saveControl = 1}, kWindowMenuNormal, "11011111"},
        {"normal, level 2", {.saveControl = 2}, kWindowMenuNormal, "11001111"},
        {"normal, level 3", {.saveControl = 3}, kWindowMenuNormal, "10000000"},
        {"flowchart", {}, kWindowMenuFlowchart, "11011111"},
        {"flowchart, level 2", {.saveControl = 2}, kWindowMenuFlowchart, "11001111"},
        {"flowchart, level 3", {.saveControl = 3}, kWindowMenuFlowchart, "10000000"},
        {"viewer", {}, kWindowMenuViewer, "11001111"},
        {"viewer, level 1", {.saveControl = 1}, kWindowMenuViewer, "11001111"},
        {"viewer, level 3", {.saveControl = 3}, kWindowMenuViewer, "10000000"},
        {"viewer outside play", {.saveControl = 2, .playState = 0}, kWindowMenuViewer, "11001111"},
        {"viewer on the title", {.playState = 0, .titleMode = 1}, kWindowMenuViewer, "10001111"},
        {"system screen", {}, kWindowMenuSystemScreen, "10000000"},
        {"system screen, level 1", {.saveControl = 1}, kWindowMenuSystemScreen, "10000000"},
        {"outside play the save item is enabled", {.playState = 0}, kWindowMenuNormal, "11111111"},
        {"no SAVECTRL yet", {.saveControlUsed = 0}, kWindowMenuNormal, "01111111"},
        {"no SAVECTRL yet, viewer", {.saveControlUsed = 0}, kWindowMenuViewer, "01001111"},
        {"window hidden", {.overlay = 1}, kWindowMenuNormal, "11111111"},
        {"window hidden as it is hidden", {.overlay = 1}, kWindowMenuSystemScreen, "10000000"},
        {"backlog", {.overlay = 2}, kWindowMenuSystemScreen, "10000000"},
        {"backlog, normal kind", {.overlay = 2}, kWindowMenuNormal, "10000000"},
        {"review", {.overlay = 3}, kWindowMenuSystemScreen, "10000000"},
        {"configuration", {.overlay = 4}, kWindowMenuSystemScreen, "00000000"},
        {"configuration, normal kind", {.overlay = 4}, kWindowMenuNormal, "00000000"},
        {"save and load screen", {.overlay = 5}, kWindowMenuSystemScreen, "11000000"},
        {"save and load screen, level 3",
         {.saveControl = 3, .overlay = 5},
         kWindowMenuSystemScreen,
         "11000000"},
        {"save and load screen, no SAVECTRL",
         {.saveControlUsed = 0, .overlay = 5},
         kWindowMenuSystemScreen,
         "01000000"},
        {"save and load screen on the title",
         {.overlay = 5, .titleMode = 1},
         kWindowMenuSystemScreen,
         "10000000"},
        {"panic picture", {.overlay = 7}, kWindowMenuNormal, "10000000"},
        {"title screen", {.titleMode = 1}, kWindowMenuNormal, "10111111"},
        {"title screen, level 1",
         {.saveControl = 1, .playState = 0, .titleMode = 1},
         kWindowMenuNormal,
         "10011111"},
    };
    for (const UpdateCase& c : cases) {
        Apply({.playState = kRecollection});
        gScreenModeSetting = kWindowMode;
        gWindowScale = 1.5;
        BuildWindowMenu(1);
        Apply(c.scene);
        gQuickButtonHover = 3;
        EXPECT_EQ(UpdateWindowMenuState(c.kind), 0);
        EXPECT_EQ(AllStates(), c.states) << c.what;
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
