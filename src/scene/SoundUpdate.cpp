// The per-frame sound update, volume re-application and the player's sound switches.
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitSound.h"
#include "kit/KitWindow.h"
#include "scene/Sound.h"
#include "scene/SoundInternal.h"
#include "scene/SoundStream.h"

namespace {

// A ducking value n cuts loop SE by n tenths while a voice plays; 3 leaves 7/10.
constexpr int kDuckingSteps = 10;

// The SE slots stop while a switch holds them; the name stays for the restart.
void StopSeSlotsKeepingName() {
    // The name is saved across StopSeSlot and put back.
    const std::string name = gLoopSeName;
    StopSeSlot(kAllSeSlots);
    gLoopSeName = name;
}

void RestartLoopSe() {
    if (!gLoopSeName.empty()) PlaySeSlot(gLoopSeName, 0);
}

void PauseStreamIfPlaying() {
    if (gWadyState == kWadyPlaying) PauseWadyStream();
}

// The music switch: off pauses the stream; on resumes it, or restarts a file track.
void ApplyBgmSwitch(bool off) {
    if (off) {
        if (HasWadyBuffer()) PauseStreamIfPlaying();
        return;
    }
    if (!HasWadyBuffer()) {
        const int track = gVarS[SavedBgmNumber];
        // The saved number is cleared before PlayBgm, so it is used once.
        if (track != 0) {
            gVarS[SavedBgmNumber] = 0;
            PlayBgm(track);
        }
        return;
    }
    ResumeWadyStream();
}

// Focus regained: the master volume comes back over about one millisecond per step.
void RampMasterVolumeIn() {
    SoundChannels& c = Channels();
    const int master = GetCategoryVolume(kSoundMaster);
    // Blocks the caller for at least one millisecond per step; master 100 takes at least 100 ms.
    for (int i = 0; i < master; ++i) {
        c.masterRamp = i;
        Sleep(1);
        ApplySoundVolumes();
    }
    c.masterRamp = -1;
}

void UpdateFocus() {
    if (gVarG[SoundWhenInactive] != 0) {
        gSoundActive = 1;
        return;
    }
    const int active = IsWindowActive() ? 1 : 0;
    if (active == gSoundActive) return;
    gSoundActive = active;
    // Losing focus applies volumes at once; ApplyWadyVolume silences the stream while gSoundActive
    // is 0.
    if (active == 0)
        ApplySoundVolumes();
    else
        RampMasterVolumeIn();
}

// false when the fade ended the update for this frame.
bool StepBgmFade() {
    SoundChannels& c = Channels();
    if (c.bgmFadeLeft == 0) return true;
    c.bgmFadeLeft -= c.bgmFadeStep;
    if (c.bgmFadeLeft <= 0) {
        c.bgmFadeLeft = 0;
        PlayBgm(0);
        return true;
    }
    // Scales the music by the time left: 1500 of 3000 left gives half the music volume.
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundBgm) * c.bgmFadeLeft / kBgmFadeFull), c.bgm);
    // Returning false skips ApplySoundVolumes, which would overwrite the faded volume, and also
    // skips the rest of this frame's update.
    return false;
}

void DuckLoopVoice() {
    SoundChannels& c = Channels();
    if (c.loopVoices[0] < 0 || c.voice < 0) return;
    // The loop voice goes silent while the voice plays and returns at loopVoiceLevel/256
    // otherwise.
    if (IsVoicePlaying())
        SetSoundVolume(0, c.loopVoices[0]);
    else
        SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundLoopVoice) * c.loopVoiceLevel / 256),
                       c.loopVoices[0]);
}

void StepSeSlotFades() {
    SoundChannels& c = Channels();
    for (int i = 0; i < kSeSlotCount; ++i) {
        SeSlot& slot = c.seSlots[i];
        if (slot.step == 0) continue;
        // The level is 16.16. A fade-out reaching 0 frees the slot, and for slot 0 it also drops
        // the loop SE name so RestartLoopSe will not bring it back.
        slot.level += slot.step;
        if (slot.step < 0 && slot.level <= 0) {
            ClearSeSlot(slot);
            if (i == 0) gLoopSeName.clear();
        } else if (slot.step > 0 && slot.level >= kFullSeLevel) {
            slot.level = kFullSeLevel;
            slot.step = 0;
        }
    }
}

} // namespace

void ApplySoundVolumes() {
    SoundChannels& c = Channels();
    if (gBgmFromBgmArchive != 0)
        ApplyWadyVolume();
    else
        SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundBgm)), c.bgm);
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundVoice) * c.voiceLevel / 256), c.voice);
    SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundEffect)), c.oneShotSe);
    // While a voice is playing, DuckLoopVoice sets this volume instead.
    if (c.voice < 0) SetSoundVolume(ApplyMasterVolume(GetCategoryVolume(kSoundLoopVoice)), c.loopVoices[0]);
    const bool ducked = gVarS[VoiceDucking] != 0 && IsVoicePlaying();
    for (const SeSlot& slot : c.seSlots) {
        if (slot.sound < 0) continue;
        int volume = GetCategoryVolume(kSoundLoopEffect);
        if (ducked) volume = volume * (kDuckingSteps - gVarS[VoiceDucking]) / kDuckingSteps;
        // Done in 64 bits because volume × a level of up to 0x10000 can overflow int.
        SetSoundVolume(static_cast<int>(int64_t{ApplyMasterVolume(volume)} * slot.level / kFullSeLevel),
                       slot.sound);
    }
}

void UpdateSound() {
    if (gDirectSoundReady == 0) return;
    // Focus is handled first, so the volumes below see the current gSoundActive.
    UpdateFocus();
    if (!StepBgmFade()) return;
    DuckLoopVoice();
    StepSeSlotFades();
    ApplySoundVolumes();
    ReapMultiSounds();
    PumpWadyStream();
}

void ApplySoundSwitches() {
    if (!IsMixerStyle()) {
        if (gVarG[AllSoundOff] != 0) {
            PauseStreamIfPlaying();
            StopSeSlotsKeepingName();
            return;
        }
        ApplyBgmSwitch(gVarG[ClassicSoundOff] != 0);
        // gSeVolumeSwap chooses which of the two G entries after ClassicSoundOff controls the
        // looping SE.
        const int loopSeSwitch = gSeVolumeSwap ? ClassicSoundOff + 2 : ClassicSoundOff + 3;
        if (gVarG[loopSeSwitch] != 0)
            StopSeSlotsKeepingName();
        else
            RestartLoopSe();
        return;
    }
    if (IsChannelMuted(kSoundMaster)) {
        PauseStreamIfPlaying();
        StopSeSlotsKeepingName();
        // Passes an empty name to the loop voices, as the loop-voice mute does.
        PlayLoopVoices("");
        return;
    }
    ApplyBgmSwitch(IsChannelMuted(kSoundBgm));
    if (IsChannelMuted(kSoundLoopEffect))
        StopSeSlotsKeepingName();
    else
        RestartLoopSe();
    if (IsChannelMuted(kSoundLoopVoice))
        PlayLoopVoices("");
    else if (!gLoopVoiceName.empty())
        PlayLoopVoices(gLoopVoiceName);
    if (IsChannelMuted(kSoundVoice)) StopVoice();
    if (IsChannelMuted(kSoundEffect)) FadeOutOneShotSe();
}

void PauseStreamAndStopSe() {
    if (!HasWadyBuffer()) return;
    PauseStreamIfPlaying();
    StopSeSlot(kAllSeSlots);
}

void ResumeBgmAndLoopSe() {
    // A stopped stream starts the requested track number; a paused one resumes only if its buffer
    // still exists.
    if (gWadyState == kWadyStopped) {
        PlayBgm(gVarS[BgmRequested]);
    } else if (gWadyState == kWadyPaused) {
        if (!HasWadyBuffer()) return;
        ResumeWadyStream();
    }
    RestartLoopSe();
}
