// A copy of the built sample game in a scratch folder as the working folder of an in-process
// run of the headless kit, with its own settings home and lock folder. Every frame the run skips
// is checked against a fresh compose of it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Main.h"
#include "app/Replay.h"
#include "core/ScratchFolder.h"
#include "kit/KitWindow.h"
#include "scene/FrameCheck.h"
#include "support/TestHome.h"

class SampleInProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* folder : {"work", "config/tolv", "frames"})
            fs::create_directories(root_ / folder);
        const fs::path data = fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA";
        ASSERT_TRUE(fs::exists(data / "qv_scr.qvx")) << "the build makes the sample game";
        fs::copy(data, root_ / "work" / "ソルヴェナA", fs::copy_options::recursive);
        previousFolder_ = fs::current_path();
        fs::current_path(root_ / "work");
        // The opening is not what these runs look at: the player chose to see no movies.
        std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini") << "[tolv sample]\nMOVIE_TYPE=1\n";
        SelectKitBackend(KitBackendKind::Headless);
        CheckSkippedFrames(true);
    }
    void TearDown() override {
        CheckSkippedFrames(checked_);
        std::filesystem::current_path(previousFolder_);
    }

    // Plays the sample with the replay's input (paths in it relative to the scratch folder);
    // the run's exit code, -1 when the replay does not parse.
    int PlayReplay(const std::string& replay) {
        std::vector<ReplayAction> actions;
        std::string problem;
        if (!ParseReplay(replay, root_.string(), &actions, &problem)) {
            ADD_FAILURE() << problem;
            return -1;
        }
        StartReplay(std::move(actions));
        return RunProcess();
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    const std::filesystem::path root_ = scratch_.Path();

  private:
    TestHome home_{root_};
    std::filesystem::path previousFolder_;
    bool checked_ = SkippedFramesChecked();
};
