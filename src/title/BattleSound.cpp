// The battle's sounds: single effects, effects played several at once, the specials' sounds
// and the voices of the player's character and of the enemy.
#include <algorithm>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitSound.h"
#include "scene/Sound.h"
#include "title/BattleState.h"

namespace {

struct VoiceEntry {
    int index;
    const char* name;
};
using VoiceList = std::vector<VoiceEntry>;

// The voices each player type starts a battle with.
const VoiceList kStartVoices[] = {
    {{0, "bSE0010"}, {1, "bSE0011"}, {10, "bSE0017"}, {12, "bSE0018"}, {14, "bSE0019"}},
    {{0, "se_btl_mar_004_00"},
     {1, "se_btl_mar_004_00"},
     {10, "se_btl_mar_001_00"},
     {12, "se_btl_mar_013_00"},
     {14, "se_btl_mar_010_00"}},
    {{0, "bSE0010"},
     {1, "bSE0011"},
     {2, "bSE0030"},
     {3, "bSE0031"},
     {10, "bSE0017"},
     {11, "bSE0037"},
     {12, "bSE0018"},
     {13, "bSE0038"},
     {14, "bSE0019"},
     {15, "bSE0039"}},
    {{0, "se_btl_aza_024_00"},
     {10, "se_btl_aza_020_00"},
     {12, "se_btl_aza_002_00"},
     {14, "se_btl_aza_033_00"}},
    {{0, "se_btl_yur_008_00"},
     {10, "se_btl_yur_003_00"},
     {12, "se_btl_yur_025_00"},
     {14, "se_btl_yur_017_00"}},
};
constexpr int kPlayerTypeCount = 5;

const char* const kSingleSe[kBattleSeCount] = {"bSE0059", "bSE0058", "bSE0054", "bSE0056", "bSE0060",
                                               "bSE0061", "bSE0066", nullptr,   "bSE0055", "bSE0057"};
const char* const kPolyphonicSe[kBattlePolyphonicSets] = {"bSE0059", "bSE0058", "bSE0054", "bSE0056"};

// The specials that bring a sound of their own.
struct SpecialSound {
    int type;
    const char* name;
};
constexpr SpecialSound kSpecialSounds[] = {{kSpecialWearingBandThrows, "bSE0067"},
                                           {kSpecialBandThrows15, "bSE0068"},
                                           {kSpecialNarrowBandThrows, "SE084a"}};

// The sounds a start puts off, each to be loaded into its slot by the frames after the start,
// one a frame, or when first played if that is sooner: decoding them all held the start's
// frame for some 25 ms.
struct PendingSound {
    int* slot;
    std::string name;
};
std::vector<PendingSound> gPendingSounds;

void Defer(int* slot, const std::string& name) {
    gPendingSounds.push_back({slot, name});
}

void LoadPending(int* slot) {
    const auto pending = std::find_if(gPendingSounds.begin(), gPendingSounds.end(),
                                      [slot](const PendingSound& p) { return p.slot == slot; });
    if (pending == gPendingSounds.end()) return;
    *slot = LoadSe(pending->name);
    gPendingSounds.erase(pending);
}

// A slot that is freed is given up by its pending load too.
void Free(int* sound) {
    std::erase_if(gPendingSounds, [sound](const PendingSound& p) { return p.slot == sound; });
    if (*sound != -1) DeleteSoundHandle(*sound);
    *sound = -1;
}

// A battle sound is silent while the master's or the effects' mixer channel is muted, or the
// effects' volume is 0.
bool Refused() {
    const auto muted = [](int category) {
        const int channel = gMixerChannelOf[category];
        return channel >= 0 && channel < 32 &&
               (static_cast<uint32_t>(gVarG[ChannelMuteBits]) >> channel & 1) != 0;
    };
    return muted(kSoundMaster) || muted(kSoundEffect) || GetCategoryVolume(kSoundEffect) == 0;
}

void Play(int sound) {
    if (sound == -1 || Refused()) return;
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundEffect)), sound);
    PlaySoundHandle(sound, kPlayOnce, 1);
}

void FreeBattleVoices() {
    for (int& voice : gBattle.sounds.voices)
        Free(&voice);
    for (int& sound : gBattle.sounds.specialSe)
        Free(&sound);
}

} // namespace

void PlayBattleSe(int index) {
    if (index < 0 || index >= kBattleSeCount) return;
    LoadPending(&gBattle.sounds.battleSe[index]);
    Play(gBattle.sounds.battleSe[index]);
}

void PlayBattleSePolyphonic(int set) {
    if (set < 0 || set >= kBattlePolyphonicSets) return;
    for (int& sound : gBattle.sounds.seCopies[set]) {
        LoadPending(&sound);
        if (IsSoundPlaying(sound) == 1) continue;
        Play(sound);
        return;
    }
}

void PlaySpecialSe(int slot) {
    if (slot < 0 || slot >= kBattleSpecialLimit) return;
    LoadPending(&gBattle.sounds.specialSe[slot]);
    Play(gBattle.sounds.specialSe[slot]);
}

void PlayBattleVoice(int index) {
    if (index < 0 || index >= kBattleVoiceCount) return;
    LoadPending(&gBattle.sounds.voices[index]);
    const int voice = gBattle.sounds.voices[index];
    if (voice != -1 && IsSoundPlaying(voice) != 1) Play(voice);
}

void LoadAndPlayBattleVoice(const std::string& name, int index) {
    if (index < 0 || index >= kBattleVoiceCount) return;
    int& voice = gBattle.sounds.voices[index];
    if (IsSoundPlaying(voice) == 1) return;
    Free(&voice);
    voice = LoadSe(name);
    Play(voice);
}

void FreeBattleSounds() {
    FreeBattleVoices();
    for (int& sound : gBattle.sounds.battleSe)
        Free(&sound);
    for (auto& set : gBattle.sounds.seCopies)
        for (int& sound : set)
            Free(&sound);
}

void LoadBattleSounds() {
    FreeBattleSounds();
    BattleSounds& s = gBattle.sounds;
    for (int i = 0; i < kBattleSeCount; ++i)
        if (kSingleSe[i] != nullptr) Defer(&s.battleSe[i], kSingleSe[i]);
    for (int set = 0; set < kBattlePolyphonicSets; ++set)
        for (int& copy : s.seCopies[set])
            Defer(&copy, kPolyphonicSe[set]);
    for (const SpecialSound& special : kSpecialSounds) {
        const int slot = FindSpecialSlotByType(special.type);
        if (slot >= 0) Defer(&s.specialSe[slot], special.name);
    }
    // A player type past the known ones has no voices rather than another type's.
    if (gBattle.playerType >= 0 && gBattle.playerType < kPlayerTypeCount)
        for (const VoiceEntry& entry : kStartVoices[gBattle.playerType])
            Defer(&s.voices[entry.index], entry.name);
    if (!gBattle.enemyVoices[0].empty()) Defer(&s.voices[kVoiceEnemy], gBattle.enemyVoices[0]);
    for (int i = 0; i < gBattle.throwVoiceCount; ++i)
        Defer(&s.voices[kVoiceThrow + i], gBattle.throwVoiceNames[i]);
}

void LoadNextBattleSound() {
    if (!gPendingSounds.empty()) LoadPending(gPendingSounds.front().slot);
}

void ReplaceBattleVoice(int index, const std::string& name) {
    int& voice = gBattle.sounds.voices[index];
    Free(&voice);
    voice = name.empty() ? -1 : LoadSe(name);
}

void FreeHurtVoices() {
    for (int i = kVoiceHurt; i < kVoiceHurt + 4; ++i)
        Free(&gBattle.sounds.voices[i]);
}
