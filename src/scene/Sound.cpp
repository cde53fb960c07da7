// Sound categories and volumes, the refusal rules, the voice channel and the loop voices.
#include "scene/Sound.h"

#include <algorithm>

#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitSound.h"
#include "kit/Sjis.h"
#include "scene/SoundInternal.h"
#include "scene/SoundStream.h"
#include "scene/TimedEvents.h"

// Decides whether each sound category plays and how loud, and drives the voice channel and the two
// loop voices. Volumes come from the player's settings in gVarG, read either per mixer channel or
// in the classic five-value group. They are scaled by a per-character factor, found by matching
// the name against prefixes and filter names. ApplyMasterVolume then applies the master level or
// silences everything. The shared SoundChannels record, reached through Channels(), holds the
// handles: starting a voice frees the old one and silences the loop voices until StopVoice
// restores them.
std::string gVoiceFilterNames[kVoiceFilterCount];
int gVoiceFilterX[kVoiceFilterCount] = {};
// By default category n is bound to mixer channel n.
int gMixerChannelOf[kSoundCategoryCount] = {0, 1, 2, 3, 4, 5, 6};
int gMixerDefaultVolume[kMixerChannelCount] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
int gSoundActive = 0;

namespace {

constexpr int kClassicVolumeCount = 5;
constexpr int kVoicePrefixCount = 16;
// 256 is the unity factor for character and loop-voice levels; for example, a level of 128 halves
// the category volume.
constexpr int kFullFactor = 256;
// Gives 33 volume steps, from 32/32 down to 0/32.
constexpr int kFadeSteps = 32;
constexpr int kSecondVoiceArchive = 1;

int ClampVolume(int value) {
    return std::clamp(value, 0, 255);
}

int SettingFactor(int index) {
    return std::clamp(gVarG[index], 0, kFullFactor);
}

// The channel a category is bound to; a binding outside the ten channels keeps the default.
int ChannelOf(int category) {
    const int channel = gMixerChannelOf[category];
    // Example: the voice category (2) bound to 12 falls back to channel 2, so it uses channel 2's
    // mute bit and volume.
    return channel >= 0 && channel < kMixerChannelCount ? channel : category;
}

// An empty prefix never matches, so unused filter entries neither mute nor scale any name.
bool Occurs(const std::string& prefix, const std::string& name, bool atStartOnly) {
    if (prefix.empty()) return false;
    // With atStartOnly the prefix must begin the name; otherwise it may sit anywhere in it.
    return atStartOnly ? name.compare(0, prefix.size(), prefix) == 0 : name.find(prefix) != std::string::npos;
}

// Every group takes its defaults when the player has none of its values (a first start).
void DefaultVolumeGroup(int first, int count, const int* defaults) {
    // A group with any non-zero value is left untouched, even if some of its values are 0.
    if (std::all_of(gVarG + first, gVarG + first + count, [](int v) { return v == 0; }))
        std::copy(defaults, defaults + count, gVarG + first);
}

// Both loop voices get the loop-voice category volume times the single shared loopVoiceLevel.
void RestoreLoopVoiceVolumes() {
    SoundChannels& c = Channels();
    const int volume = ApplyMasterVolume(GetCategoryVolume(kSoundLoopVoice) * c.loopVoiceLevel / kFullFactor);
    for (int sound : c.loopVoices)
        SetSoundVolume(volume, sound);
}

// One part of a loop-voice argument; false when it is missing and the rest must not be tried.
bool StartLoopVoice(const std::string& name, int index, int playType) {
    SoundChannels& c = Channels();
    // A muted name counts as handled, so the second part of a pair is still tried.
    if (IsVoiceMutedForName(name)) return true;
    // The level is shared, so the second part's character overwrites the first one's for later
    // restores.
    c.loopVoiceLevel = GetCharacterVoiceVolume(name);
    int sound = LoadVoice(name);
    if (sound < 0) {
        ReportMissingSound("CV: ", name);
        return false;
    }
    c.loopVoices[index] = sound;
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundLoopVoice) * c.loopVoiceLevel / kFullFactor),
                   sound);
    // While a main voice plays, a newly started loop voice stays silent; StopVoice brings it back.
    if (c.voice >= 0) SetSoundVolume(0, sound);
    PlaySoundHandle(sound, playType, 1);
    return true;
}

} // namespace

SoundChannels& Channels() {
    static SoundChannels channels;
    return channels;
}

bool IsMixerStyle() {
    return gSystemLayout[kLayoutMixerStyle] != 0;
}

bool IsChannelMuted(int category) {
    // Bit n of the mute setting mutes mixer channel n; the category is first mapped to its
    // channel.
    return (static_cast<uint32_t>(gVarG[ChannelMuteBits]) >> ChannelOf(category) & 1) != 0;
}

int GetCategoryVolume(int category) {
    if (category < 0 || category >= kSoundCategoryCount) return 0;
    if (IsMixerStyle()) return ClampVolume(gVarG[ChannelVolume + ChannelOf(category)]);
    // In classic style, the fourth and fifth classic values serve effects and loops. gSeVolumeSwap
    // exchanges which of the two serves looping effects and which serves system sounds. Loop
    // voices always take the fifth value.
    const int se = ClassicVolume + 3;
    const int loop = ClassicVolume + 4;
    switch (category) {
    case kSoundLoopEffect:
        return ClampVolume(gVarG[gSeVolumeSwap ? se : loop]);
    case kSoundSystem:
        return ClampVolume(gVarG[gSeVolumeSwap ? loop : se]);
    case kSoundLoopVoice:
        return ClampVolume(gVarG[loop]);
    default:
        // Master, music, voice and effect read classic values 0 to 3 by their category number.
        return ClampVolume(gVarG[ClassicVolume + category]);
    }
}

int EffectiveMasterVolume() {
    const int ramp = Channels().masterRamp;
    // A negative ramp means no ramp. Otherwise the master cannot exceed the ramp: a ramp of 100
    // with a master of 200 gives 100.
    return ramp >= 0 ? std::min(ramp, GetCategoryVolume(kSoundMaster)) : GetCategoryVolume(kSoundMaster);
}

int ApplyMasterVolume(int level) {
    if (gSoundActive == 0 || gOverlayMode == kPanicOverlay) return 0;
    // Example: level 200 with a master of 128 gives 100.
    return level * EffectiveMasterVolume() / 256;
}

// Mixer style refuses when the master or the category's channel is muted. Classic style refuses
// when the all-off switch or the given switch is on; kNoClassicSwitch skips the latter. A zero
// volume refuses only where the zero rule applies: in both styles, only in mixer style, or never.
bool IsSoundRefused(int category, int classicSwitch, VolumeZeroRefuses zero) {
    const bool mixer = IsMixerStyle();
    if (mixer) {
        if (IsChannelMuted(kSoundMaster) || IsChannelMuted(category)) return true;
    } else {
        if (gVarG[AllSoundOff] != 0) return true;
        if (classicSwitch != kNoClassicSwitch && gVarG[classicSwitch] != 0) return true;
    }
    const bool zeroApplies =
        zero == VolumeZeroRefuses::kBothStyles || (zero == VolumeZeroRefuses::kMixerStyleOnly && mixer);
    return zeroApplies && GetCategoryVolume(category) == 0;
}

bool IsVoiceMutedForName(const std::string& name) {
    // The layout's filter-match entry decides whether every muting prefix and filter name must
    // start the name.
    const bool atStartOnly = gSystemLayout[kLayoutFilterMatch] != 0;
    const uint32_t prefixBits = static_cast<uint32_t>(gVarG[VoicePrefixMuteBits]);
    for (int i = 0; i < kVoicePrefixCount; ++i)
        if ((prefixBits >> i & 1) != 0 && Occurs(gVoicePrefixes[i], name, atStartOnly)) return true;
    const uint32_t filterBits = static_cast<uint32_t>(gVarG[VoiceFilterMuteBits]);
    for (int j = 0; j < kVoiceFilterCount; ++j)
        if ((filterBits >> j & 1) != 0 && Occurs(gVoiceFilterNames[j], name, atStartOnly)) return true;
    return false;
}

int GetCharacterVoiceVolume(const std::string& name) {
    const std::string upper = SjisUpper(name);
    // Prefixes are scanned first, on the upper-cased name, stopping at the first empty prefix; the
    // first match decides. Example: a prefix volume of 256 with a setting of 128 gives 256 x 128 /
    // 255 = 128.
    for (int i = 0; i < kVoicePrefixCount && !gVoicePrefixes[i].empty(); ++i)
        if (Occurs(gVoicePrefixes[i], upper, false))
            return std::clamp(gVoicePrefixVolume[i], 0, kFullFactor) *
                   SettingFactor(CharacterVoiceVolume + i) / 255;
    // Filter names come next. An entry whose x is -1 and whose link is valid uses the linked
    // entry's setting, so linked filters share one setting.
    for (int j = 0; j < kVoiceFilterCount; ++j) {
        if (!Occurs(gVoiceFilterNames[j], upper, false)) continue;
        const int link = gSystemLayout[j];
        // A link outside the entries counts as no link.
        if (gVoiceFilterX[j] == -1 && link >= 0 && link < kVoiceFilterCount)
            return SettingFactor(CharacterVoiceVolume + link);
        return SettingFactor(CharacterVoiceVolume + j);
    }
    // A name that matches nothing plays unscaled.
    return kFullFactor;
}

// Archives are tried from the highest index down, so the later archive's file of a given name
// wins. voiceSuppressed is reset on each call, so callers can tell a muted find from a real miss.
int LoadVoice(const std::string& name) {
    SoundChannels& c = Channels();
    c.voiceSuppressed = 0;
    const int speed = std::clamp(gVarG[VoiceSpeed], 0, 255);
    // Speed 0 plays at the normal rate. Otherwise the factor drops with speed: 100 gives 205/255,
    // about 0.80, and 255 gives 128/255, about 0.50.
    SetNewSoundRateFactor(speed != 0 ? (255 - speed / 2) / 255.0 : 1.0);
    for (int n = kKitArchiveCount - 1; n >= 0; --n) {
        if (!gVoiceArchivePresent[n]) continue;
        int sound = LoadSoundFile(gVoiceFolders[n] + name + ".ogg", 3, -1);
        if (sound < 0) continue;
        // A find in the second archive while its mute setting is on is discarded and ends the
        // search; lower archives are not tried.
        if (n == kSecondVoiceArchive && gVarG[MuteSecondVoiceArchive] != 0) {
            DeleteSoundHandle(sound);
            c.voiceSuppressed = 1;
            return -1;
        }
        return sound;
    }
    return -1;
}

void PlayVoice(const std::string& name) {
    // The events timed by the voice before go, whoever starts this one.
    ClearWaveformAndEvents();
    SoundChannels& c = Channels();
    // A refused voice returns before the old voice is freed, so the old voice keeps playing.
    if (IsVoiceMutedForName(name) ||
        IsSoundRefused(kSoundVoice, ClassicSoundOff + 1, VolumeZeroRefuses::kMixerStyleOnly))
        return;
    c.voiceLevel = GetCharacterVoiceVolume(name);
    FreeSound(&c.voice);
    // An empty name only stops the current voice.
    if (name.empty()) return;
    int sound = -1;
    // With the names-changed flag set, the name with an X appended is tried first, then the plain
    // name.
    if (gVarS[NamesChanged] != 0) sound = LoadVoice(name + "X");
    if (sound < 0) sound = LoadVoice(name);
    if (sound < 0) {
        // A miss caused by the muted second archive is not reported.
        if (c.voiceSuppressed == 0) ReportMissingSound("CV: ", name);
        return;
    }
    // Loop voices are silenced while the voice plays; StopVoice restores them.
    for (int loopVoice : c.loopVoices)
        SetSoundVolume(0, loopVoice);
    c.voice = sound;
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundVoice) * c.voiceLevel / kFullFactor), sound);
    PlaySoundHandle(sound, kPlayOnce, 1);
}

void StopVoice() {
    // The events timed by the voice go with it, also when it has already ended.
    ClearWaveformAndEvents();
    SoundChannels& c = Channels();
    if (c.voice < 0) return;
    // The fade starts from the voice's level before master scaling, because FadeOutAndDeleteSound
    // applies the master itself.
    FadeOutAndDeleteSound(c.voice, GetCategoryVolume(kSoundVoice) * c.voiceLevel / kFullFactor);
    c.voice = -1;
    RestoreLoopVoiceVolumes();
}

bool IsVoicePlaying() {
    // Only a result of exactly 1 counts as playing.
    return IsSoundPlaying(Channels().voice) == 1;
}

void FadeOutAndDeleteSound(int sound, int level) {
    if (sound < 0) return;
    const int start = ApplyMasterVolume(level);
    // Runs 33 steps with a 1 ms sleep each, so the caller waits at least 33 ms. For example, a
    // start of 160 gives volumes 160, 155, ..., 5, 0.
    for (int n = kFadeSteps; n >= 0; --n) {
        SetSoundVolume(start * n / kFadeSteps, sound);
        Sleep(1);
    }
    StopSoundHandle(sound);
    DeleteSoundHandle(sound);
}

void PlayLoopVoices(const std::string& text) {
    // Earlier loop voices stop first, so an empty text, "OFF" or a refusal leaves none playing.
    StopLoopVoices();
    if (text.empty() || SjisEqualNoCase(text, "OFF")) return;
    if (IsSoundRefused(kSoundLoopVoice, ClassicSoundOff + 1, VolumeZeroRefuses::kMixerStyleOnly)) return;
    // Only the first dot splits the text: "A.B.C" gives "A" and "B.C".
    const size_t dot = text.find('.');
    if (dot == std::string::npos) {
        // The configuration screen's voice test plays the voice once.
        StartLoopVoice(text, 0, gOverlayMode == kConfigOverlay ? kPlayOnce : kPlayLoop);
        return;
    }
    // The second voice starts only if the first one was found or muted.
    if (StartLoopVoice(text.substr(0, dot), 0, kPlayLoop)) StartLoopVoice(text.substr(dot + 1), 1, kPlayLoop);
}

void StopLoopVoices() {
    for (int& sound : Channels().loopVoices)
        FreeSound(&sound);
}

// Leaves the handle at -1, so a repeated free does nothing.
void FreeSound(int* sound) {
    if (*sound < 0) return;
    StopSoundHandle(*sound);
    DeleteSoundHandle(*sound);
    *sound = -1;
}

void ReportMissingSound(const char* prefix, const std::string& name) {
    // The report is the prefix, then the name, then a fixed text converted from UTF-8 to Shift
    // JIS.
    ReportScriptMessage(kRunTimeMessage, prefix + name + Utf8ToSjis(" がない"));
}

// Every handle is stopped and freed before the record is reset, because the reset drops the
// handles. The volume groups take their defaults only when all of their values are 0. The engine's
// sound device is then made again.
void ResetSoundState() {
    SoundChannels& c = Channels();
    FreeSound(&c.voice);
    StopLoopVoices();
    FreeSound(&c.bgm);
    FreeSound(&c.oneShotSe);
    for (SeSlot& slot : c.seSlots)
        ClearSeSlot(slot);
    for (int& sound : c.systemSounds)
        FreeSound(&sound);
    StopMultiSounds();
    StopWadyStream();
    c = SoundChannels{};
    gVarS[SavedBgmNumber] = 0;
    gLoopSeName.clear();
    DefaultVolumeGroup(ClassicVolume, kClassicVolumeCount, gGameConfig + kCfgDefaultClassicVolumes);
    DefaultVolumeGroup(CharacterVoiceVolume, kVoiceFilterCount, gGameConfig + kCfgDefaultVoiceVolumes);
    gDirectSoundReady = 0;
    InitDirectSound();
}
