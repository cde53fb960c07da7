// The sample game run again in the same process, as the soak and the tests do: each run starts
// as the first did, whatever the run before chose or met.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Global.h"
#include "kit/KitFont.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

namespace fs = std::filesystem;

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
        std::ifstream file(capture, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string first = playCapturing("first.png");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(playCapturing("second.png"), first);
}

} // namespace
