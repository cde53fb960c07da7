#include "scene/Sound.h"

std::string gLoopVoiceName;
std::string gLastVoiceName;

// The sound area fills these in.
bool IsVoicePlaying() {
    return false;
}
bool IsOneShotSePlaying() {
    return false;
}
void PlayVoice(const std::string& /*name*/) {}
void StopVoice() {}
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
