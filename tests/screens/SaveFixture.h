// A save folder in a scratch home, a headless kit and a small game definition for the save
// unit's tests: 8 x 6 thumbnails, 2 x 5 slots per page, quick saves on page 2, auto-saves on 3.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Gamemain.h"
#include "app/RunState.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/ScratchFolder.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "kit/format/Serializer.h"
#include "scene/WindowMenu.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "support/FileCallFaults.h"

constexpr int kTestThumbWidth = 8;
constexpr int kTestThumbHeight = 6;

// Saves of a play-through go to `folder`, laid out as the header says.
inline void UseTestSaves(const std::string folder) {
    ResetSaveState();
    std::filesystem::create_directories(folder);
    OpenSaveFolder(folder);
    gGameConfig[kCfgThumbnailWidth] = kTestThumbWidth;
    gGameConfig[kCfgThumbnailHeight] = kTestThumbHeight;
    gGameConfig[kCfgSlotColumns] = 2;
    gGameConfig[kCfgSlotRows] = 5;
    gGameConfig[kCfgSavePageCount] = 3;
    gGameConfig[kCfgQuickSavePage] = 2;
    gGameConfig[kCfgAutoSavePage] = 3;
    gVarS[PlayState] = kPlaying;
}

class SaveTest : public ::testing::Test {
  protected:
    static constexpr int kThumbWidth = kTestThumbWidth;
    static constexpr int kThumbHeight = kTestThumbHeight;
    static constexpr int kThumbBytes = kThumbWidth * kThumbHeight * 4;
    static constexpr int kSlotFileSize = kSlotFixedSize + kThumbBytes;

    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {64, 48};
        ASSERT_EQ(SetScreenResolution(64, 48, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        ResetRunState();
        gRegistryVendor = "TolvTest";
        gRegistrySection = "Saves";
        UseTestSaves(folder_.Path("save"));
        gGameMode = kAdventureMode;
        gJustLoaded = 0;
        // A test that left a mode without saves (the viewer's) must not keep the next from saving.
        gSaveDisabled = 0;
    }
    void TearDown() override {
        SetFileCallHook({});
        ResetScene();
        ResetRunState();
        ShutdownKit();
        gScreenSize = {640, 480};
    }

    std::vector<uint8_t> ReadSave(const std::string& name) const { return folder_.Read("save/" + name); }
    void WriteSave(const std::string& name, const std::vector<uint8_t>& bytes) const {
        folder_.Write("save/" + name, bytes);
    }
    bool Exists(const std::string& name) const {
        return std::filesystem::exists(folder_.Path("save/" + name));
    }

    // The slot file parsed, with its V[0] (tests mark each save by it).
    static bool ParseSlot(const std::vector<uint8_t>& bytes, SlotSave* save) {
        if (bytes.size() != size_t(kSlotFileSize)) return false;
        ByteReader reader(bytes);
        Serializer in(reader);
        return SerializeSlotSave(in, *save, kThumbBytes);
    }

    ScratchFolder folder_;
};
