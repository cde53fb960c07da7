// The sample's practice battle as the replays kept beside it play it: one wins it with a
// person's limits, one watches it without a click and loses, and the story's own replay wins
// it on its way. While a replay plays, every press is checked against those limits: no two
// presses closer than a quarter of a second, and a press on the field answers a ball that has
// been on screen for 300 ms at least.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "core/Global.h"
#include "kit/KitHeadless.h"
#include "support/SampleInProcess.h"
#include "title/BattleState.h"

namespace {

// 16 ms a frame: 300 ms is the 19th frame, a quarter of a second the 16th.
constexpr int kReactionFrames = 19;
constexpr int kFramesBetweenPresses = 16;

struct PersonCheck {
    std::vector<ReplayAction> actions;
    int appearedAt[kBattleBulletCount] = {};
    int lastPress = -1000;
    int presses = 0;
    int fieldPresses = 0;
    // The battle's result and the story's note of it, as first set: the story's replay goes on
    // to the title, which clears both.
    int result = 0;
    int told = 0;
    std::vector<std::string> faults;
};
PersonCheck gCheck;

bool InField(int x, int y) {
    return x >= gBattle.playerLineX && x < gBattle.spawnX + 64 && y >= gBattle.laneTop &&
           y < gBattle.laneTop + 7 * gBattle.laneHeight;
}

// Before the replay's actions of a frame run: note when each ball appeared, and judge each press
// of the frame while the battle runs.
void CheckPresses(int pumpIndex) {
    if (gCheck.result == 0) gCheck.result = gVarV[100];
    if (gCheck.told == 0) gCheck.told = gVarV[14];
    if (gGameMode == kBattleMode) {
        for (int i = 0; i < kBattleBulletCount; ++i) {
            if (gBattle.bullets[i].state == kBulletFree)
                gCheck.appearedAt[i] = -1;
            else if (gCheck.appearedAt[i] < 0)
                gCheck.appearedAt[i] = pumpIndex;
        }
        for (const ReplayAction& action : gCheck.actions) {
            if (action.frame != pumpIndex || action.verb != ReplayVerb::kPress) continue;
            ++gCheck.presses;
            if (pumpIndex - gCheck.lastPress < kFramesBetweenPresses)
                gCheck.faults.push_back("frame " + std::to_string(pumpIndex) +
                                        ": a press too soon after the last");
            gCheck.lastPress = pumpIndex;
            if (!InField(action.x, action.y)) continue;
            ++gCheck.fieldPresses;
            int nearest = -1;
            double distance = std::numeric_limits<double>::max();
            for (int i = 0; i < kBattleBulletCount; ++i) {
                const BattleBullet& ball = gBattle.bullets[i];
                if (ball.state != kBulletAppearing && ball.state != kBulletFlying) continue;
                const double d = std::hypot(ball.x + 32 - action.x, ball.y + 32 - action.y);
                if (d < distance) distance = d, nearest = i;
            }
            if (nearest < 0 || distance > 64)
                gCheck.faults.push_back("frame " + std::to_string(pumpIndex) +
                                        ": a press on the field near no ball");
            else if (pumpIndex - gCheck.appearedAt[nearest] < kReactionFrames)
                gCheck.faults.push_back("frame " + std::to_string(pumpIndex) +
                                        ": a press sooner than 300 ms after its ball appeared");
        }
    }
    RunDueReplayActions(pumpIndex);
}

class PracticeBattle : public SampleInProcess {
  protected:
    // Plays the replay file of the sample folder with the person's check.
    int PlayChecked(const std::string& file) {
        std::ifstream in(std::string(TOLV_SOURCE_DIR) + "/sample/" + file, std::ios::binary);
        EXPECT_TRUE(in) << file;
        const std::string replay((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string problem;
        gCheck = PersonCheck{};
        for (int& frame : gCheck.appearedAt)
            frame = -1;
        if (!ParseReplay(replay, root_.string(), &gCheck.actions, &problem)) {
            ADD_FAILURE() << problem;
            return -1;
        }
        StartReplay(gCheck.actions);
        HeadlessSetPumpHook(CheckPresses);
        return RunProcess();
    }
};

struct BattleReplay {
    const char* name;
    const char* file;
    int movieType;
    int result; // V100: 1 won, 2 lost
    int atLeastFieldPresses;
};

// Each replay in a run of its own, as a player starts the game afresh.
class PracticeBattleReplay : public PracticeBattle, public ::testing::WithParamInterface<BattleReplay> {};

TEST_P(PracticeBattleReplay, EndsAsItsNameSaysWithinAPersonsLimits) {
    const BattleReplay& c = GetParam();
    // story.replay is what a player with the default settings clicks, the opening included.
    std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini")
        << "[tolv sample]\nMOVIE_TYPE=" << c.movieType << "\n";
    ASSERT_EQ(PlayChecked(c.file), 0);
    EXPECT_EQ(gCheck.result, c.result);
    EXPECT_EQ(gCheck.told, c.result) << "the story told the outcome";
    EXPECT_GE(gCheck.fieldPresses, c.atLeastFieldPresses);
    if (c.result == 2) {
        EXPECT_EQ(gCheck.presses, 0) << "the battle was only watched";
    }
    for (const std::string& fault : gCheck.faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Sample, PracticeBattleReplay,
                         ::testing::Values(BattleReplay{"WonByAPerson", "battle-win.replay", 1, 1, 4},
                                           BattleReplay{"LostByWatching", "battle-lose.replay", 1, 2, 0},
                                           BattleReplay{"WonByTheStory", "story.replay", 0, 1, 4}),
                         [](const ::testing::TestParamInfo<BattleReplay>& info) { return info.param.name; });

} // namespace
