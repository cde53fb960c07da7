// The screen mode's stored number: each mode has its own, and a number outside them names none.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Global.h"
#include "core/Init.h"
#include "core/ScratchFolder.h"
#include "core/ScreenModeSetting.h"

namespace {

// Each mode's stored number reads back as that mode; read starts as another mode, so a success
// that left it unwritten would fail.
TEST(ScreenModeSetting, EachModeHasItsNumberAndANumberOutsideThemIsRefused) {
    for (const ScreenMode mode : {kWindowMode, kFullScreenMode, kMaximisedWindowMode}) {
        ScreenMode read = mode == kWindowMode ? kFullScreenMode : kWindowMode;
        EXPECT_TRUE(ScreenModeFromNumber(ScreenModeNumber(mode), &read));
        EXPECT_EQ(read, mode);
    }
    // Numbers outside the three modes, both int extremes among them, are refused and leave the
    // output as it was.
    for (const int number : {-1, 3, 7, INT_MIN, INT_MAX}) {
        ScreenMode read = kMaximisedWindowMode;
        EXPECT_FALSE(ScreenModeFromNumber(number, &read)) << number;
        EXPECT_EQ(read, kMaximisedWindowMode) << number;
    }
}

// The file's number is kept within the modes; a game definition whose default names no mode
// starts in the window.
TEST(ScreenModeSetting, TheStoredModeIsReadWithinTheModes) {
    ScratchFolder folder;
    // These are globals that pick the settings file and section and the definition's default, so
    // they are saved here and put back at the end.
    const std::string savedVendor = gRegistryVendor, savedSection = gRegistrySection;
    const int savedDefault = gGameConfig[kCfgDefaultScreenMode];
    gRegistryVendor = "Maker";
    gRegistrySection = "Title";
    // With no stored line the definition's default is used, and 9 and -3 give the window. A stored
    // 7, above the modes, reads as the maximised window, and -2, below them, as the window.
    const struct {
        int definitionDefault;
        const char* stored; // nullptr: no line
        ScreenMode read;
    } cases[] = {
        {2, nullptr, kMaximisedWindowMode}, {9, nullptr, kWindowMode},      {-3, nullptr, kWindowMode},
        {0, "1", kFullScreenMode},          {0, "7", kMaximisedWindowMode}, {1, "-2", kWindowMode},
    };
    std::filesystem::create_directories(folder.Path("config/tolv"));
    for (const auto& c : cases) {
        if (c.stored != nullptr)
            std::ofstream(folder.Path("config/tolv/Maker.ini")) << "[Title]\nCFG_SCR=" << c.stored << "\n";
        // Without this the settings read for the previous case would be used instead of the file
        // just written.
        ForgetSettingsFiles();
        gGameConfig[kCfgDefaultScreenMode] = c.definitionDefault;
        EXPECT_EQ(ReadScreenModeSetting(), c.read)
            << c.definitionDefault << " " << (c.stored ? c.stored : "-");
        // Removed after each case, so a case with no stored line finds no file.
        std::filesystem::remove(folder.Path("config/tolv/Maker.ini"));
    }
    gGameConfig[kCfgDefaultScreenMode] = savedDefault;
    gRegistryVendor = savedVendor;
    gRegistrySection = savedSection;
}

} // namespace
