// One 16 ms tick of the battle: attacks spawn bullets, bullets fly and meet blockers or the
// player, blockers refill and run their animations, and the running special acts.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/FrameClock.h"
#include "core/Global.h"
#include "scene/Manpu.h"
#include "title/BattleState.h"

namespace {

// A bullet's picture is 64 pixels square; its centre meets the blockers.
constexpr int kBulletHalf = 32;
// The battle's field is 1024 pixels wide; a bullet this far past its right edge has left it.
constexpr int kFieldWidth = 1024;
constexpr int kOffFieldMargin = 64;
constexpr int kAnimationEnd = 254;
constexpr int kSpecialAnimationStep = 16;
constexpr int kAppearStep = 16;
constexpr int kVanishStep = 32;
constexpr int kExtraRefillBlockers = 3;

int Clamped(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The attacks of the current phase: [begin, end).
void PhaseRange(int* begin, int* end) {
    const BattleState& b = gBattle;
    *begin = b.berserkPhase == 0 ? 0 : b.berserk[b.berserkPhase - 1].firstAttack;
    *end = b.berserk[b.berserkPhase].firstAttack;
}

void EnterBerserkPhase() {
    BattleState& b = gBattle;
    if (b.berserkPhase >= b.berserkCount || b.enemyHp >= b.berserk[b.berserkPhase].hpThreshold) return;
    const BattleBerserk& phase = b.berserk[b.berserkPhase];
    if (!phase.effect.empty()) StartManpu(phase.effect, 0, 0);
    b.nextAttack = phase.firstAttack;
    b.berserkPhase += 1;
}

// An index past the list (a LOOP after the last ATK line) reads as a pause of no length.
BattleAttack AttackAt(int index) {
    const auto& attacks = gBattle.attacks;
    if (index < 0 || index >= static_cast<int>(attacks.size())) return BattleAttack{};
    return attacks[static_cast<size_t>(index)];
}

void LaunchBullet(BattleBullet& bullet, const BattleAttack& attack) {
    const BattleState& b = gBattle;
    bullet = BattleBullet{};
    bullet.state = kBulletAppearing;
    bullet.hp = attack.hp;
    bullet.type = attack.type;
    bullet.speedX = attack.speedX;
    bullet.speedY = attack.speedY;
    bullet.accel = attack.accel;
    bullet.x = b.spawnX;
    bullet.y = Clamped(b.laneTop + int64_t{attack.lane} * b.laneHeight);
    bullet.fineX = Clamped(int64_t{bullet.x} * 100);
    bullet.fineY = Clamped(int64_t{bullet.y} * 100);
    switch (attack.type) {
    case kBulletWeaveSmall:
        bullet.swing = 6;
        break;
    case kBulletWeaveWide:
        bullet.swing = 10;
        break;
    case kBulletBlinkShort:
    case kBulletBlinkLong: {
        const int swing = attack.accel / 100;
        bullet.swing = swing == 0 ? 10 : std::max(2, swing);
        bullet.accel = 0;
        bullet.blinkPeriod = attack.type == kBulletBlinkShort ? 30 : 60;
        break;
    }
    default:
        break;
    }
    PlayBattleSePolyphonic(kSetNewBullet);
}

// Spawns the attacks that are due. Every round either takes a bullet slot or stops, so the
// loop ends even with delays of 0. A phase that has run out loops to its start, the first
// phase to loopStart, whether or not that lies inside it: a phase without attacks (a BERSERK
// line ahead of every ATK line) repeats the attack there.
void SpawnAttacks() {
    BattleState& b = gBattle;
    const int attackCount = static_cast<int>(b.attacks.size());
    while (b.timer >= b.delay) {
        b.timer = Clamped(int64_t{b.timer} - b.delay);
        EnterBerserkPhase();
        int begin = 0, end = 0;
        PhaseRange(&begin, &end);
        if (b.nextAttack >= end) b.nextAttack = b.berserkPhase == 0 ? b.loopStart : begin;
        const int i = b.nextAttack;
        b.nextAttack += 1;
        b.delay = AttackAt(b.nextAttack == attackCount ? b.loopStart : i + 1).delay;
        const BattleAttack attack = AttackAt(i);
        if (attack.hp == 0) return;
        BattleBullet* free =
            std::find_if(std::begin(b.bullets), std::end(b.bullets),
                         [](const BattleBullet& bullet) { return bullet.state == kBulletFree; });
        if (free == std::end(b.bullets)) return;
        LaunchBullet(*free, attack);
    }
}

void Destroy(BattleBullet& bullet) {
    bullet.state = kBulletDestroyed;
    bullet.fade = 0;
}

// A destroyed decoy costs the player.
void Penalty() {
    BattleState& b = gBattle;
    b.playerHp = Clamped(std::max<int64_t>(0, int64_t{b.playerHp} - b.penalty));
    PlayBattleSePolyphonic(kSetBulletDestroyed);
    DamagePlayer(b.enemyPower);
}

void DestroyWithPenaltyForDecoy(BattleBullet& bullet) {
    Destroy(bullet);
    if (bullet.type == kBulletDecoy) {
        Penalty();
    } else {
        PlayBattleSePolyphonic(kSetBulletDestroyed);
    }
}

bool InBox(int dx, int dy, int rx, int ry) {
    return -rx < dx && dx < rx && -ry < dy && dy < ry;
}

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}

// A thrown blocker meets an ordinary bullet: weak ones are erased and charge the gauge, strong
// ones break the blocker and lose 1 hp.
void MeetThrownBlocker(BattleBullet& bullet, BattleBlocker& blocker) {
    BattleState& b = gBattle;
    if (bullet.type == kBulletDecoy) {
        Destroy(bullet);
        Penalty();
    } else if (bullet.hp < 2) {
        Destroy(bullet);
        b.charge = Clamped(std::min<int64_t>(int64_t{b.charge} + b.chargeGain, b.chargeMax));
        PlayBattleSePolyphonic(kSetBulletDestroyed);
    } else {
        blocker.state = kBlockerBroken;
        bullet.hp -= 1;
        PlayBattleSe(kSeBlockerBreaks);
    }
}

void Catch(BattleBullet& bullet, BattleBlocker& blocker) {
    const int r = gBattle.blockerReach;
    const int dx = Clamped(int64_t{bullet.x} + kBulletHalf - blocker.x);
    const int dy = Clamped(int64_t{bullet.y} + kBulletHalf - blocker.y);
    const bool decoy = bullet.type == kBulletDecoy;
    switch (blocker.state) {
    case kBlockerThrown:
        if (InBox(dx, dy, r, r)) MeetThrownBlocker(bullet, blocker);
        break;
    case kBlockerSpecial17:
        if (!decoy && InBox(dx, dy, r, r)) MeetThrownBlocker(bullet, blocker);
        break;
    case kBlockerSpecial2:
    case kBlockerSpecial15:
        if (!InRange(dy, -80, 79)) break;
        Destroy(bullet);
        if (decoy) Penalty();
        break;
    case kBlockerSpecial3:
        if (!InBox(dx, dy, 2 * r, 2 * r)) break;
        Destroy(bullet);
        PlayBattleSePolyphonic(kSetBulletDestroyed);
        break;
    case kBlockerSpecial9:
        if (!InBox(dx, dy, r, 2 * r)) break;
        Destroy(bullet);
        PlayBattleSePolyphonic(kSetBulletDestroyed);
        break;
    case kBlockerSpecial12:
        if (!InRange(dy, -80, 79)) break;
        if (decoy) {
            Destroy(bullet);
            Penalty();
        } else if (--bullet.hp <= 0) {
            Destroy(bullet);
            PlayBattleSePolyphonic(kSetBulletDestroyed);
        }
        break;
    case kBlockerSpecial16:
        if (InRange(dx, -127, 127) && InRange(dy, -383, 383)) DestroyWithPenaltyForDecoy(bullet);
        break;
    case kBlockerSpecial19:
        if (InRange(dy, -64, 63)) DestroyWithPenaltyForDecoy(bullet);
        break;
    case kBlockerSpecial20:
        if (InRange(dx, -127, 127) && InRange(dy, -127, 127)) DestroyWithPenaltyForDecoy(bullet);
        break;
    default:
        break;
    }
}

void MoveVertically(BattleBullet& bullet) {
    const BattleState& b = gBattle;
    switch (bullet.type) {
    case kBulletWeaveSmall:
    case kBulletWeaveWide: {
        const int turn = bullet.type == kBulletWeaveWide ? 10 : 6;
        bullet.fineY = Clamped(int64_t{bullet.fineY} + 100 * int64_t{bullet.swing});
        if (bullet.phase == 0) {
            if (--bullet.swing < -turn) bullet.phase = 1;
        } else if (++bullet.swing > turn) {
            bullet.phase = 0;
        }
        break;
    }
    case kBulletBlinkShort:
    case kBulletBlinkLong:
        if (++bullet.phase > bullet.blinkPeriod) bullet.phase = 0;
        [[fallthrough]];
    default: {
        bullet.fineY = Clamped(int64_t{bullet.fineY} + bullet.speedY);
        const int64_t y = bullet.fineY / 100;
        const int64_t bottom = b.laneTop + 6 * int64_t{b.laneHeight};
        if ((y < b.laneTop && bullet.speedY < 0) || (y >= bottom && bullet.speedY > 0))
            bullet.speedY = Clamped(-int64_t{bullet.speedY});
        break;
    }
    }
    bullet.y = bullet.fineY / 100;
}

bool Hidden(const BattleBullet& bullet) {
    return (bullet.type == kBulletBlinkShort || bullet.type == kBulletBlinkLong) &&
           bullet.phase > bullet.blinkPeriod - bullet.swing;
}

// The blockers, then the player's line. Every test meets the bullet, even after an earlier one
// has destroyed it: a bullet caught twice charges twice, a decoy caught twice costs twice, and
// a bullet caught on the player's line strikes the player all the same.
void TestBullet(BattleBullet& bullet) {
    BattleState& b = gBattle;
    if (Hidden(bullet)) return;
    for (int k = 0; k < b.blockerCount; ++k)
        Catch(bullet, b.blockers[k]);
    if (bullet.x >= b.playerLineX) return;
    if (b.guard == 0 && bullet.type != kBulletDecoy && b.specialType != kSpecialLineShield) {
        bullet.state = kBulletStruck;
        bullet.fade = 0;
        PlayBattleSe(kSePlayerStruck);
        DamagePlayer(b.enemyPower);
    } else {
        Destroy(bullet);
        if (b.specialType == kSpecialLineShield) PlayBattleSePolyphonic(kSetBulletDestroyed);
    }
}

// Right of the field, with its speed and its acceleration both carrying it away from the line,
// a bullet never comes back; kept, it would hold its slot for the rest of the battle. On the
// line's side nothing is freed: a bullet there strikes as soon as it shows.
bool FliesAwayForEver(const BattleBullet& bullet) {
    const int64_t right = std::max(gBattle.spawnX, kFieldWidth) + int64_t{kOffFieldMargin};
    return bullet.x > right && bullet.speedX <= 0 && bullet.accel <= 0;
}

bool MeetsAppearingBullets(int specialType) {
    return specialType == kSpecialBlastThrow || specialType == kSpecialNarrowBandThrows;
}

void StepBullet(BattleBullet& bullet) {
    const BattleState& b = gBattle;
    switch (bullet.state) {
    case kBulletAppearing:
        bullet.fade += kAppearStep;
        if (bullet.fade > 255) {
            bullet.fade = 255;
            bullet.state = kBulletFlying;
        }
        if (!MeetsAppearingBullets(b.specialType)) return;
        MoveVertically(bullet);
        TestBullet(bullet);
        return;
    case kBulletFlying:
        bullet.fineX = Clamped(int64_t{bullet.fineX} - bullet.speedX);
        bullet.speedX = Clamped(int64_t{bullet.speedX} + bullet.accel);
        bullet.x = bullet.fineX / 100;
        MoveVertically(bullet);
        TestBullet(bullet);
        if (bullet.state == kBulletFlying && FliesAwayForEver(bullet)) bullet = BattleBullet{};
        return;
    case kBulletDestroyed:
    case kBulletStruck:
        bullet.fade += kVanishStep;
        if (bullet.fade > 255) bullet = BattleBullet{};
        return;
    default:
        return;
    }
}

bool DoublesRefill(int specialType) {
    return specialType == kSpecialStrikeRefillAndEmpty || specialType == kSpecialStrikeAndRefill;
}

void RefillOneBlocker() {
    BattleState& b = gBattle;
    const bool doubled = DoublesRefill(b.specialType);
    const int limit = std::min(kBattleBlockerCount, b.blockerCount + (doubled ? kExtraRefillBlockers : 0));
    for (int k = 0; k < limit; ++k) {
        BattleBlocker& blocker = b.blockers[k];
        if (blocker.state != kBlockerRefilling) continue;
        blocker.progress = Clamped(int64_t{blocker.progress} + (doubled ? 2 : 1) * int64_t{b.refillStep});
        if (blocker.progress > 255) blocker.state = kBlockerReady;
        return;
    }
}

void Animate(BattleBlocker& blocker, int step) {
    blocker.progress = Clamped(int64_t{blocker.progress} + step);
    if (blocker.progress > kAnimationEnd) blocker = BattleBlocker{};
}

void StepBlockers() {
    BattleState& b = gBattle;
    RefillOneBlocker();
    for (BattleBlocker& blocker : b.blockers) {
        switch (blocker.state) {
        case kBlockerThrown:
        case kBlockerBroken:
        case kBlockerAtEnemy:
            Animate(blocker, b.fadeStep);
            break;
        case kBlockerSpecial2:
        case kBlockerSpecial3:
        case kBlockerSpecial9:
        case kBlockerSpecial12:
        case kBlockerSpecial15:
        case kBlockerSpecial17:
        case kBlockerSpecial19:
            Animate(blocker, kSpecialAnimationStep);
            break;
        case kBlockerSpecial16:
        case kBlockerSpecial20:
            // These specials give one throw each.
            b.specialButton = b.specialLeft = b.specialType = 0;
            Animate(blocker, kSpecialAnimationStep);
            break;
        default:
            break;
        }
    }
}

void DestroyBullets(bool appearingToo, bool decoysToo) {
    for (BattleBullet& bullet : gBattle.bullets) {
        const bool moving =
            bullet.state == kBulletFlying || (appearingToo && bullet.state == kBulletAppearing);
        if (moving && (decoysToo || bullet.type != kBulletDecoy)) Destroy(bullet);
    }
}

// The specials that act at once, on the first tick after they were fired; false for the
// specials that change the throws instead.
bool ActImmediately(int type) {
    BattleState& b = gBattle;
    switch (type) {
    case kSpecialStrike1:
    case kSpecialStrikeAndRefill:
    case kSpecialStrike11:
        DamageEnemy(b.specialDamage);
        return true;
    case kSpecialStrikeRefillAndEmpty:
    case kSpecialStrikeAndEmpty8:
    case kSpecialStrikeAndEmpty10:
    case kSpecialStrikeAndEmpty14:
    case kSpecialStrikeAndEmpty18:
    case kSpecialStrikeAndEmpty21:
        DamageEnemy(b.specialDamage);
        b.enemyHp = 0;
        return true;
    case kSpecialSweep6:
    case kSpecialSweep7:
        DestroyBullets(false, true);
        DamageEnemy(b.specialDamage);
        return true;
    case kSpecialSweepButDecoys:
        DestroyBullets(true, false);
        DamageEnemy(b.specialDamage);
        return true;
    default:
        return false;
    }
}

// Immediate specials count their time down as well, so that a special with a duration does
// not keep every later one from being fired.
void StepSpecial() {
    BattleState& b = gBattle;
    if (b.specialType == 0 && b.specialLeft <= 0) return;
    if (b.specialType != 0 && ActImmediately(b.specialType)) b.specialType = 0;
    if (--b.specialLeft < 1) b.specialButton = b.specialType = b.specialLeft = 0;
    for (int k = b.blockerCount; k < kBattleBlockerCount; ++k)
        b.blockers[k] = BattleBlocker{};
}

} // namespace

void RunBattleTick() {
    BattleState& b = gBattle;
    SpawnAttacks();
    for (BattleBullet& bullet : b.bullets)
        StepBullet(bullet);
    StepBlockers();
    StepSpecial();
    b.timer = Clamped(int64_t{b.timer} + kLogicFrameMs);
    if (b.playerHp < 1 && b.endState == kBattleRunning) {
        b.playerHp = 0;
        gVarV[kBattleResultVariable] = kBattleResultLost;
        b.endState = kBattleLost;
        StartManpu(b.loseEffect, 0, 0);
    }
}

void UpdateChargeAndSpecials() {
    BattleState& b = gBattle;
    if (b.chargeMode == kChargeFilling) {
        b.charge = std::min(b.charge + 1, std::max(b.chargeMax, 0));
    } else if (b.chargeMode == kChargeGuarding) {
        // The guard ends where the gauge would go below 0, and leaves it empty: a charge in
        // debt is emptied on the guard's first tick.
        if (b.charge > 0) {
            b.charge -= 1;
        } else {
            b.charge = 0;
            b.guard = 0;
        }
    }
    // A gauge of no size is never charged at all. A special fired for more than the charge
    // present leaves the charge, and its share, below 0.
    const int64_t percent = b.chargeMax > 0 ? int64_t{b.charge} * 100 / b.chargeMax : 0;
    const bool finisherAllowed =
        int64_t{b.enemyHp} <= int64_t{b.enemyMaxHp} * b.specials[kFinisherSpecial].damage / 100;
    for (int s = 0; s < kBattleSpecialLimit; ++s) {
        BattleSpecial& special = b.specials[s];
        // A special that no battle of the run has defined is never ready, even one that needs
        // no charge.
        special.ready = special.defined && percent >= special.chargeNeeded ? 1 : 0;
        if (s == kFinisherSpecial && !finisherAllowed) special.ready = 0;
    }
    if (b.guard != 0) b.guard += 1;
}
