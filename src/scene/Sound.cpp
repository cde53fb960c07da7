#include "scene/Sound.h"

// The sound area fills these in.
std::string gLoopVoiceName;
std::string gLastVoiceName;

void UpdateSound() {}
bool IsVoicePlaying() {
    return false;
}
bool IsOneShotSePlaying() {
    return false;
}
void PlayVoice(const std::string& /*name*/) {}
void StopVoice() {}
void StopOneShotSe() {}
void PlayLoopVoices(const std::string& /*name*/) {}
void PlayBgm(int /*track*/) {}
void StartBgmFadeOut(int /*time*/) {}
void PlayOneShotSe(const std::string& /*name*/) {}
void FadeOutOneShotSe() {}
void PlaySeSlot(const std::string& /*name*/, int /*slot*/) {}
void StopSeSlot(int /*slot*/) {}
void FadeOutSeSlot(int /*slot*/, int /*time*/) {}
void FadeInSeSlot(const std::string& /*name*/, int /*slot*/, int /*time*/) {}
void CrossFadeSe(const std::string& /*name*/, int /*time*/) {}
void PlayMultiSound(const std::string& /*name*/) {}
void StopMultiSounds() {}
void StopLoopVoices() {}
void PlaySystemSound(int /*number*/) {}
// The sound-device area fills these in.
int gDirectSoundReady = 0;
void ResetSoundState() {}
void ApplySoundVolumes() {}
