#include "scene/Sound.h"

// The sound area fills these in.
std::string gLoopVoiceName;

void UpdateSound() {}
bool IsVoicePlaying() {
    return false;
}
bool IsOneShotSePlaying() {
    return false;
}
void StopVoice() {}
void StopOneShotSe() {}
void PlayLoopVoices(const std::string& /*name*/) {}
void PlayBgm(int /*track*/) {}
void StopSeSlot(int /*slot*/) {}
void StopMultiSounds() {}
void StopLoopVoices() {}
