/*
 * Tests how the screen-mode code picks a full-screen display mode, sizes the borderless
 * full-screen window, and switches between the window, the full screen and the full-screen window
 * on a headless kit. The pure choosers are checked against tables of cases. The ScreenModes
 * fixture sets the globals for an 800 x 600 game on a 1920 x 1080 headless desktop and puts them
 * back in TearDown, so each test starts alike. A switch is judged by the origin, letterbox flags,
 * scales, back buffer, menu items and the stored CFG_SCR, and Observe gathers all of these so a
 * failed switch can be compared as a whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Input.h"
#include "app/ScreenMode.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/ScratchFolder.h"
#include "kit/KitBackend.h"
#include "kit/KitHeadless.h"
#include "kit/KitMenu.h"
#include "kit/KitWindow.h"
#include "scene/Debug.h"
#include "scene/WindowMenu.h"
#include "support/OddFiles.h"
#include "support/SettingsFileWrites.h"

namespace {

// Every size gets the same bit depth, in the order given; order matters because one case takes the
// last matching mode in the list.
std::vector<DisplayMode> Modes(std::initializer_list<std::pair<int, int>> sizes, int bits = 32) {
    std::vector<DisplayMode> modes;
    for (auto [w, h] : sizes)
        modes.push_back({w, h, bits});
    return modes;
}

// forced is {} when no display mode is forced; a chosen size of {0, 0} means no mode is found.
struct ChooserCase {
    const char* what;
    ScreenSize game;
    ScreenSize forced;
    ScreenSize desktop;
    std::vector<DisplayMode> modes;
    ScreenSize chosen;
};

TEST(ScreenModeChooser, PicksTheFullScreenModeFromTheListAndTheDesktop) {
    const ScreenSize hd = {1920, 1080};
    std::vector<DisplayMode> mixed = Modes({{1280, 720}}, 16);
    mixed.push_back({1280, 720, 32});
    // A few traced cases: 1280 x 720 with no exact mode takes 1366 x 768, the smallest that holds
    // it. Given only 2560 x 1440 and 1024 x 768 it takes none, because the first is twice the
    // width and the second is too short. 640 x 480 takes 853 x 480, which is 480 * 16 / 9 = 853.3
    // cut down. 1000 x 400 takes 1000 x 563, which is 1000 * 9 / 16 = 562.5 rounded up.
    const ChooserCase cases[] = {
        {"exact 32-bit mode",
         {1280, 720},
         {},
         hd,
         Modes({{1920, 1080}, {1280, 720}, {1600, 900}}),
         {1280, 720}},
        {"exact 32-bit mode before a 16-bit one", {1280, 720}, {}, hd, mixed, {1280, 720}},
        {"exact 16-bit mode", {1280, 720}, {}, hd, Modes({{1280, 720}}, 16), {1280, 720}},
        {"the smallest mode that holds it",
         {1280, 720},
         {},
         hd,
         Modes({{2560, 1440}, {1920, 1080}, {1600, 900}, {1366, 768}}),
         {1366, 768}},
        {"nothing below twice the size", {1280, 720}, {}, hd, Modes({{2560, 1440}, {1024, 768}}), {0, 0}},
        {"a 4:3 game targets 16:9",
         {640, 480},
         {},
         hd,
         Modes({{640, 480}, {853, 480}, {1280, 720}}),
         {853, 480}},
        {"a 4:3 game without its wide mode",
         {640, 480},
         {},
         hd,
         Modes({{640, 480}, {1024, 768}, {1280, 720}, {800, 600}}),
         {1024, 768}},
        {"a game wider than 16:9 grows in height", {1000, 400}, {}, hd, Modes({{1000, 563}}), {1000, 563}},
        {"800 x 600 needs no list", {800, 600}, {}, hd, {}, {800, 600}},
        {"a forced mode needs no list", {1280, 720}, {1024, 768}, hd, {}, {1024, 768}},
        {"1024 x 768 on full HD takes the last wide mode of its height",
         {1024, 768},
         {},
         hd,
         Modes({{1024, 768}, {1366, 768}, {1280, 768}, {1360, 768}}),
         {1360, 768}},
        {"1024 x 768 on another desktop", {1024, 768}, {}, {1680, 1050}, Modes({{1366, 768}}), {1366, 768}},
    };
    for (const ChooserCase& c : cases) {
        int listed = 0;
        // The list is handed over as a callback, and the call count lets the test check that the
        // list is read only when the choice needs it.
        const ScreenSize chosen = ChooseFullScreenMode(c.game, c.forced, c.desktop, [&] {
            ++listed;
            return c.modes;
        });
        EXPECT_EQ(chosen.width, c.chosen.width) << c.what;
        EXPECT_EQ(chosen.height, c.chosen.height) << c.what;
        // The list is read exactly once, unless a mode is forced or the game is 800 x 600, which
        // takes its own size.
        const bool needsList = c.forced.width == 0 && !(c.game.width == 800 && c.game.height == 600);
        EXPECT_EQ(listed, needsList ? 1 : 0) << c.what;
    }
}

TEST(ScreenModeChooser, TheFullScreenWindowWidensToTheDesktopShape) {
    struct Case {
        ScreenSize game, desktop, size;
        ScreenPoint origin;
    } cases[] = {
        {{800, 600}, {1920, 1080}, {1067, 600}, {133, 0}},
        {{1280, 720}, {1920, 1080}, {1280, 720}, {0, 0}},
        {{1280, 720}, {1280, 1024}, {1280, 1024}, {0, 152}},
        {{1280, 800}, {1920, 1080}, {1422, 800}, {71, 0}},
        // 1.333 against 1.35: less than 0.05 apart, no bars.
        {{640, 480}, {1350, 1000}, {640, 480}, {0, 0}},
    };
    // The game widens or grows in height to the desktop's shape and is centred in it. 800 x 600 on
    // 16:9 gives a width of 600 * 16 / 9 = 1066.7, so 1067, and an origin of (1067 - 800) / 2 =
    // 133. 1280 x 720 on 1280 x 1024 gives an origin of (1024 - 720) / 2 = 152 down. 1280 x 800
    // gives 1422 wide with an origin of 71.
    for (const Case& c : cases) {
        const DisplayArea area = FullScreenWindowArea(c.game, c.desktop);
        EXPECT_EQ(area.size.width, c.size.width) << c.game.width << "x" << c.game.height;
        EXPECT_EQ(area.size.height, c.size.height) << c.game.width << "x" << c.game.height;
        EXPECT_EQ(area.origin.x, c.origin.x) << c.game.width << "x" << c.game.height;
        EXPECT_EQ(area.origin.y, c.origin.y) << c.game.width << "x" << c.game.height;
    }
}

TEST(ScreenModeChooser, FontSizesAt96Dpi) {
    // These sizes come back unchanged.
    EXPECT_EQ(ScaleFontSizeForDpi(24), 24);
    EXPECT_EQ(ScaleFontSizeForDpi(13), 13);
}

// A headless kit with an 800 x 600 game in a window, on a full-HD desktop.
class ScreenModes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The vendor and section pick the settings file and section that CFG_SCR is read from and
        // written to; later tests find it at config/tolv/TolvTest.ini, in the [ScreenModes]
        // section.
        gRegistryVendor = "TolvTest";
        gRegistrySection = "ScreenModes";
        gScreenSize = {800, 600};
        gDisplayMode = gScreenSize;
        gScreenOrigin = {0, 0};
        gLetterboxFlags = 0;
        gScreenModeSetting = kWindowMode;
        gWindowScale = 1.0;
        gFullScreenSize = {0, 0};
        gSaveControlUsed = 1;
        SelectKitBackend(KitBackendKind::Headless);
        SetWindowScale(1.0, -1.0);
        ChangeWindowMode(1);
        // The back buffer is sized before the kit starts, and the desktop size is set once the kit
        // is running.
        ASSERT_EQ(SetScreenResolution(800, 600, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        HeadlessSetDesktopSize(1920, 1080, 1040);
        BuildWindowMenu(1);
    }
    void TearDown() override {
        // TearDown leaves a 640 x 480 window at scale 1 with no letterbox and no stored mode in
        // force, whatever mode the test ended in.
        ShutdownKit();
        ClearMenu();
        SetWindowStyle(0);
        ChangeWindowMode(1);
        SetWindowScale(1.0, -1.0);
        gScreenModeSetting = kWindowMode;
        gScreenSize = {640, 480};
        gDisplayMode = gScreenSize;
        gScreenOrigin = {0, 0};
        gLetterboxFlags = 0;
        gFullScreenSize = {0, 0};
        gWindowScale = 1.0;
        gSaveControlUsed = 0;
        gStandardSizeItemShown = 0;
    }

    static ScreenSize BackBuffer() {
        ScreenSize size;
        GetScreenResolution(&size.width, &size.height);
        return size;
    }

    // The tests' settings file lives under this folder.
    ScratchFolder folder_;
};

TEST_F(ScreenModes, TheFullScreenWindowLetterboxesAndTheWindowComesBack) {
    // 800 x 600 on 1920 x 1080 gives a 1067 x 600 buffer. The origin of 133 leaves side bars
    // (letterbox flag 1), and the scale of 1920 / 1067 fills the desktop's width. The menu is
    // emptied.
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    EXPECT_EQ(gScreenModeSetting, kMaximisedWindowMode);
    EXPECT_EQ(BackBuffer().width, 1067);
    EXPECT_EQ(BackBuffer().height, 600);
    EXPECT_EQ(gScreenOrigin.x, 133);
    EXPECT_EQ(gScreenOrigin.y, 0);
    EXPECT_EQ(gLetterboxFlags, 1);
    EXPECT_DOUBLE_EQ(gWindowScale, 1920.0 / 1067);
    EXPECT_DOUBLE_EQ(GetWindowScale(), 1920.0 / 1067);
    EXPECT_EQ(IsWindowMode(), 1) << "a borderless window, not a display-mode change";
    EXPECT_TRUE(GetMenuItemLabels().empty());
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), -1) << "a switch stores nothing";

    ASSERT_EQ(SetScreenMode(kWindowMode), 0);
    EXPECT_EQ(BackBuffer().width, 800);
    EXPECT_EQ(BackBuffer().height, 600);
    EXPECT_EQ(gScreenOrigin.x, 0);
    EXPECT_EQ(gLetterboxFlags, 0);
    EXPECT_DOUBLE_EQ(gWindowScale, 1.0);
    EXPECT_EQ(GetMenuItemLabels().size(), 6u);
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), -1);
}

TEST_F(ScreenModes, TheFullScreenTakesAListedModeAndCentresTheGame) {
    // The headless display lists 640 x 480, 800 x 600, 1024 x 768, 1280 x 720, 1366 x 768 and
    // 1920 x 1080; 800 x 600 takes its own size, so a 640 x 480 game shows the chooser.
    gScreenSize = {640, 480};
    SetScreenResolution(640, 480, 32, 60);
    // The chooser gives 1024 x 768, so the origin is (1024 - 640) / 2 = 192 by (768 - 480) / 2 =
    // 144, and flags 3 mean bars on both axes.
    ASSERT_EQ(SetScreenMode(kFullScreenMode), 0);
    EXPECT_EQ(IsWindowMode(), 0);
    EXPECT_EQ(BackBuffer().width, 1024);
    EXPECT_EQ(BackBuffer().height, 768);
    EXPECT_EQ(gDisplayMode.width, 1024);
    EXPECT_EQ(gScreenOrigin.x, 192);
    EXPECT_EQ(gScreenOrigin.y, 144);
    EXPECT_EQ(gLetterboxFlags, 3);
    EXPECT_TRUE(GetMenuItemLabels().empty());

    // From the full screen straight to the full-screen window, then back to a window.
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    EXPECT_EQ(IsWindowMode(), 1);
    // The full-screen window widens 640 x 480 to 853 x 480, with an origin of (853 - 640) / 2 =
    // 106 and no top offset.
    EXPECT_EQ(BackBuffer().width, 853);
    EXPECT_EQ(gScreenOrigin.x, 106);
    EXPECT_EQ(gScreenOrigin.y, 0);
    ASSERT_EQ(SetScreenMode(kFullScreenMode), 0);
    // Coming back from the full-screen window, the full screen resets the kit's scale to 1.
    EXPECT_DOUBLE_EQ(GetWindowScale(), 1.0);
    EXPECT_EQ(BackBuffer().width, 1024);
    ASSERT_EQ(SetScreenMode(kWindowMode), 0);
    EXPECT_EQ(IsWindowMode(), 1);
    EXPECT_EQ(BackBuffer().width, 640);
    EXPECT_EQ(gScreenOrigin.x, 0);
    EXPECT_EQ(gScreenOrigin.y, 0);
}

TEST_F(ScreenModes, TheModeInForceIsLeftAlone) {
    // A stored value the switch does not itself make stays as it is. Mode 3 is refused with 1, and
    // the setting keeps its mode.
    WriteGameSetting("CFG_SCR", 7);
    EXPECT_EQ(SetScreenMode(kWindowMode), 0);
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), 7);
    EXPECT_EQ(SetScreenMode(static_cast<ScreenMode>(3)), 1);
    EXPECT_EQ(gScreenModeSetting, kWindowMode);
}

// The player's own settings file through a mode change and back: only CFG_SCR's line changes.
TEST_F(ScreenModes, TheSettingsFileKeepsThePlayersLinesThroughAModeChange) {
    std::filesystem::create_directories(folder_.Path("config/tolv"));
    const std::string file = folder_.Path("config/tolv/TolvTest.ini");
    const auto settings = [](const char* mode) {
        // The file has CRLF line ends, comments, blank lines and a second section. Choosing a mode
        // must rewrite only the value after "CFG_SCR=" (2 for the full-screen window, 0 for the
        // window) and keep every other byte.
        return std::string("; my settings\r\n\r\n[ScreenModes]\r\nNAME1=Bob\r\n# the screen\r\nCFG_SCR=") +
               mode + "\r\nFONT_ADJ=2\r\n\r\n[tolv other]\r\nZED=1\r\n";
    };
    std::ofstream(file, std::ios::binary) << settings("0");
    ForgetSettingsFiles();
    ASSERT_EQ(ChooseScreenMode(kMaximisedWindowMode), 0);
    EXPECT_EQ(ReadText(file), settings("2"));
    ASSERT_EQ(ChooseScreenMode(kWindowMode), 0);
    EXPECT_EQ(ReadText(file), settings("0"));
}

// The player's choice stores the mode once it is in force, once; a switch alone stores nothing;
// a refused full screen stores the window it leaves, once.
TEST_F(ScreenModes, TheModeIsStoredOncePerChoice) {
    // Counts the writes to the settings file, so a repeated choice that writes again would show.
    SettingsFileWrites writes(folder_.Path("config/tolv/TolvTest.ini"));
    const struct {
        const char* what;
        ScreenMode mode;
        bool chosen;
        int writes;
        int stored;
    } steps[] = {
        {"a switch", kMaximisedWindowMode, false, 0, -1},
        {"the window chosen", kWindowMode, true, 1, 0},
        {"the full-screen window chosen", kMaximisedWindowMode, true, 2, 2},
        {"the same chosen again", kMaximisedWindowMode, true, 2, 2},
        {"the full screen chosen", kFullScreenMode, true, 3, 1},
        {"a switch back", kWindowMode, false, 3, 1},
    };
    // The stored values give the window as 0, the full screen as 1 and the full-screen window as
    // 2. A choice of the mode already stored makes no new write, and a bare switch never writes.
    for (const auto& step : steps) {
        EXPECT_EQ(step.chosen ? ChooseScreenMode(step.mode) : SetScreenMode(step.mode), 0) << step.what;
        EXPECT_EQ(writes.Count(), step.writes) << step.what;
        EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), step.stored) << step.what;
    }
    // A forced 9000 x 600 mode cannot be taken, so the choice falls back to the window and stores
    // 0, which is the fourth write.
    gFullScreenSize = {9000, 600};
    EXPECT_EQ(ChooseScreenMode(kFullScreenMode), 1);
    EXPECT_EQ(writes.Count(), 4) << "the refusal";
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), 0);
}

// A snapshot of everything a switch touches.
struct Observed {
    ScreenMode setting;
    int originX, originY, displayW, displayH, letterbox, windowed, bufferW, bufferH, cfg;
    double windowScale, kitScale;
    size_t menuItems;
    // The defaulted comparison checks every field, so any value a failed switch leaves changed
    // makes the snapshots differ.
    bool operator==(const Observed&) const = default;
};

Observed Observe() {
    Observed o{};
    o.setting = gScreenModeSetting;
    o.originX = gScreenOrigin.x;
    o.originY = gScreenOrigin.y;
    o.displayW = gDisplayMode.width;
    o.displayH = gDisplayMode.height;
    o.letterbox = gLetterboxFlags;
    o.windowed = IsWindowMode();
    GetScreenResolution(&o.bufferW, &o.bufferH);
    // cfg is -1 when no mode is stored.
    o.cfg = ReadGameSetting("CFG_SCR", -1);
    o.windowScale = gWindowScale;
    o.kitScale = GetWindowScale();
    o.menuItems = GetMenuItemLabels().size();
    return o;
}

TEST_F(ScreenModes, AFailedFullScreenWindowPutsEverythingBack) {
    // A desktop so wide that the full-screen window's area cannot be made, tried from the full
    // screen: the full screen stays as it was.
    ASSERT_EQ(SetScreenMode(kFullScreenMode), 0);
    // A 20000-wide desktop makes the full-screen window's area impossible, and the refusal (return
    // 1) must leave the full screen exactly as it was.
    HeadlessSetDesktopSize(20000, 1000, 960);
    const Observed before = Observe();
    EXPECT_EQ(SetScreenMode(kMaximisedWindowMode), 1);
    EXPECT_EQ(Observe(), before);
}

// A full screen the display refuses leaves a window, and the stored mode says so: the next
// start does not try the full screen again.
TEST_F(ScreenModes, ARefusedFullScreenLeavesAWindowAndStoresIt) {
    // The expected state is the fixture's window. Its cfg is 0 because a refused full screen
    // stores the window it leaves.
    Observed window = Observe();
    window.cfg = 0;
    struct Case {
        const char* what;
        ScreenMode from;
        ScreenSize game;
        ScreenSize forced;
    };
    const Case cases[] = {
        // A forced display mode the back buffer cannot take.
        {"a refused mode, from a window", kWindowMode, {800, 600}, {9000, 600}},
        {"a refused mode, from the full-screen window", kMaximisedWindowMode, {800, 600}, {9000, 600}},
        // 1920 x 1200 widens to 2133 x 1200, larger than every listed mode.
        {"no mode holds the game, from a window", kWindowMode, {1920, 1200}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case sets its own game size, so the expected buffer and display size follow the
        // game rather than the fixture's 800 x 600.
        gScreenSize = c.game;
        ASSERT_EQ(SetScreenResolution(c.game.width, c.game.height, 32, 60), 0) << c.what;
        gDisplayMode = c.game;
        ASSERT_EQ(SetScreenMode(c.from), 0) << c.what;
        // As at a start with the full screen stored.
        WriteGameSetting("CFG_SCR", 1);
        gFullScreenSize = c.forced;
        Observed expected = window;
        expected.bufferW = expected.displayW = c.game.width;
        expected.bufferH = expected.displayH = c.game.height;
        EXPECT_EQ(SetScreenMode(kFullScreenMode), 1) << c.what;
        EXPECT_EQ(Observe(), expected) << c.what;
        EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), 0) << c.what;
        // The forced size is cleared again, so it does not carry over into the next case's switch.
        gFullScreenSize = {0, 0};
    }
}

TEST_F(ScreenModes, APlayerResizeOfTheFullScreenWindowIsAWholeSwitchToTheWindow) {
    // In the full-screen window the kit's window style is 2; a framed window's style is 0.
    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    EXPECT_EQ(GetKitWindowState().style, 2);
    // A resize by the player is fed in through the headless kit and then carried through the
    // window messages and input polling. Afterwards every part of the full-screen window must be
    // undone: the setting, the origin, the back buffer, the stored mode, the frame and the menu.
    HeadlessResizeWindow(1000, 700);
    ProcessWindowMessages();
    PollInput();
    EXPECT_EQ(gScreenModeSetting, kWindowMode);
    EXPECT_EQ(gScreenOrigin.x, 0);
    EXPECT_EQ(BackBuffer().width, 800);
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), 0);
    EXPECT_EQ(GetKitWindowState().style, 0) << "framed again";
    EXPECT_TRUE(IsMenuItemPresent(MenuLabelSave)) << "the window menu is back";
}

} // namespace
