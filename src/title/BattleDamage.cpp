// The damage rules: hit points, flashes, and the levels of the characters with their pictures
// and voices.
#include <algorithm>
#include <cstdint>
#include <string>

#include "kit/KitSound.h"
#include "scene/Manpu.h"
#include "title/BattleState.h"

namespace {

// The level's floor is its percentage of the maximum, worked in 64 bits so that percent times
// maxHp cannot overflow: 40 percent of 250 gives 100.
int64_t LevelFloor(const BattleLevel& level, int maxHp) {
    return int64_t{level.percent} * maxHp / 100;
}

// The hurt voice of a player who stays at their level.
int HurtVoice(int type, int level, int hits) {
    switch (type) {
    case 0:
        // Type 0 alternates voices 0 and 1 by hit parity at levels 0 and 1, uses voice 0 at level
        // 2 and has none beyond; -1 means silence.
        return level < 2 ? (hits & 1) : level == 2 ? 0 : -1;
    case 1:
    case 3:
    case 4:
        return 0;
    case 2:
        // Type 2 cycles four voices by hits & 3 at level 1, alternates two at levels 0 and 2, and
        // is silent beyond.
        return level == 1 ? (hits & 3) : level <= 2 ? (hits & 1) : -1;
    default:
        return -1;
    }
}

// What falling to level 1 or 2 does to the player's voices.
void ChangeLevelVoices(int type, int level, int hits) {
    // `level` is the new level, 1 or 2.
    const bool first = level == 1;
    switch (type) {
    case 0:
        LoadAndPlayBattleVoice(first ? "bSE0015" : "bSE0016", kVoiceLevel);
        ReplaceBattleVoice(0, first ? "bSE0012" : "bSE0014");
        if (first) ReplaceBattleVoice(1, "bSE0013");
        break;
    case 1:
        ReplaceBattleVoice(0, first ? "se_btl_mar_006_00" : "se_btl_mar_007_00");
        break;
    case 2:
        if (first) {
            LoadAndPlayBattleVoice((hits & 1) != 0 ? "bSE0015" : "bSE0035", kVoiceLevel);
            ReplaceBattleVoice(0, "bSE0012");
            ReplaceBattleVoice(1, "bSE0013");
            ReplaceBattleVoice(2, "bSE0032");
            ReplaceBattleVoice(3, "bSE0033");
        } else {
            LoadAndPlayBattleVoice((hits & 1) != 0 ? "bSE0016" : "bSE0036", kVoiceLevel);
            ReplaceBattleVoice(0, "bSE0014");
            ReplaceBattleVoice(1, "bSE0036");
        }
        break;
    case 3:
        ReplaceBattleVoice(0, first ? "se_btl_aza_028_00" : "se_btl_aza_029_00");
        break;
    case 4:
        ReplaceBattleVoice(0, first ? "se_btl_yur_011_00" : "se_btl_yur_013_00");
        break;
    default:
        break;
    }
}

bool AnyBattleVoicePlaying() {
    for (int voice : gBattle.sounds.voices)
        if (voice != -1 && IsSoundPlaying(voice) == 1) return true;
    return false;
}

} // namespace

void DamagePlayer(int amount) {
    BattleState& b = gBattle;
    // The subtraction is done in 64 bits and clamped to 0, so a huge amount cannot wrap the hit
    // points.
    b.playerHp = static_cast<int>(std::clamp<int64_t>(int64_t{b.playerHp} - amount, 0, INT32_MAX));
    b.playerFlash = 10;
    b.hitCount += 1;
    // The last level a definition gives is never left.
    const bool lastLevel = b.playerLevel + 1 >= b.playerLevelCount;
    // The player stays at the level while the hit points are at or above its floor; one hit moves
    // at most one level down.
    if (lastLevel || b.playerHp >= LevelFloor(b.playerLevels[b.playerLevel], b.playerMaxHp)) {
        // No hurt voice starts over a battle voice that is still playing.
        if (AnyBattleVoicePlaying()) return;
        const int voice = HurtVoice(b.playerType, b.playerLevel, b.hitCount);
        if (voice >= 0) PlayBattleVoice(kVoiceHurt + voice);
        return;
    }
    b.playerLevel += 1;
    // The picture changes first, so ComposeBattleCharacters lays out the new level's picture.
    b.playerPicture = b.playerLevels[b.playerLevel].name;
    ComposeBattleCharacters(1);
    FreeHurtVoices();
    StartManpu(b.levelEffects[b.playerLevel - 1], 0, 0);
    if (b.playerLevel <= 2) ChangeLevelVoices(b.playerType, b.playerLevel, b.hitCount);
}

void DamageEnemy(int amount) {
    BattleState& b = gBattle;
    // The flash lasts at least 5 ticks; damage 40 gives 8.
    b.enemyFlash = std::max(5, amount / 5);
    // Ordinary damage never defeats the enemy: only the finisher does.
    b.enemyHp = static_cast<int>(std::clamp<int64_t>(int64_t{b.enemyHp} - amount, 1, INT32_MAX));
    const bool lastLevel = b.enemyLevel + 1 >= b.enemyLevelCount;
    // The enemy falls one level when its hit points drop below the floor, unless it is already at
    // the last level.
    if (!lastLevel && b.enemyHp < LevelFloor(b.enemyLevels[b.enemyLevel], b.enemyMaxHp)) {
        b.enemyLevel += 1;
        b.enemyPicture = b.enemyLevels[b.enemyLevel].name;
        ComposeBattleCharacters(1);
        // The level's voice replaces the enemy voice before it plays, so the hit that lowers the
        // level already uses the new voice.
        ReplaceBattleVoice(kVoiceEnemy, b.enemyVoices[b.enemyLevel]);
    }
    PlayBattleVoice(kVoiceEnemy);
}
