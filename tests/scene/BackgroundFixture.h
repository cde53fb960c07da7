// A headless kit with a small game screen, a data folder of test pictures, and the background
// layer and the compositor's state put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/Gamemain.h"
#include "app/RunState.h"
#include "core/AppServices.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitHeadless.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "scene/BackgroundPictures.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphBackgroundInternal.h"
#include "scene/GraphCache.h"
#include "scene/GraphTransition.h"
#include "scene/Makescr.h"
#include "scene/Movie.h"
#include "support/TestHome.h"

inline void ResetSceneGlobals() {
    ResetRunState();
    gGameMode = kAdventureMode;
    gScreenModeSetting = kWindowMode;
}

inline void ResetBackgroundLayer() {
    ClearBackgroundComposite();
    ClearOverlayPicture();
    StartMovieBackground("");
    FindOrLoadBackgroundPart("");
    DeleteSoftImageHandle(gBgColourSoft);
    gBgColourSoft = -1;
    DeleteGraphHandle(gBgGraph);
    gBgGraph = -1;
    gBgSoft = -1;
    gBgName.clear();
    gBgPartCount = 0;
    gBgDefs.Clear();
    LoadCachedPicture("", nullptr, nullptr);
}

class SceneTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    void SetUp() override {
        gRegistryVendor = "TolvTest";
        gRegistrySection = "Scene";
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {kWidth, kHeight};
        gDisplayMode = gScreenSize;
        ASSERT_EQ(SetScreenResolution(kWidth, kHeight, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        ResetSceneGlobals();
        ResetBackgroundLayer();
        RecreateAllGraphs(0);
        gFrameStartTime = GetMilliseconds(0);
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(text); });
    }
    void TearDown() override {
        SetScriptMessageSink(nullptr);
        ResetBackgroundLayer();
        ResetSceneGlobals();
        ShutdownKit();
        gScreenSize = {640, 480};
        gDisplayMode = gScreenSize;
    }

    // The pictures of this test in the engine's picture archive.
    void OpenPictures(const std::vector<ArchiveSourceEntry>& pictures) {
        std::string problem;
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, {}, &problem));
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures, pictures, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
        // The start's own lines (these folders hold no music archive) are not the scene's.
        messages_.clear();
    }

    // The back buffer as B, G, R, A bytes.
    static const uint8_t* Frame(int* width, int* height) { return GetBackBufferPixels(width, height); }
    static std::array<int, 3> Rgb(int x, int y) {
        int w = 0, h = 0;
        const uint8_t* p = Frame(&w, &h) + (static_cast<size_t>(y) * w + x) * 4;
        return {p[2], p[1], p[0]};
    }
    bool Reported(const std::string& text) const {
        for (const std::string& message : messages_)
            if (message == text) return true;
        return false;
    }

    TempDataFolder data_;
    // Screen-mode switches store their setting; it goes into this test's folder.
    TestHome home_{data_.Path()};
    std::vector<std::string> messages_;
};
