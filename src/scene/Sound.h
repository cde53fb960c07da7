// Sound: categories, voices, music, effects and system sounds.
#pragma once

#include <string>

// The name of the looping background voices, kept so that a load can restart them.
extern std::string gLoopVoiceName;

// Per-frame work of the sound: fades, stream refills, ends of one-shot sounds.
void UpdateSound();
bool IsVoicePlaying();
bool IsOneShotSePlaying();
void StopVoice();
void StopOneShotSe();
// An empty name stops the loop voices.
void PlayLoopVoices(const std::string& name);
// Track n from 1; 0 stops the music.
void PlayBgm(int track);
// 255 stops every effect slot.
void StopSeSlot(int slot);
void StopMultiSounds();
void StopLoopVoices();
