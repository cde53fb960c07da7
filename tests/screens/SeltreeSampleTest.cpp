// The sample game's flowchart in the headless kit: after the first chapter has been played,
// the flowchart shows it open and the rest covered; a scene chosen in it plays as a
// recollection and comes back to the same view.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/Global.h"
#include "support/Golden.h"
#include "support/SampleInProcess.h"
#include "support/SampleTitle.h"

namespace {

using SampleFlowchart = SampleInProcess;

// A replay's variable dump: NAME=VALUE lines of what is not 0.
std::map<std::string, int> Variables(const std::string& path) {
    std::map<std::string, int> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    }
    return values;
}

// Scene 出会い of chapter 1 stands at (440, 150), its item at (440, 330); nodes are 400 x 100.
// The story is begun from the title first, so that the flowchart opens in play.
TEST_F(SampleFlowchart, AChosenSceneReplaysAndComesBackToItsView) {
    const auto file = [this](const char* name) { return (root_ / "frames" / name).string(); };
    std::string replay = "5 drop s01.S\n"
                         "40 drop chart.S\n"
                         "100 press left 300 300\n101 release left 300 300\n"
                         "140 move 600 200\n"
                         "170 capture " +
                         file("scenes.png") +
                         "\n"
                         "171 press left 600 200\n172 release left 600 200\n"
                         "200 move 100 100\n"
                         "230 capture " +
                         file("items.png") +
                         "\n"
                         "231 press left 600 360\n232 release left 600 360\n"
                         "330 variables " +
                         file("replaying.txt") + "\n";
    // The scene's pages and its door's first choice, then the flowchart again; the clicks fall
    // between its nodes, so that one more than the scene needs changes nothing there.
    for (int click = 0; click < 9; ++click) {
        const int frame = 340 + 40 * click;
        replay += std::to_string(frame) + " press left 640 320\n" + std::to_string(frame + 1) +
                  " release left 640 320\n";
    }
    replay += "700 move 100 100\n"
              "740 capture " +
              file("back.png") +
              "\n"
              "740 variables " +
              file("back.txt") +
              "\n"
              "741 press right 100 100\n742 release right 100 100\n"
              "761 press right 100 100\n762 release right 100 100\n"
              "781 press right 100 100\n782 release right 100 100\n"
              "860 quit\n";
    ASSERT_EQ(PlayReplay(ThroughTheTitle(replay)), 0);

    std::vector<uint8_t> scenes, items, back;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadPngBgra(file("scenes.png"), scenes, width, height));
    // The first page of chapter 1: the scene under the pointer lit, the other way home covered,
    // each with its open and total items, the page tabs and arrows.
    ExpectMatchesGolden("screens_flowchart_scenes", scenes.data(), width, height);
    ASSERT_TRUE(LoadPngBgra(file("items.png"), items, width, height));
    ASSERT_TRUE(LoadPngBgra(file("back.png"), back, width, height));
    EXPECT_EQ(back, items) << "CONTINUE reopens the item view as it was left";

    auto replaying = Variables(file("replaying.txt"));
    EXPECT_EQ(replaying["S1"], 2) << "a recollection";
    EXPECT_EQ(replaying["S0"], 2) << "no saving or loading during it";
    auto returned = Variables(file("back.txt"));
    EXPECT_EQ(returned["S1"], 1) << "the play state the flowchart was opened in";
    EXPECT_EQ(returned["V20"], 80) << "the scene ran to its end";
    EXPECT_EQ(returned["S808"], 35);

    // Closed from its chapter view, the flowchart hands the story back to the script after it.
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gScriptSlots[0].name, "CHART");
}

} // namespace
