// Sound: categories, voices, music, effects and system sounds.
#pragma once

#include <string>

// The name of the looping background voices, kept so that a load can restart them.
extern std::string gLoopVoiceName;
// The last voice played, for the replay button.
extern std::string gLastVoiceName;

// Per-frame work of the sound: fades, stream refills, ends of one-shot sounds.
void UpdateSound();
bool IsVoicePlaying();
bool IsOneShotSePlaying();
void PlayVoice(const std::string& name);
void StopVoice();
void StopOneShotSe();
// An empty name stops the loop voices.
void PlayLoopVoices(const std::string& name);
// Track n from 1; 0 stops the music.
void PlayBgm(int track);
void StartBgmFadeOut(int time);
void PlayOneShotSe(const std::string& name);
void FadeOutOneShotSe();
// A looping effect in slot 0 to 7; an empty name stops the slot.
void PlaySeSlot(const std::string& name, int slot);
// 255 stops every effect slot.
void StopSeSlot(int slot);
// slot 0 fades every slot.
void FadeOutSeSlot(int slot, int time);
void FadeInSeSlot(const std::string& name, int slot, int time);
void CrossFadeSe(const std::string& name, int time);
// A sound in a free multi-sound slot.
void PlayMultiSound(const std::string& name);
void StopMultiSounds();
void StopLoopVoices();
// System sound n ("SSE%02d"): 4 the pointer moves onto a control, 9 a quick button ...
void PlaySystemSound(int number);
// 1 once the engine's own sound device was made; without it nothing plays at all.
extern int gDirectSoundReady;
// Resets the sound state and makes the engine's sound device (start-up).
void ResetSoundState();
// Applies the volume settings to everything that plays.
void ApplySoundVolumes();
