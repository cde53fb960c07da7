// The running battle: spawning, catching, specials, the end of a battle and one drawn frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/KitDraw.h"
#include "support/Golden.h"
#include "title/BattleFixture.h"

namespace {

// An empty subclass giving these tests BattleTest's headless setup under their own suite name.
class BattleSimulation : public BattleTest {};

// Gives the lanes, as y values, of the bullets spawned by the latest tick. A bullet from an
// earlier tick no longer has fade 16, which is why the second and third ticks below list one lane
// each.
std::vector<int> AppearingLanesY() {
    std::vector<int> ys;
    for (const BattleBullet& bullet : gBattle.bullets)
        if (bullet.state == kBulletAppearing && bullet.fade == 16) ys.push_back(bullet.y);
    return ys;
}

// Fills every free slot with a flying bullet parked at y 700, below the lanes, so FreeOneFiller
// can tell fillers from spawned bullets. Fine coordinates are the position times 100.
void FillFreeSlots() {
    for (BattleBullet& bullet : gBattle.bullets) {
        if (bullet.state != kBulletFree) continue;
        bullet.state = kBulletFlying;
        bullet.x = 500;
        bullet.fineX = 50000;
        bullet.y = 700;
        bullet.fineY = 70000;
    }
}

// Resets the first filler found to a default bullet, opening exactly one slot for the next spawn.
void FreeOneFiller() {
    for (BattleBullet& bullet : gBattle.bullets)
        if (bullet.state == kBulletFlying && bullet.y == 700) {
            bullet = BattleBullet{};
            return;
        }
}

// Lanes 0 and 1 alternate until the enemy falls below 50 HP; then lane 6 repeats. With every
// slot in use a due attack is lost and the list goes on.
TEST_F(BattleSimulation, AttacksSpawnInTurnSkipWhenFullAndTurnBerserk) {
    // START,16 and the delays of 16 are met on successive ticks. Lane n spawns at y 100 + 60n from
    // the common BULLET line, so lane 0 is at 100, lane 1 at 160 and lane 6 at 460.
    Define(WithSection({"HP,100", "START,16", "ATK,16,0,1,0,1,0,0", "ATK,16,1,1,0,1,0,0", "BERSERK,50,RAGE",
                        "ATK,16,6,1,0,1,0,0"}));
    gBattle.enemyHp = 100;
    Ticks(1);
    EXPECT_EQ(CountBullets(kBulletAppearing), 0) << "the first tick collects the START delay";
    Ticks(1);
    // The second tick spawns attack 0 on lane 0, at the spawn x of 900.
    EXPECT_EQ(AppearingLanesY(), (std::vector<int>{100}));
    EXPECT_EQ(gBattle.bullets[0].x, 900);
    Ticks(1);
    EXPECT_EQ(AppearingLanesY(), (std::vector<int>{160}));

    // With all slots taken, the attack that falls due finds no place.
    FillFreeSlots();
    Ticks(1);
    EXPECT_EQ(AppearingLanesY(), (std::vector<int>{})) << "attack 0 is lost";
    FreeOneFiller();
    Ticks(1);
    EXPECT_EQ(AppearingLanesY(), (std::vector<int>{160})) << "the list went on with attack 1";

    // Below BERSERK's 50, the spawns come from the phase starting at attack 2. Two slots are
    // opened for the two ticks.
    gBattle.enemyHp = 49;
    FreeOneFiller();
    FreeOneFiller();
    Ticks(2);
    EXPECT_EQ(gBattle.berserkPhase, 1);
    EXPECT_EQ(AppearingLanesY(), (std::vector<int>{460})) << "the berserk phase repeats itself";
    EXPECT_EQ(gBattle.nextAttack, 3);
    // After sixteen more ticks the first bullet has stopped appearing and has left x 900.
    Ticks(16);
    const BattleBullet& first = gBattle.bullets[0];
    EXPECT_EQ(first.state, kBulletFlying);
    EXPECT_LT(first.x, 900) << "flying after sixteen ticks of appearing";
}

// A LOOP after the last ATK line loops to a pause of no length.
TEST_F(BattleSimulation, NothingSpawnsWithoutAttacksOrPastTheLast) {
    struct Case {
        std::vector<std::string> section;
        int bullets;
    };
    // With no ATK line there are no bullets. One ATK of delay 0 followed by LOOP gives exactly one
    // bullet in five ticks.
    const Case cases[] = {{{"START,0"}, 0}, {{"START,0", "ATK,0,0,1,0,1,0,0", "LOOP"}, 1}};
    for (const Case& c : cases) {
        // Each case starts from a cleared battle, so the second case does not see the first one's
        // bullets.
        ResetBattleState();
        Define(WithSection(c.section));
        gBattle.enemyHp = 100;
        Ticks(5);
        EXPECT_EQ(CountBullets(kBulletAppearing), c.bullets) << c.section.back();
    }
}

// A throw at the pointer with a seeded angle; the thrown blocker then erases a bullet and
// charges the gauge.
TEST_F(BattleSimulation, APressThrowsTheLastReadyBlockerAtThePointer) {
    // The common lines give three blockers, and all of them are ready after six ticks.
    Define(WithSection({"PLAY_ATK_CV,100,CV1"}));
    Ticks(6);
    EXPECT_EQ(
        (std::vector<int>{gBattle.blockers[0].state, gBattle.blockers[1].state, gBattle.blockers[2].state}),
        (std::vector<int>{kBlockerReady, kBlockerReady, kBlockerReady}));
    // A press inside the field throws the highest-numbered ready blocker, blockers[2], to the
    // pointer. Its angle comes from the random source the fixture seeds with 7, and it lies
    // between -45 and 59 degrees.
    PressAt(400, 300);
    const BattleBlocker& thrown = gBattle.blockers[2];
    EXPECT_EQ((std::vector<int>{thrown.state, thrown.x, thrown.y, gBattle.throwCount}),
              (std::vector<int>{kBlockerThrown, 400, 300, 1}));
    EXPECT_GE(thrown.angle, -45 * std::numbers::pi / 180);
    EXPECT_LE(thrown.angle, 59 * std::numbers::pi / 180);

    BattleBullet& bullet = gBattle.bullets[0];
    // A 64-pixel bullet with its top left at (368, 268) has its centre at (400, 300), on the
    // thrown blocker. Catching it adds CHG_ERASE's 10 to the gauge.
    bullet = BattleBullet{kBulletFlying, 255, 368, 268, 36800, 26800, 0, 0, 0, 1, 0, 0, 0, 0};
    Ticks(1);
    EXPECT_EQ(bullet.state, kBulletDestroyed);
    EXPECT_EQ(gBattle.charge, 10);

    // x 50 lies left of the field, which starts at the player's line at x 100.
    PressAt(50, 450);
    EXPECT_EQ(gBattle.throwCount, 1) << "outside the field nothing is thrown";
}

TEST_F(BattleSimulation, AnAttackOnTheEnemyDamagesItEvenWithoutAReadyBlocker) {
    Define(WithSection({"HP,100"}));
    // (800, 550) is inside ENEMY_RECT, 700..1000 by 500..600, and POW,3 takes 3. No tick has run,
    // so no blocker is ready yet.
    PressAt(800, 550);
    EXPECT_EQ(gBattle.enemyHp, 97);
    // At 2 HP a hit of 3 would reach -1, but the enemy is left at 1.
    gBattle.enemyHp = 2;
    PressAt(800, 550);
    EXPECT_EQ(gBattle.enemyHp, 1) << "ordinary damage never defeats the enemy";
}

// Holds the blocker's starting state, the bullet's centre offset, type and hit points, then the
// expected bullet state, bullet hit points, blocker state, player HP and charge.
struct CatchCase {
    int blockerState;
    int dx, dy;
    int type, hp;
    int bulletState, bulletHp, blockerState2, playerHp, charge;
};

// One blocker at (500, 300), reach 40; the bullet's centre at dx, dy from it.
TEST_F(BattleSimulation, EachBlockerStateCatchesInItsOwnArea) {
    constexpr int F = kBulletFlying, D = kBulletDestroyed, decoy = kBulletDecoy;
    // The rows probe the edges of each state's catch area. A thrown blocker catches at (39, -39),
    // beyond a circle of radius 40, but not at (40, 0). Special3 catches up to 79 either way.
    // Special9 covers 40 across but 80 down. Special19 misses from dy 64 and Special20 from 128.
    // Special2 catches at (300, -80) but not at (0, 80). Ready and at-enemy blockers catch
    // nothing, and Special17 lets a decoy pass.
    const CatchCase cases[] = {
        {kBlockerThrown, 39, -39, 0, 1, D, 1, kBlockerThrown, 100, 10},
        {kBlockerThrown, 40, 0, 0, 1, F, 1, kBlockerThrown, 100, 0},
        {kBlockerThrown, 0, 0, 0, 3, F, 2, kBlockerBroken, 100, 0},
        {kBlockerThrown, 0, 0, decoy, 1, D, 1, kBlockerThrown, 92, 0},
        {kBlockerSpecial17, 0, 0, decoy, 1, F, 1, kBlockerSpecial17, 100, 0},
        {kBlockerSpecial17, 0, 0, 0, 1, D, 1, kBlockerSpecial17, 100, 10},
        {kBlockerSpecial2, 300, -80, 0, 5, D, 5, kBlockerSpecial2, 100, 0},
        {kBlockerSpecial2, 0, 80, 0, 1, F, 1, kBlockerSpecial2, 100, 0},
        {kBlockerSpecial15, 0, 79, decoy, 1, D, 1, kBlockerSpecial15, 92, 0},
        {kBlockerSpecial3, 79, -79, decoy, 1, D, 1, kBlockerSpecial3, 100, 0},
        {kBlockerSpecial3, 80, 0, 0, 1, F, 1, kBlockerSpecial3, 100, 0},
        {kBlockerSpecial9, 39, 79, 0, 4, D, 4, kBlockerSpecial9, 100, 0},
        {kBlockerSpecial9, 40, 0, 0, 1, F, 1, kBlockerSpecial9, 100, 0},
        {kBlockerSpecial12, 0, 0, 0, 2, F, 1, kBlockerSpecial12, 100, 0},
        {kBlockerSpecial12, 0, 0, 0, 1, D, 0, kBlockerSpecial12, 100, 0},
        {kBlockerSpecial12, 0, 0, decoy, 1, D, 1, kBlockerSpecial12, 92, 0},
        {kBlockerSpecial16, 127, 383, 0, 1, D, 1, kBlockerSpecial16, 100, 0},
        {kBlockerSpecial16, 128, 0, 0, 1, F, 1, kBlockerSpecial16, 100, 0},
        {kBlockerSpecial16, 0, 0, decoy, 1, D, 1, kBlockerSpecial16, 92, 0},
        {kBlockerSpecial19, 0, 63, 0, 1, D, 1, kBlockerSpecial19, 100, 0},
        {kBlockerSpecial19, 0, 64, 0, 1, F, 1, kBlockerSpecial19, 100, 0},
        {kBlockerSpecial20, -127, 127, 0, 1, D, 1, kBlockerSpecial20, 100, 0},
        {kBlockerSpecial20, 0, 128, 0, 1, F, 1, kBlockerSpecial20, 100, 0},
        {kBlockerAtEnemy, 0, 0, 0, 1, F, 1, kBlockerAtEnemy, 100, 0},
        {kBlockerReady, 0, 0, 0, 1, F, 1, kBlockerReady, 100, 0},
    };
    // A thrown blocker hit by a bullet of 3 HP breaks and leaves the bullet flying with 2.
    // Special12 takes off one HP and destroys the bullet at 0. A caught decoy costs PENALTY 5 +
    // POW 3, taking the player from 100 to 92. Only catches by a thrown blocker or Special17 add
    // 10.
    for (const CatchCase& c : cases) {
        ResetBattleState();
        Define(WithSection({"PENALTY,5", "POW,3"}));
        // Only one blocker counts, the one placed at (500, 300) with angle 0.
        gBattle.blockerCount = 1;
        gBattle.blockers[0] = {c.blockerState, 0, 500, 300, 0};
        // The bullet is 64 pixels wide, so its top left sits 32 back from the wanted centre on
        // each axis.
        const int x = 500 - 32 + c.dx, y = 300 - 32 + c.dy;
        gBattle.bullets[0] = BattleBullet{F, 255, x, y, 100 * x, 100 * y, 0, 0, 0, c.hp, c.type, 0, 0, 0};
        // A single RunBattleTick, without the UpdateChargeAndSpecials that Ticks adds.
        RunBattleTick();
        const BattleBullet& bullet = gBattle.bullets[0];
        EXPECT_EQ((std::vector<int>{bullet.state, bullet.hp, gBattle.blockers[0].state, gBattle.playerHp,
                                    gBattle.charge}),
                  (std::vector<int>{c.bulletState, c.bulletHp, c.blockerState2, c.playerHp, c.charge}))
            << "blocker state " << c.blockerState << " at " << c.dx << ", " << c.dy << " type " << c.type;
    }
}

// A definition may give an attack a negative delay: every tick then spawns while slots are free,
// and the timer saturates instead of wrapping round.
TEST_F(BattleSimulation, ANegativeDelaySpawnsEveryTickWithoutOverflow) {
    // -2000000000 is near INT_MIN, so two such delays added together leave the int range. The
    // timer must still end at 0 or more.
    Define(WithSection({"HP,100", "START,0", "ATK,-2000000000,0,1,0,1,0,0"}));
    Ticks(3);
    EXPECT_GT(CountBullets(kBulletAppearing), 0);
    EXPECT_GE(gBattle.timer, 0);
}

// Both blockers catch both bullets past the player's line: the decoy costs twice and passes
// the line harmlessly, the weak bullet charges twice and strikes the player all the same.
TEST_F(BattleSimulation, ABulletDestroyedByABlockerPastTheLineStillStrikesThePlayer) {
    Define(WithSection({"PENALTY,5", "POW,3"}));
    gBattle.blockerCount = 2;
    // Both blockers are at (80, 300) and both bullets' top left is at (48, 268), so every centre
    // meets at (80, 300), left of the player's line at 100.
    gBattle.blockers[0] = {kBlockerThrown, 0, 80, 300, 0};
    gBattle.blockers[1] = {kBlockerThrown, 0, 80, 300, 0};
    gBattle.bullets[0] =
        BattleBullet{kBulletFlying, 255, 48, 268, 4800, 26800, 0, 0, 0, 1, kBulletDecoy, 0, 0, 0};
    gBattle.bullets[1] = BattleBullet{kBulletFlying, 255, 48, 268, 4800, 26800, 0, 0, 0, 1, 0, 0, 0, 0};
    RunBattleTick();
    EXPECT_EQ(gBattle.playerHp, 81) << "two penalties of 5 + 3, and one strike of 3";
    // Each blocker's catch of the weak bullet adds 10, giving 20.
    EXPECT_EQ(gBattle.charge, 20);
    EXPECT_EQ((std::vector<int>{gBattle.bullets[0].state, gBattle.bullets[1].state}),
              (std::vector<int>{kBulletDestroyed, kBulletStruck}));
}

TEST_F(BattleSimulation, AnImmediateSpecialCountsDownSoThatAnotherCanBeFiredAfterIt) {
    // The first special hits the enemy for 10, and specialLeft starts at its last value, 5. The
    // third, of type 11, needs 90 % of a gauge that is empty. No fourth line is given.
    Define(WithSection({"HP,100", "SP_ATK,1,0,0,10,5", "SP_ATK,2,0,0,7,3", "SP_ATK,11,90,0,1,1"}));
    UpdateChargeAndSpecials();
    EXPECT_EQ((std::vector<int>{gBattle.specials[0].ready, gBattle.specials[1].ready,
                                gBattle.specials[2].ready, gBattle.specials[3].ready}),
              (std::vector<int>{1, 1, 0, 0}))
        << "an empty gauge is not enough for the third; the fourth is not defined";

    // (250, 700) lies on the first special's button, 200..300 by 650..750.
    PressAt(250, 700);
    EXPECT_EQ((std::vector<int>{gBattle.specialType, gBattle.specialButton, gBattle.specialLeft}),
              (std::vector<int>{1, 1, 5}));
    // One tick applies the first special's 10 and clears specialType, while specialButton and
    // specialLeft still count down.
    Ticks(1);
    EXPECT_EQ(gBattle.enemyHp, 90);
    EXPECT_EQ(gBattle.specialType, 0);
    // (370, 700) is on the second special's button, which is refused while specialButton is 1.
    PressAt(370, 700);
    EXPECT_EQ(gBattle.specialButton, 1) << "no second special while the first runs";
    // Five ticks in all bring specialLeft from 5 to 0 and free the button.
    Ticks(4);
    EXPECT_EQ((std::vector<int>{gBattle.specialButton, gBattle.specialLeft}), (std::vector<int>{0, 0}));

    // (490, 700) is on the third special's button, which is not ready. hoverButton is forced to 4
    // without a hit test, as if left over.
    gMousePos[0] = 490;
    gMousePos[1] = 700;
    gBattle.hoverButton = 4;
    HandleBattlePress(1);
    EXPECT_EQ(gBattle.specialType, 0) << "a hover left over from a special that is not ready fires nothing";

    // Now the second special starts. The press in the field that follows turns one blocker into
    // its special state, and by then the enemy has lost the second special's 7, going from 90 to
    // 83.
    PressAt(370, 700);
    EXPECT_EQ(gBattle.specialType, 2);
    PressAt(400, 300);
    EXPECT_EQ(std::count_if(std::begin(gBattle.blockers), std::end(gBattle.blockers),
                            [](const BattleBlocker& b) { return b.state == kBlockerSpecial2; }),
              1);
    EXPECT_EQ(gBattle.enemyHp, 83);
}

TEST_F(BattleSimulation, TheFinisherWinsAndAnEmptyHpLoses) {
    // The finisher line needs 50 % and costs 50 %. The expectations show it becomes ready only
    // once the enemy is down to 30.
    Define(WithSection(
        {"HP,100", "SP_ATK,1,0,0,5,1", "SP_ATK,1,0,0,5,1", "SP_ATK,1,0,0,5,1", "SP_ATK,1,50,50,30,0"}));
    // CHG_MAX is 100, so a charge of 100 fills the gauge.
    gBattle.charge = 100;
    UpdateChargeAndSpecials();
    EXPECT_EQ(gBattle.specials[3].ready, 0) << "the enemy is above the finisher's threshold";
    gBattle.enemyHp = 30;
    UpdateChargeAndSpecials();
    // (600, 700) is on the finisher's button. It wins at once, empties the enemy and leaves a
    // charge of 100 - 50 = 50.
    PressAt(600, 700);
    EXPECT_EQ((std::vector<int>{gBattle.endState, gBattle.enemyHp, gBattle.charge}),
              (std::vector<int>{kBattleWon, 0, 50}));
    // The first frame after a win shows the effect and stays in battle. The second writes the
    // result, returns to adventure mode and clears SaveControl.
    DrawBattleFrame();
    EXPECT_EQ(gBattle.endState, kBattleWinShown);
    EXPECT_EQ(gGameMode, kBattleMode);
    DrawBattleFrame();
    EXPECT_EQ(gVarV[kBattleResultVariable], kBattleResultWon);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gVarS[SaveControl], 0);

    // A new battle with 10 player HP and a strike of 200. The bullet at x 99 is already past the
    // line at 100.
    Define(WithSection({"PLAY_HP,10", "POW,200"}));
    gBattle.timer = 0;
    gBattle.bullets[0] = BattleBullet{kBulletFlying, 255, 99, 300, 9900, 30000, 0, 0, 0, 1, 0, 0, 0, 0};
    // Three frames behind would let this frame run several ticks. The loss must stop it after the
    // first, so the timer, set to 0, reads one tick's 16.
    gFramesBehind = 3;
    DrawBattleFrame();
    EXPECT_EQ(gBattle.playerHp, 0);
    EXPECT_EQ(gBattle.endState, kBattleLost);
    EXPECT_EQ(gBattle.timer, 16) << "the frame's later ticks did not run";
    gFramesBehind = 0;
    // The next frame, with no backlog, writes the lost result and returns to adventure mode.
    DrawBattleFrame();
    EXPECT_EQ(gVarV[kBattleResultVariable], kBattleResultLost);
    EXPECT_EQ(gGameMode, kAdventureMode);
}

TEST_F(BattleSimulation, AGuardDrainsTheGaugeAndStopsBulletsUntilItIsEmpty) {
    Define(WithSection({"PLAY_HP,50", "POW,10"}));
    // A charge of 3 and a press at (50, 700), on the guard button at 20..120 by 650..750, start
    // the guard.
    gBattle.charge = 3;
    gMousePos[0] = 50;
    gMousePos[1] = 700;
    HitTestBattleButtons();
    HandleBattlePress(1);
    EXPECT_EQ((std::vector<int>{gBattle.guard, gBattle.chargeMode}), (std::vector<int>{1, kChargeGuarding}));
    // While the guard holds, a bullet past the line is destroyed and the player keeps 50.
    gBattle.bullets[0] = BattleBullet{kBulletFlying, 255, 99, 300, 9900, 30000, 0, 0, 0, 1, 0, 0, 0, 0};
    Ticks(1);
    EXPECT_EQ(gBattle.bullets[0].state, kBulletDestroyed);
    EXPECT_EQ(gBattle.playerHp, 50);
    // Four ticks in all drain a charge of 3 to 0 and end the guard, so the next bullet strikes for
    // POW's 10, from 50 to 40.
    Ticks(3);
    EXPECT_EQ((std::vector<int>{gBattle.charge, gBattle.guard}), (std::vector<int>{0, 0}));
    gBattle.bullets[1] = BattleBullet{kBulletFlying, 255, 99, 300, 9900, 30000, 0, 0, 0, 1, 0, 0, 0, 0};
    Ticks(1);
    EXPECT_EQ(gBattle.playerHp, 40);
}

// Solid pictures standing in for the battle's art.
int Solid(int w, int h, uint32_t argb) {
    // Makes a soft image of the given size, fills it with one ARGB colour and returns its handle.
    const int soft = CreateSoftImageARGB8(w, h);
    FillSoftImageColor(soft, 0, 0, w, h, argb);
    return soft;
}

TEST_F(BattleSimulation, OneFrameShowsTheFieldTheBarsTheButtonsBulletsAndABlocker) {
    // The first special needs 20 %, the second 90 %, the third nothing, and the finisher 50 % with
    // a fourth value of 40. A charge of 60 out of 100 and an enemy at 50 then decide which buttons
    // are drawn ready.
    Define(WithSection(
        {"HP,100", "SP_ATK,1,20,0,5,1", "SP_ATK,1,90,0,5,1", "SP_ATK,1,0,0,5,1", "SP_ATK,1,50,50,40,0"}));
    BattlePictures& p = gBattle.pictures;
    p.background.soft = Solid(1024, 768, 0xFF203048);
    p.frame.soft = Solid(1024, 80, 0xFF404040);
    p.gauge.soft = Solid(32, 411, 0xFFE0C020);
    p.hpLeft.soft = Solid(357, 26, 0xFF30C040);
    p.hpRight.soft = Solid(357, 26, 0xFFD03030);
    // One colour for each button state, so the golden image tells the states apart.
    const uint32_t buttonColours[kBattleButtonStates] = {0xFF6080C0, 0xFF505050, 0xFF90B0F0, 0xFFF0F0A0};
    for (auto& button : p.buttons)
        for (int state = 0; state < kBattleButtonStates; ++state)
            button[state].soft = Solid(100, 100, buttonColours[state]);
    p.bullets[1].soft = Solid(64, 64, 0xFFF0F0F0);
    p.bullets[2].soft = Solid(64, 64, 0xFFF08020);
    for (int i = 0; i < 10; ++i)
        p.effects[kEffectBlockerB + i].soft = Solid(80, 40, 0xC040E0E0);
    for (int i = 0; i < 6; ++i)
        p.effects[kEffectAppearWeak + i].soft = Solid(64, 64, 0x80A0A0A0);
    p.damageRight.soft = Solid(200, 768, 0xFFFF0000);
    p.damageRight.madeWidth = 200;
    // Called once every picture is set and before any drawing, as the trim test also does.
    RecreateBattleGraphs();

    gBattle.charge = 60;
    gBattle.playerHp = 80;
    gBattle.enemyHp = 50;
    gBattle.enemyFlash = 4;
    // Bullets with different states, alphas and hit points, plus one thrown blocker at angle 0.5,
    // give the frame its moving parts.
    gBattle.bullets[0] = BattleBullet{kBulletFlying, 255, 600, 220, 60000, 22000, 100, 0, 0, 1, 0, 0, 0, 0};
    gBattle.bullets[1] = BattleBullet{kBulletFlying, 255, 700, 400, 70000, 40000, 100, 0, 0, 3, 0, 0, 0, 0};
    gBattle.bullets[2] =
        BattleBullet{kBulletAppearing, 128, 900, 340, 90000, 34000, 100, 0, 0, 1, 0, 0, 0, 0};
    gBattle.blockers[0] = {kBlockerThrown, 0, 400, 500, 0.5};
    // Brings the ready flags in line with the state set above before the buttons are drawn.
    UpdateChargeAndSpecials();
    // The pointer rests on the first special's button, so that button shows its hover state.
    gMousePos[0] = 250;
    gMousePos[1] = 700;
    HitTestBattleButtons();
    // The back buffer is cleared first, so the golden comparison sees only this frame.
    ClearDrawTarget();
    DrawBattleFrame();
    int w = 0, h = 0;
    const uint8_t* pixels = GetBackBufferPixels(&w, &h);
    ExpectMatchesGolden("battle_frame", pixels, w, h);
}

// Overlays drawn whole keep only what is not transparent, where it was: the frame is the same
// to the byte as with the whole pictures, a flash drawn at an opacity included, and a pixel of
// alpha 1 counts as drawn.
TEST_F(BattleSimulation, TrimmedOverlaysDrawTheSameFrameAsTheWholePictures) {
    // Draws one frame from the same seed and frame count, with or without trimming the two
    // overlays, and returns its pixels.
    auto frame = [this](bool trimmed) {
        ResetBattleState();
        SeedRandom(7);
        gFrameCount = 0;
        Define(WithSection({"HP,100"}));
        BattlePictures& p = gBattle.pictures;
        p.background.soft = Solid(1024, 768, 0xFF203048);
        // A fully transparent charge overlay with a half-opaque 40 by 30 block at (300, 200) and
        // one pixel of alpha 1 at (350, 240). The trimmed bounds run from 300 to 350 and from 200
        // to 240, which is 51 by 41.
        p.chargeFrame.soft = Solid(1024, 768, 0);
        FillSoftImageColor(p.chargeFrame.soft, 300, 200, 40, 30, 0x80E0A040);
        FillSoftImageColor(p.chargeFrame.soft, 350, 240, 1, 1, 0x01FFFFFF);
        // A transparent damage picture with a single block at (150, 100), 50 by 300, which alone
        // survives the trim.
        p.damageRight.soft = Solid(200, 768, 0);
        FillSoftImageColor(p.damageRight.soft, 150, 100, 50, 300, 0xC0FF2020);
        p.damageRight.madeWidth = 200;
        if (trimmed) {
            TrimTransparentBorder(p.chargeFrame);
            TrimTransparentBorder(p.damageRight);
            int w = 0, h = 0;
            GetSoftImageDimensions(p.chargeFrame.soft, &w, &h);
            EXPECT_EQ((std::vector<int>{p.chargeFrame.x, p.chargeFrame.y, w, h}),
                      (std::vector<int>{300, 200, 51, 41}));
            GetSoftImageDimensions(p.damageRight.soft, &w, &h);
            EXPECT_EQ((std::vector<int>{p.damageRight.x, p.damageRight.y, w, h}),
                      (std::vector<int>{150, 100, 50, 300}));
        }
        RecreateBattleGraphs();
        // Charging and a flash of 3 make both overlays appear in the frame.
        gBattle.chargeMode = kChargeFilling;
        gBattle.enemyFlash = 3;
        ClearDrawTarget();
        DrawBattleFrame();
        int w = 0, h = 0;
        const uint8_t* pixels = GetBackBufferPixels(&w, &h);
        return std::vector<uint8_t>(pixels, pixels + size_t(w) * h * 4);
    };
    const std::vector<uint8_t> whole = frame(false);
    const std::vector<uint8_t> trimmed = frame(true);
    ASSERT_EQ(whole.size(), size_t{1024} * 768 * 4);
    // Pixel (310, 210) lies in the charge block. Byte 0 is 0x48 only where the background shows
    // through.
    const size_t overlay = (size_t{210} * 1024 + 310) * 4;
    // x 824 + 160 takes the 200-wide damage picture as ending at the screen's right edge, which
    // puts column 160 inside its block at 150..199. Byte 2 is 0x20 where only the background
    // shows.
    const size_t flash = (size_t{200} * 1024 + 824 + 160) * 4;
    EXPECT_NE(whole[overlay], 0x48) << "the charge overlay is drawn";
    EXPECT_NE(whole[flash + 2], 0x20) << "the flash is drawn";
    // The two frames are compared whole, byte for byte.
    EXPECT_TRUE(whole == trimmed);
}

// The bounds come from the drawn pixels wherever they lie: the widest row in the middle, a
// lone pixel in a corner, a column down one edge, every pixel, none.
TEST_F(BattleSimulation, TrimKeepsTheBoundsOfEveryDrawnPixel) {
    struct Case {
        std::vector<std::vector<int>> rects; // x, y, w, h of alpha 1 and above
        std::vector<int> kept;               // x, y, w, h; the whole picture when nothing is cut
    };
    // In the first case the rectangles span x 2 to 31 and y 5 to 22, which gives 30 by 18 from (2,
    // 5). With nothing drawn, the whole 40 by 30 is kept.
    const Case cases[] = {
        {{{10, 5, 4, 2}, {2, 9, 30, 1}, {12, 20, 3, 3}}, {2, 5, 30, 18}},
        {{{39, 29, 1, 1}}, {39, 29, 1, 1}},
        {{{0, 0, 1, 1}, {20, 3, 1, 1}}, {0, 0, 21, 4}},
        {{{0, 4, 1, 26}}, {0, 4, 1, 26}},
        {{{0, 0, 40, 30}}, {0, 0, 40, 30}},
        {{}, {0, 0, 40, 30}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        BattlePicture picture;
        // A fresh, fully transparent 40 by 30 picture for each case, drawn on with alpha 1, the
        // least that counts.
        picture.soft = Solid(40, 30, 0);
        for (const std::vector<int>& r : c.rects)
            FillSoftImageColor(picture.soft, r[0], r[1], r[2], r[3], 0x01FFFFFF);
        TrimTransparentBorder(picture);
        int w = 0, h = 0;
        GetSoftImageDimensions(picture.soft, &w, &h);
        EXPECT_EQ((std::vector<int>{picture.x, picture.y, w, h}), c.kept) << "case " << i;
        // Each case makes its own image, so each one is deleted here.
        DeleteSoftImageHandle(picture.soft);
    }
}

} // namespace
