// Sound: categories and volumes, the voice channel and the loop voices, music, the one-shot
// and looping effects, system sounds and multi sounds. Every sound is a kit sound handle.
#pragma once

#include <string>

// Every sound belongs to one category; the mixer style binds each to a mixer channel.
enum SoundCategory : int {
    kSoundMaster = 0,
    kSoundBgm = 1,
    kSoundVoice = 2,
    kSoundEffect = 3,
    kSoundLoopEffect = 4,
    kSoundSystem = 5,
    kSoundLoopVoice = 6,
};
constexpr int kSoundCategoryCount = 7;
constexpr int kMixerChannelCount = 10;
constexpr int kVoiceFilterCount = 32;

// gSystemLayout entries the sound reads: FILTER_MATCH (a voice filter prefix must start the
// name) and the mixer volume style.
constexpr int kLayoutFilterMatch = 83;
constexpr int kLayoutMixerStyle = 101;

// Filled by the system definition ("_system"): the FLT entries' name prefixes and x (-1 marks
// an entry linked to another, whose number gSystemLayout[entry] then holds), the mixer channel
// of each category and the channels' default volumes.
extern std::string gVoiceFilterNames[kVoiceFilterCount];
extern int gVoiceFilterX[kVoiceFilterCount];
extern int gMixerChannelOf[kSoundCategoryCount];
extern int gMixerDefaultVolume[kMixerChannelCount];

// The effect of SE slot 0 while it plays, restarted after a pause or a load.
extern std::string gLoopSeName;
// 1 once the engine's own sound device was made; without it nothing plays at all.
extern int gDirectSoundReady;
// 1 while sound may be heard; kept by UpdateSound.
extern int gSoundActive;

// 0..255 in the current volume style.
int GetCategoryVolume(int category);
// level x master / 256, or 0 while sound is inactive or the panic picture shows.
int ApplyMasterVolume(int level);
bool IsVoiceMutedForName(const std::string& name);
// 0..256, 256 unchanged.
int GetCharacterVoiceVolume(const std::string& name);
// -1 when no voice archive has it (or the second archive holds it and is muted).
int LoadVoice(const std::string& name);
// -1 when no effect archive has it.
int LoadSe(const std::string& name);
// Blocking fade over 33 steps of 1 ms, then stop and free.
void FadeOutAndDeleteSound(int sound, int level);

// Per-frame work of the sound: focus, fades, ducking, stream refills, ends of multi sounds.
void UpdateSound();
bool IsVoicePlaying();
bool IsOneShotSePlaying();
void PlayVoice(const std::string& name);
void StopVoice();
void StopOneShotSe();
// Two names joined by "." start both loop voices; an empty name or "OFF" stops them.
void PlayLoopVoices(const std::string& name);
void StopLoopVoices();
// What the viewer and the flowchart ask for as they leave: a number that no track has. It
// stops the music and stays the number asked for, so that any later request plays again.
constexpr int kMusicFadeOut = -500;
// Track n from 1; 0 stops the music, and so does a negative number, which is no track and so
// never missing. A track that is not there is reported at any volume.
void PlayBgm(int track);
void StartBgmFadeOut(int step);
void PlayOneShotSe(const std::string& name);
void FadeOutOneShotSe();
// "SSE%02d" on the ring of four.
void PlaySystemSound(int number);
// A looping effect in slot 0 to 7; an empty name stops the slot.
void PlaySeSlot(const std::string& name, int slot);
// 255 stops every effect slot.
void StopSeSlot(int slot);
// slot 0 fades every slot.
void FadeOutSeSlot(int slot, int time);
void FadeInSeSlot(const std::string& name, int slot, int time);
void CrossFadeSe(const std::string& name, int time);
// A voice or an effect in a free multi-sound slot; "OFF" stops them all.
void PlayMultiSound(const std::string& name);
void StopMultiSounds();
// Frees the multi sounds that ended; true while one still plays.
bool ReapMultiSounds();
// Resets the sound state and makes the engine's sound device (start-up).
void ResetSoundState();
// Applies the volume settings to everything that plays.
void ApplySoundVolumes();
// After the player changed a sound switch or a mute bit.
void ApplySoundSwitches();
// The music room's pause and resume.
void PauseStreamAndStopSe();
void ResumeBgmAndLoopSe();
