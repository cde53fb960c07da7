// A running headless kit with its virtual audio device, a fresh data folder for the voice,
// effect and music archives, and the sound state reset as at start-up with full volumes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Gamemain.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitArchiveFixture.h"
#include "kit/KitHeadless.h"
#include "kit/KitSound.h"
#include "kit/KitWindow.h"
#include "scene/Sound.h"
#include "scene/SoundInternal.h"
#include "scene/SoundStream.h"
#include "support/SoundFixtures.h"

// Called both before and after each test so the sound globals shared across tests start empty and
// are left empty; it does not touch gMixerChannelOf, so tests that change that mapping must put it
// back themselves.
inline void ClearSoundSettings() {
    ResetScriptVariables();
    ResetModes();
    std::fill(std::begin(gSystemLayout), std::end(gSystemLayout), 0);
    for (std::string& prefix : gVoicePrefixes)
        prefix.clear();
    std::fill(std::begin(gVoicePrefixVolume), std::end(gVoicePrefixVolume), 0);
    for (std::string& name : gVoiceFilterNames)
        name.clear();
    std::fill(std::begin(gVoiceFilterX), std::end(gVoiceFilterX), 0);
    // Each archive index loses its voice and effect folder and its voice-presence flag.
    for (int i = 0; i < kKitArchiveCount; ++i) {
        gVoiceFolders[i] = gSeFolders[i] = "";
        gVoiceArchivePresent[i] = 0;
    }
    gSeVolumeSwap = 0;
    gBgmFromBgmArchive = 0;
    gLoopSeName.clear();
    gLoopVoiceName.clear();
}

class SoundScene : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearSoundSettings();
        // Default volumes go into gGameConfig before the kit and sound state are reset; the tests
        // then find the five classic volumes at 255 and the 32 voice volumes at 256.
        std::fill(gGameConfig + kCfgDefaultClassicVolumes, gGameConfig + kCfgDefaultClassicVolumes + 5, 255);
        std::fill(gGameConfig + kCfgDefaultVoiceVolumes, gGameConfig + kCfgDefaultVoiceVolumes + 32, 256);
        SelectKitBackend(KitBackendKind::Headless);
        ASSERT_EQ(InitializeKit(), 0);
        // Script messages are collected in `messages`, so tests can check which missing names were
        // reported.
        SetScriptMessageSink([this](int, const std::string& text) { messages.push_back(text); });
        ResetSoundState();
        ASSERT_EQ(gDirectSoundReady, 1);
        // One update runs before any test code, so gSoundActive already reads 1 when the test
        // starts.
        UpdateSound();
        ASSERT_EQ(gSoundActive, 1);
    }
    void TearDown() override {
        StopWadyStream();
        SetScriptMessageSink({});
        ShutdownKit();
        ClearSoundSettings();
        // A single fill zeroes everything from the classic defaults through the end of the 32
        // voice defaults.
        std::fill(gGameConfig + kCfgDefaultClassicVolumes, gGameConfig + kCfgDefaultVoiceVolumes + 32, 0);
    }

    // Kit-format archive `file` (such as "qv_cv4.qvx") holding the named Ogg sounds.
    void VoiceArchive(int index, const std::string& file, const std::vector<KitArchiveSourceFile>& sounds) {
        data.WriteArchive(file, sounds);
        gVoiceArchivePresent[index] = 1;
        // The folder is the file name without its four-character extension plus a backslash:
        // "qv_cv4.qvx" becomes "qv_cv4\"; unlike effects, voice archives also need their presence
        // flag set.
        gVoiceFolders[index] = file.substr(0, file.size() - 4) + "\\";
    }
    void SeArchive(int index, const std::string& file, const std::vector<KitArchiveSourceFile>& sounds) {
        data.WriteArchive(file, sounds);
        gSeFolders[index] = file.substr(0, file.size() - 4) + "\\";
    }
    static void Updates(int count) {
        // A count of 0 or less runs no update.
        for (int i = 0; i < count; ++i)
            UpdateSound();
    }

    TempDataFolder data;
    std::vector<std::string> messages;
};
