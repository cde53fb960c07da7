// Inside the sound unit: the channels that the voice, music and effect files share, and the
// refusal rules every start passes.
#pragma once

#include <string>

constexpr int kSeSlotCount = 8;
constexpr int kSystemSoundCount = 4;
constexpr int kMultiSoundCount = 8;
constexpr int kFullSeLevel = 0x10000;
constexpr int kBgmFadeFull = 3000;
constexpr int kAllSeSlots = 255;

struct SeSlot {
    int sound = -1;
    int level = 0; // 16.16, kFullSeLevel = full
    int step = 0;  // added per sound update
};

struct SoundChannels {
    int voice = -1;
    int voiceLevel = 256;
    int loopVoices[2] = {-1, -1};
    int loopVoiceLevel = 256;
    int voiceSuppressed = 0;
    int bgm = -1;
    int bgmFadeLeft = 0;
    int bgmFadeStep = 0;
    int oneShotSe = -1;
    SeSlot seSlots[kSeSlotCount];
    int crossFadeSlot = 0;
    int systemSounds[kSystemSoundCount] = {-1, -1, -1, -1};
    int systemSoundNext = 0;
    int multiSounds[kMultiSoundCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The master volume while the focus ramp runs, else -1.
    int masterRamp = -1;
};

SoundChannels& Channels();

// When a category's volume of 0 refuses a start as well.
enum class VolumeZeroRefuses { kNever, kMixerStyleOnly, kBothStyles };
constexpr int kNoClassicSwitch = -1;
// Whether a sound of this category may not start now; classicSwitch is the G index of the
// classic style's off switch for this operation, or kNoClassicSwitch.
bool IsSoundRefused(int category, int classicSwitch, VolumeZeroRefuses zero);
bool IsMixerStyle();
// Muted in the mixer style: the channel's bit in the mute setting.
bool IsChannelMuted(int category);
// The master volume as it applies now (lowered while the focus ramp runs).
int EffectiveMasterVolume();
// Stops and frees a sound and sets the handle to -1.
void FreeSound(int* sound);
// "CV: name がない", "SE: name がない" or "BGM: name がない" to the message reporter.
void ReportMissingSound(const char* prefix, const std::string& name);
void ClearSeSlot(SeSlot& slot);
