// A data folder made in the test (settings home, script archive of a few tiny scripts) with the
// headless kit as the platform: what the start-up and the input need around them. Globals the
// game definition would fill are set to a small game and put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Replay.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScratchFolder.h"
#include "core/ScriptImage.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/TextFonts.h"

class StartUpFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        saved_.screen = gScreenSize;
        saved_.vendor = gRegistryVendor;
        saved_.section = gRegistrySection;
        saved_.fontSize = gFontSize;
        gScreenSize = {640, 480};
        SetScreenResolution(640, 480, 32, 60);
        gRegistryVendor = "tolv-test";
        gRegistrySection = "start-up";
        // A small message font keeps the glyph atlas quick to build.
        gFontSize = 8;
        gFontName.clear();
        gGameConfig[kCfgDefaultFontFace] = 1;
        gQuitRequested = 0;
        gScreenModeSetting = kWindowMode;
    }
    void TearDown() override {
        // The start-up opened the fonts, which a run's end closes.
        CloseFonts();
        ShutdownKit();
        SetDoubleStartAllowed(1);
        ResetArchives();
        gScreenSize = saved_.screen;
        gRegistryVendor = saved_.vendor;
        gRegistrySection = saved_.section;
        gFontSize = saved_.fontSize;
        gFontName.clear();
        gGameConfig[kCfgDefaultFontFace] = 0;
        gQuitRequested = 0;
        // Window mode's game area: a test may have entered another mode.
        gScreenModeSetting = kWindowMode;
        gDisplayMode = gScreenSize;
        gScreenOrigin = {0, 0};
        gLetterboxFlags = 0;
        gGameMode = kScriptEndedMode;
    }

    // A compiled script that does nothing, tagged with its name as its first string.
    static std::vector<uint8_t> TinyScript(const std::string& name) {
        CompiledScript image;
        image.code = {0, 0, 1, 0xC8, 0};
        image.strings = {name};
        image.sourceLineCount = 1;
        std::vector<uint8_t> bytes;
        std::string problem;
        EXPECT_TRUE(WriteScriptImage(image, &bytes, &problem)) << problem;
        return bytes;
    }

    void WriteScriptArchive(const std::vector<std::string>& names) {
        std::vector<ArchiveSourceEntry> entries;
        for (const std::string& name : names)
            entries.push_back({name, TinyScript(name)});
        std::string problem;
        ASSERT_TRUE(WriteArchiveFile(folder_.Path("qv_scr.qvx"), ArchiveFamily::kScripts, entries, &problem))
            << problem;
    }

    // Input for the kit's pumps, as a replay gives it (pump 0 is the first of the run).
    static void PlayInput(const std::string& replay) {
        std::vector<ReplayAction> actions;
        std::string problem;
        ASSERT_TRUE(ParseReplay(replay, "/", &actions, &problem)) << problem;
        StartReplay(std::move(actions));
    }

    // The data folder and the home: the start-up takes the kit's own instance lock, and tests
    // running side by side each keep theirs in their own runtime folder.
    ScratchFolder folder_;

  private:
    struct Saved {
        ScreenSize screen{};
        std::string vendor;
        std::string section;
        int fontSize = 0;
    } saved_;
};
