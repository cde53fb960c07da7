// The battle's rules played out on small definitions: each case's gauge, hit points, bullets in
// play, usable buttons and result, worked out by hand from the rules of the motion, the catches,
// the gauge and the attack list.
#include <gtest/gtest.h>

#include "title/BattleFixture.h"

namespace {

// The shared common section with the bullets starting at x 700 (the field's right edge is then
// 1024 + 64), then the battles' sections.
std::vector<std::string> Definition(const std::vector<std::string>& sections) {
    std::vector<std::string> lines = CommonLines();
    lines.push_back("BULLET,100,700,100,60");
    lines.insert(lines.end(), sections.begin(), sections.end());
    return lines;
}

// What a case does, in order: ticks, ticks of charging or of guarding with the button held, or
// presses (count of them) on the first special's button, the finisher's, the field at (400, 300)
// on lane 3, the field at (100, 300) on the player's line, the enemy, or where the pointer
// already is.
enum Action {
    kTicks,
    kCharge,
    kGuard,
    kPressSpecial,
    kPressFinisher,
    kPressField,
    kPressLine,
    kAttack,
    kPressAgain
};
struct Step {
    Action action;
    int count = 1;
};

class BattleRules : public BattleTest {
  protected:
    // A press that stays down, with the pointer moved there first.
    static void Hold(int x, int y) {
        gMousePos[0] = x;
        gMousePos[1] = y;
        HitTestBattleButtons();
        HandleBattlePress(1);
    }
    static void Press(int x, int y) {
        Hold(x, y);
        StopChargeAndGuard();
    }
    static void HeldFor(int x, int y, int ticks) {
        Hold(x, y);
        Ticks(ticks);
        StopChargeAndGuard();
    }
    // Where the pointer presses for each kind of press.
    static BattlePoint PressPoint(Action action) {
        switch (action) {
        case kPressSpecial:
            return {250, 700};
        case kPressFinisher:
            return {600, 700};
        case kPressField:
            return {400, 300};
        case kPressLine:
            return {100, 300};
        default:
            return {800, 550};
        }
    }
    static void Play(const Step& step) {
        switch (step.action) {
        case kTicks:
            Ticks(step.count);
            return;
        case kCharge:
            HeldFor(40, 550, step.count);
            return;
        case kGuard:
            HeldFor(70, 700, step.count);
            return;
        case kPressAgain:
            // The button under the pointer is the one of its last move.
            HandleBattlePress(1);
            StopChargeAndGuard();
            return;
        default:
            for (int i = 0; i < step.count; ++i)
                Press(PressPoint(step.action).x, PressPoint(step.action).y);
            return;
        }
    }
};

// Where a case ends: the gauge, the hit points, the bullets in play, whether buttons 0 (guard)
// to 4 (finisher) take the pointer, and V[100] (0 still running, 1 won, 2 lost).
struct Outcome {
    int charge, playerHp, enemyHp, bullets;
    std::vector<int> usable;
    int result;
};

struct RuleCase {
    const char* name;
    std::vector<std::string> sections;
    std::vector<std::string> battles; // read in turn; the last one is played
    std::vector<Step> steps;
    Outcome outcome;
};

int BulletsInPlay() {
    int n = 0;
    for (const BattleBullet& bullet : gBattle.bullets)
        n += bullet.state != kBulletFree ? 1 : 0;
    return n;
}

std::vector<int> UsableButtons() {
    std::vector<int> usable;
    for (int i = 0; i < kBattleButtonCount; ++i) {
        const BattleRect& r = gBattle.buttons[i];
        gMousePos[0] = (r.x1 + r.x2) / 2;
        gMousePos[1] = (r.y1 + r.y2) / 2;
        HitTestBattleButtons();
        usable.push_back(gBattle.hoverButton == i + 1 ? 1 : 0);
    }
    return usable;
}

// A won battle ends over the next two frames, which show the winning effect and hand back.
int Result() {
    for (int frame = 0; frame < 2 && gGameMode == kBattleMode && gBattle.endState != kBattleRunning; ++frame)
        DrawBattleFrame();
    return gVarV[kBattleResultVariable];
}

const std::vector<int> kNone = {0, 0, 0, 0, 0};

TEST_F(BattleRules, SmallBattlesEndAsTheRulesSay) {
    // Probes of the motion: 20 px a tick from x 700, the player's line at x 100, 10 HP against
    // bullets of 10. A bullet appears for 16 ticks (the first is the tick that spawns it), then
    // flies: after k ticks of flight it stands at 700 - 20k.
    const std::vector<std::string> probe = {":FIELD", "PLAY_HP,10", "POW,10", "HP,100", "START,0"};
    auto with = [](std::vector<std::string> lines, std::initializer_list<const char*> more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const RuleCase cases[] = {
        // Type 4 with a swing of 50 blinks on a cycle of 61 ticks and hides for phases 11 to 60:
        // from x 480 on, well past the line, until it shows at x -520 and strikes (tick 77).
        {"a hidden bullet strikes once it shows past the line",
         with(probe, {"ATK,100000,0,20,0,1,4,50"}),
         {},
         {{kTicks, 100}},
         {0, 0, 100, 0, kNone, 2}},
        {"a visible bullet strikes at the line",
         with(probe, {"ATK,100000,0,20,0,1,0,0"}),
         {},
         {{kTicks, 60}},
         {0, 0, 100, 0, kNone, 2}},
        // Thrown backwards at 20 px and braked by 0.25 a tick: x peaks at 1510 after 81 ticks of
        // flight, past the field's edge of 1088, and is back at x 92 after 187 (tick 203).
        {"a bullet thrown backwards comes back and strikes",
         with(probe, {"ATK,100000,0,-20,0,1,0,0.25"}),
         {},
         {{kTicks, 220}},
         {0, 0, 100, 0, kNone, 2}},
        {"a bullet flying away for ever frees its place",
         with(probe, {"ATK,100000,0,-20,0,1,0,0"}),
         {},
         {{kTicks, 220}},
         {0, 10, 100, 0, kNone, 0}},

        // The gauge: 70 charged of 411; a special that needs 10 % and costs 100 % takes 411,
        // leaving -341; 100 ticks of charging bring it to -241, where -241 x 100 / 411 = -58 %
        // is short of 10 %. The guard takes the pointer, as any charge but 0 lets it.
        {"a special costing more than the charge leaves it negative",
         {":FIELD", "HP,100", "CHG_MAX,411", "SP_ATK,1,10,100,0,1"},
         {},
         {{kCharge, 70}, {kPressSpecial}, {kCharge, 100}},
         {-241, 100, 100, 0, {1, 0, 0, 0, 0}, 0}},
        // Guarding at -241: its first tick drains 1, the charge falls below 0, so it becomes 0
        // and the guard ends. 50 ticks of charging then give 50 (50 of the gauge's 411 rows),
        // 50 x 100 / 411 = 12 %: the special's 10 % is there again.
        {"a guard in debt empties the gauge",
         {":FIELD", "HP,100", "CHG_MAX,411", "SP_ATK,1,10,100,0,1"},
         {},
         {{kCharge, 70}, {kPressSpecial}, {kCharge, 100}, {kGuard, 1}, {kCharge, 50}},
         {50, 100, 100, 0, {1, 1, 0, 0, 0}, 0}},
        // Costing 10 %, 41: 70 - 41 + 100 = 129, 31 % of the gauge.
        {"a special within the charge",
         {":FIELD", "HP,100", "CHG_MAX,411", "SP_ATK,1,10,10,0,1"},
         {},
         {{kCharge, 70}, {kPressSpecial}, {kCharge, 100}},
         {129, 100, 100, 0, {1, 1, 0, 0, 0}, 0}},

        // A second battle without a fourth SP_ATK line keeps the first one's finisher (from 50 %
        // of the enemy's HP) and its second and third specials; its own line replaces the first.
        // Seventeen attacks of 3 take the enemy from 100 to 49.
        {"a second battle keeps the specials it does not define",
         {":FIRST", "SP_ATK,1,0,0,5,1", "SP_ATK,1,0,0,5,1", "SP_ATK,1,0,0,5,1", "SP_ATK,1,0,0,50,0",
          ":SECOND", "HP,100", "SP_ATK,1,90,0,5,1"},
         {"FIRST", "SECOND"},
         {{kAttack, 17}, {kTicks, 1}, {kPressFinisher}},
         {0, 100, 0, 0, {0, 0, 1, 1, 1}, 1}},
        // Specials no battle has defined are never ready, though the second and third need nothing.
        {"a first battle has only the specials it defines",
         {":SECOND", "HP,100", "SP_ATK,1,90,0,5,1"},
         {"SECOND"},
         {{kAttack, 17}, {kTicks, 1}, {kPressFinisher}},
         {0, 100, 49, 0, kNone, 0}},

        // Catches: a bullet on lane 3 (y 280) at 10 px a tick reaches x 400 after 30 ticks of
        // flight (tick 46), inside the reach of 40 of blockers thrown at (400, 300) after tick 44;
        // the blockers are ready from tick 6. A weak bullet adds 25 a catch, a decoy costs 5 + 3.
        {"a weak bullet caught by two blockers charges twice",
         {":FIELD", "HP,100", "CHG_ERASE,25", "START,0", "ATK,100000,3,10,0,1,0,0"},
         {},
         {{kTicks, 44}, {kPressField, 2}, {kTicks, 20}},
         {50, 100, 100, 0, {1, 0, 0, 0, 0}, 0}},
        {"a weak bullet caught by one blocker charges once",
         {":FIELD", "HP,100", "CHG_ERASE,25", "START,0", "ATK,100000,3,10,0,1,0,0"},
         {},
         {{kTicks, 44}, {kPressField, 1}, {kTicks, 20}},
         {25, 100, 100, 0, {1, 0, 0, 0, 0}, 0}},
        {"a decoy caught by two blockers costs twice",
         {":FIELD", "HP,100", "PENALTY,5", "POW,3", "START,0", "ATK,100000,3,10,0,1,5,0"},
         {},
         {{kTicks, 44}, {kPressField, 2}, {kTicks, 20}},
         {0, 84, 100, 0, kNone, 0}},
        {"a decoy caught by one blocker costs once",
         {":FIELD", "HP,100", "PENALTY,5", "POW,3", "START,0", "ATK,100000,3,10,0,1,5,0"},
         {},
         {{kTicks, 44}, {kPressField, 1}, {kTicks, 20}},
         {0, 92, 100, 0, kNone, 0}},
        // At 70 px a tick from x 700 the bullet stands at 140 after 8 ticks of flight (tick 24),
        // out of reach of a blocker thrown at (100, 300) then (dx 72), and at 70 after 9 (tick
        // 25): dx 70 + 32 - 100 = 2 and dy 280 + 32 - 300 = 12 catch it, adding 10 to the
        // gauge, and x 70 is past the line at 100, so in the same tick it strikes for 3.
        {"a bullet caught on the player's line strikes all the same",
         {":FIELD", "HP,100", "POW,3", "START,0", "ATK,100000,3,70,0,1,0,0"},
         {},
         {{kTicks, 24}, {kPressLine, 1}, {kTicks, 20}},
         {10, 97, 100, 0, {1, 0, 0, 0, 0}, 0}},

        // The attack list, slow bullets. An empty first phase loops to attack 0 at every due
        // time, after attack 1's delay of 200 ms: ticks 1, 14 and 26.
        {"an empty first phase spawns attack 0",
         {":FIELD", "HP,100", "START,0", "BERSERK,50", "ATK,100,0,1,0,1,0,0", "ATK,200,1,1,0,1,0,0"},
         {},
         {{kTicks, 30}},
         {0, 100, 100, 3, kNone, 0}},
        // Attack 0, then the loop goes to attack 2 beyond the first phase, every 100 ms: ticks 1,
        // 8, 14 and 20.
        {"a loop after a BERSERK line restarts the first phase there",
         {":FIELD", "HP,100", "START,0", "ATK,100,0,1,0,1,0,0", "BERSERK,50", "ATK,100,1,1,0,1,0,0", "LOOP",
          "ATK,100,2,1,0,1,0,0"},
         {},
         {{kTicks, 20}},
         {0, 100, 100, 4, kNone, 0}},
        {"a first phase loops to its start",
         {":FIELD", "HP,100", "START,0", "ATK,100,0,1,0,1,0,0", "BERSERK,50", "ATK,100,1,1,0,1,0,0"},
         {},
         {{kTicks, 20}},
         {0, 100, 100, 4, kNone, 0}},

        // A second press on a special's button without a move of the pointer: 60 charged, 50
        // spent, and the 10 left is short of the 50 % the special needs; its button is drawn
        // disabled and the press fires nothing.
        {"a press on a button no longer ready fires nothing",
         {":FIELD", "HP,100", "SP_ATK,1,50,50,0,1"},
         {},
         {{kCharge, 60}, {kPressSpecial}, {kTicks, 1}, {kPressAgain}, {kTicks, 1}},
         {10, 100, 100, 0, {1, 0, 0, 0, 0}, 0}},
        {"a press on a button still ready fires again",
         {":FIELD", "HP,100", "SP_ATK,1,20,20,0,1"},
         {},
         {{kCharge, 60}, {kPressSpecial}, {kTicks, 1}, {kPressAgain}, {kTicks, 1}},
         {20, 100, 100, 0, {1, 1, 0, 0, 0}, 0}},
    };
    for (const RuleCase& c : cases) {
        ResetBattleState();
        gVarV[kBattleResultVariable] = 0;
        const std::vector<std::string> lines = Definition(c.sections);
        for (const std::string& battle : c.battles.empty() ? std::vector<std::string>{"FIELD"} : c.battles)
            Define(lines, battle);
        for (const Step& step : c.steps)
            Play(step);
        const std::vector<int> usable = UsableButtons();
        const Outcome& o = c.outcome;
        EXPECT_EQ((std::vector<int>{gBattle.charge, gBattle.playerHp, gBattle.enemyHp, BulletsInPlay()}),
                  (std::vector<int>{o.charge, o.playerHp, o.enemyHp, o.bullets}))
            << c.name << ": charge, player HP, enemy HP, bullets";
        EXPECT_EQ(usable, o.usable) << c.name;
        EXPECT_EQ(Result(), o.result) << c.name;
    }
}

} // namespace
