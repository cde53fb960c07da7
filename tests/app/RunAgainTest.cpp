// The sample game run again in the same process, as the soak and the tests do: each run starts
// as the first did, whatever the run before chose or met.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/Global.h"
#include "kit/KitFont.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every file below `folder`, by its path from there.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

class SampleRunAgain : public SampleInProcess {
  protected:
    // A run that plays to its 50th pump, where it writes the variables, and is then closed.
    void ExpectARunThatPlays(const char* after) {
        const fs::path dump = root_ / "frames" / "played.txt";
        fs::remove(dump);
        EXPECT_EQ(PlayReplay("50 variables " + dump.string() + "\n60 quit\n"), 0) << after;
        EXPECT_TRUE(fs::exists(dump)) << after << ": the run ended before its main loop";
    }
};

TEST_F(SampleRunAgain, ARunAfterTheExitQuestionOrAFailedStartPlays) {
    // The menu bar's first cell asks the exit question; its yes button ends the game.
    const std::string exit = "40 keydown 17\n41 keyup 17\n60 move 50 5\n65 move 50 10\n"
                             "70 press left 50 10\n71 release left 50 10\n"
                             "100 press left 500 420\n101 release left 500 420\n300 quit\n";
    ASSERT_EQ(PlayReplay(exit), 0);
    ASSERT_EQ(gQuitRequested, 1);
    ExpectARunThatPlays("after the exit question");

    // Without the script archive the start shows its message, which a key press closes.
    const fs::path archive = root_ / "work" / "ソルヴェナA" / "qv_scr.qvx";
    const fs::path aside = root_ / "qv_scr.qvx";
    fs::rename(archive, aside);
    EXPECT_EQ(PlayReplay("2 keydown space\n3 keyup space\n"), 1);
    fs::rename(aside, archive);
    ExpectARunThatPlays("after a failed start");
    // The failed start's message set the kit's font larger; the name field's text uses it.
    EXPECT_EQ(GetDefaultFontSize(), kKitDefaultFontSize) << "after a failed start";
}

// A run that was closed while its page waited for a click: the next run plays the title and
// the story's first page frame for frame as the first run did.
TEST_F(SampleRunAgain, ARunAfterOneClosedOnAWaitingPageShowsTheSameFrames) {
    const auto playCapturing = [this](const std::string& name) {
        const fs::path capture = root_ / "frames" / name;
        EXPECT_EQ(PlayReplay(TitleStartReplay() + std::to_string(kStoryStartFrame + 60) + " capture " +
                             capture.string() + "\n" + std::to_string(kStoryStartFrame + 70) + " quit\n"),
                  0);
        return ReadBytes(capture);
    };
    const std::string first = playCapturing("first.png");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(playCapturing("second.png"), first);
}

// The sample's opening played twice from the same player files: the second run shows the story's
// pages as the first did, ends on its variables, and leaves the same settings, saves, glyph
// cache and logs. (The title is not compared: a process's first run waits for the installed
// fonts to be listed, which moves the title's timed animation on a little.) Without its music the opening has
// lines for the error log, which a run must not carry into the next run's log.
TEST_F(SampleRunAgain, TheOpeningPlayedAgainLeavesWhatTheFirstLeft) {
    fs::remove(root_ / "work" / "ソルヴェナA" / "qv_bgm.qvx");
    std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini", std::ios::app) << "[TOLV]\nQV_LOG_ERR=1\n";
    const fs::path homeAtStart = root_ / "home at start";
    fs::create_directories(homeAtStart);
    fs::copy(root_ / "config", homeAtStart / "config", fs::copy_options::recursive);
    const std::string story = std::to_string(kStoryStartFrame);
    struct Run {
        std::map<std::string, std::string> frames, playerFiles;
    };
    const auto playTheOpening = [&] {
        for (const char* folder : {"config", "data", "cache", "state"})
            fs::remove_all(root_ / folder);
        fs::copy(homeAtStart, root_, fs::copy_options::recursive);
        fs::remove_all(root_ / "frames");
        fs::create_directories(root_ / "frames");
        const fs::path frames = root_ / "frames";
        std::string replay = TitleStartReplay();
        for (int page = 1; page <= 3; ++page) {
            const int frame = kStoryStartFrame + 60 * page;
            replay += std::to_string(frame) + " capture " +
                      (frames / ("page" + std::to_string(page) + ".png")).string() + "\n" +
                      std::to_string(frame + 1) + " press left 640 400\n" + std::to_string(frame + 2) +
                      " release left 640 400\n";
        }
        replay += std::to_string(kStoryStartFrame + 240) + " variables " +
                  (frames / "variables.txt").string() + "\n" + std::to_string(kStoryStartFrame + 250) +
                  " quit\n";
        EXPECT_EQ(PlayReplay(replay), 0);
        Run run{FilesBelow(frames), {}};
        for (const char* folder : {"config", "data", "cache", "state"})
            for (auto& [path, bytes] : FilesBelow(root_ / folder))
                run.playerFiles[std::string(folder) + "/" + path] = std::move(bytes);
        return run;
    };
    const Run first = playTheOpening();
    ASSERT_EQ(first.frames.size(), 4u) << "a capture or the variables are missing";
    const auto log = std::find_if(first.playerFiles.begin(), first.playerFiles.end(),
                                  [](const auto& file) { return file.first.ends_with("_LOG_ERR.TXT"); });
    ASSERT_NE(log, first.playerFiles.end());
    ASSERT_FALSE(log->second.empty()) << "the opening without its music logs no error";

    const Run second = playTheOpening();
    for (const auto& [name, bytes] : first.frames)
        EXPECT_TRUE(second.frames.count(name) && second.frames.at(name) == bytes) << name << " differs";
    std::vector<std::string> firstNames, secondNames;
    for (const auto& file : first.playerFiles)
        firstNames.push_back(file.first);
    for (const auto& file : second.playerFiles)
        secondNames.push_back(file.first);
    ASSERT_EQ(secondNames, firstNames);
    for (const auto& [name, bytes] : first.playerFiles)
        EXPECT_TRUE(second.playerFiles.at(name) == bytes) << name << " differs";
}

} // namespace
