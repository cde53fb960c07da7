// The player's input in the battle: throws into the field, attacks on the enemy, charging,
// the specials and the guard, and the buttons under the pointer.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <numbers>

#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScriptRandom.h"
#include "scene/Manpu.h"
#include "title/Battle.h"
#include "title/BattleState.h"

namespace {

constexpr int kFieldRightMargin = 64;
// Thrown blockers turn by -45 to 59 degrees.
constexpr int kAngleSpan = 105;
constexpr int kAngleLow = 45;
constexpr int kGuardButton = 0;
// Player type 2 alternates between two voices by its throws.
constexpr int kAlternatingVoicesType = 2;

double RandomAngle() {
    return (NextRandom() % kAngleSpan - kAngleLow) * std::numbers::pi / 180.0;
}

void Throw(BattleBlocker& blocker, int state, int x, int y) {
    blocker.x = x;
    blocker.y = y;
    blocker.state = state;
    blocker.progress = 0;
    blocker.angle = RandomAngle();
    gBattle.throwCount += 1;
}

// The weights share out 100: a voice by chance, or silence for what they leave.
void PlayThrowVoice() {
    int r = NextRandom() % 100;
    for (int i = 0; i < gBattle.throwVoiceCount; ++i) {
        r -= gBattle.throwVoiceWeights[i];
        if (r < 0) {
            PlayBattleVoice(kVoiceThrow + i);
            return;
        }
    }
}

// What a throw into the field does while a special runs; the new state of the blocker.
int SpecialThrow(int x, int y) {
    BattleState& b = gBattle;
    switch (b.specialType) {
    case kSpecialBandThrows:
        PlayBattleSe(kSeThrowSpecial2);
        DamageEnemy(b.specialDamage);
        return kBlockerSpecial2;
    case kSpecialWideThrows:
        PlayBattleSe(kSeThrowSpecial3);
        if (x > b.spawnX - kFieldRightMargin) DamageEnemy(b.specialDamage);
        return kBlockerSpecial3;
    case kSpecialTallThrows:
        PlayBattleSe(kSeThrowSpecial3);
        return kBlockerSpecial9;
    case kSpecialWearingBandThrows:
    case kSpecialBandThrows15:
    case kSpecialNarrowBandThrows:
        DamageEnemy(b.specialDamage);
        PlaySpecialSe(b.specialIndex);
        return b.specialType == kSpecialWearingBandThrows ? kBlockerSpecial12
               : b.specialType == kSpecialBandThrows15    ? kBlockerSpecial15
                                                          : kBlockerSpecial19;
    case kSpecialBlastThrow:
        StartManpuAt("YUR2_MAIN", x - 512, y - 384);
        DamageEnemy(b.specialDamage);
        return kBlockerSpecial16;
    case kSpecialSquareBlastThrow:
        StartManpuAt("SPW3_MAIN", x - 512, y - 384);
        DamageEnemy(b.specialDamage);
        return kBlockerSpecial20;
    case kSpecialLineShield:
        return kBlockerSpecial17;
    default:
        return kBlockerThrown;
    }
}

void ThrowIntoField(int x, int y) {
    BattleState& b = gBattle;
    const int64_t bottom = b.laneTop + int64_t{kBattleLaneCount} * b.laneHeight;
    if (x < b.playerLineX || x >= int64_t{b.spawnX} + kFieldRightMargin || y < b.laneTop || y >= bottom)
        return;
    for (int k = kBattleBlockerCount - 1; k >= 0; --k) {
        BattleBlocker& blocker = b.blockers[k];
        if (blocker.state != kBlockerReady) continue;
        Throw(blocker, kBlockerThrown, x, y);
        if (b.specialType == 0) {
            PlayBattleSePolyphonic(kSetThrowField);
            PlayThrowVoice();
        } else {
            blocker.state = SpecialThrow(x, y);
        }
        return;
    }
}

bool EmpowersAttacks(int specialType) {
    return specialType == kSpecialBandThrows || specialType == kSpecialWideThrows ||
           specialType == kSpecialTallThrows;
}

void AttackEnemy(int x, int y) {
    BattleState& b = gBattle;
    if (!b.enemyRect.Holds(x, y)) return;
    for (BattleBlocker& blocker : b.blockers) {
        if (blocker.state != kBlockerReady) continue;
        Throw(blocker, kBlockerAtEnemy, x, y);
        PlayBattleSePolyphonic(kSetThrowEnemy);
        break;
    }
    DamageEnemy(EmpowersAttacks(b.specialType) ? b.specialDamage : b.playerPower);
}

// The button under the pointer is known from the pointer's last move, so a second press that
// did not move it would find the button of a special that is no longer ready. Such a press
// fires nothing: the button is drawn disabled, and a player expects a disabled button to do
// nothing.
void FireSpecial() {
    BattleState& b = gBattle;
    if (b.hoverButton <= 1 || b.specialLeft != 0) return;
    const int s = b.hoverButton - 2;
    BattleSpecial& special = b.specials[s];
    if (special.ready == 0) return;
    b.specialButton = b.hoverButton - 1;
    b.specialType = special.type;
    b.specialLeft = b.specialTotal = special.duration;
    b.specialDamage = special.damage;
    // A special that costs more than the charge present leaves the charge below 0.
    const int64_t charge = b.charge - int64_t{special.chargeCost} * b.chargeMax / 100;
    b.charge = static_cast<int>(std::clamp<int64_t>(charge, INT_MIN, INT_MAX));
    if (!special.effect.empty()) StartManpu(special.effect, 0, 0);
    b.specialIndex = s;
    if (s == kFinisherSpecial) {
        b.endState = kBattleWon;
        b.enemyHp = 0;
    }
}

} // namespace

void HandleBattlePress(int pressed) {
    BattleState& b = gBattle;
    // A decided battle takes no more presses: a finisher pressed during the losing effect would
    // turn the loss into a win.
    if ((pressed & 1) == 0 || gManpuWaitMode != 0 || b.endState != kBattleRunning) return;
    const int x = gMousePos[0];
    const int y = gMousePos[1];
    ThrowIntoField(x, y);
    AttackEnemy(x, y);
    if (b.chargeRect.Holds(x, y)) {
        b.chargeMode = kChargeFilling;
        PlayBattleVoice(BattleVoiceForType(kVoiceCharge));
    }
    FireSpecial();
    if (b.hoverButton == kGuardButton + 1 && GuardAllowed()) {
        b.guard = 1;
        b.chargeMode = kChargeGuarding;
        PlayBattleVoice(BattleVoiceForType(kVoiceGuard));
    }
}

void StopChargeAndGuard() {
    gBattle.guard = 0;
    gBattle.chargeMode = kChargeIdle;
}

void HitTestBattleButtons() {
    BattleState& b = gBattle;
    b.hoverButton = 0;
    for (int i = 0; i < kBattleButtonCount; ++i) {
        if (!b.buttons[i].Holds(gMousePos[0], gMousePos[1])) continue;
        const bool enabled = i == kGuardButton ? GuardAllowed() : b.specials[i - 1].ready != 0;
        if (enabled) b.hoverButton = i + 1;
        return;
    }
}

// A charge below 0, left by a special that cost more than there was, guards as any other:
// the guard's first tick empties the gauge.
bool GuardAllowed() {
    return gBattle.charge != 0;
}

int BattleVoiceForType(int voice) {
    return gBattle.playerType == kAlternatingVoicesType ? voice + (gBattle.throwCount & 1) : voice;
}
