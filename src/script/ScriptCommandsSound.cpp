// Voices, music, sound effects and the looping sounds.
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

constexpr int kAllSoundEffectSlots = 255;

} // namespace

// CV: a voice; while skipping it is only remembered.
StepEnding RunVoice(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // The last voice's events go first, also while skipping: SYNC only inserts, and a full
    // queue would drop every event that follows.
    gCommandOps.ClearWaveformAndEvents();
    if (gSkipping == 0) {
        // Voice-timed events count from the start of this voice.
        gTimedEvents.baseTime = gCommandOps.GetMilliseconds(0);
        gCommandOps.PlayVoice(name);
    }
    gLastVoiceName = name;
    if (gVarS[PlayState] != kOutsideGame) gPageVoices = name;
    return kCommonExit;
}

// SE: a one-shot sound effect.
StepEnding RunSoundEffect(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.PlayOneShotSe(name);
    return kCommonExit;
}

// SELOOP: name ("0" stops the slot), slot.
StepEnding RunLoopSoundEffect(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (name == "0") name.clear();
    gCommandOps.PlaySeSlot(name, slot);
    return kCommonExit;
}

// SEOFF: slot, 255 for every slot and the one-shot effect too.
StepEnding RunSoundEffectOff(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.StopSeSlot(slot);
    if (slot == kAllSoundEffectSlots) gCommandOps.FadeOutOneShotSe();
    return kCommonExit;
}

// XFADE: kept for old scripts; does nothing.
StepEnding RunCrossFadeKeyword(const ScriptRecordStep&) {
    return kCommonExit;
}

// MUSIC: track n (0 stops), or a fade-out over -n for negative n.
StepEnding RunMusic(const ScriptRecordStep& step) {
    int n = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (n >= 0)
        gCommandOps.PlayBgm(n);
    else
        gCommandOps.StartBgmFadeOut(-n);
    return kCommonExit;
}

// MULTI: a sound in a free multi-sound slot.
StepEnding RunMultiSound(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.PlayMultiSound(name);
    return kCommonExit;
}

// LPSEFO: time, slot.
StepEnding RunLoopSoundFadeOut(const ScriptRecordStep& step) {
    int time = ReadCodeI16(step.slot);
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.FadeOutSeSlot(slot, time);
    return kCommonExit;
}

// LPSEFI: name, time, slot.
StepEnding RunLoopSoundFadeIn(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int time = ReadCodeI16(step.slot);
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.FadeInSeSlot(name, slot, time);
    return kCommonExit;
}

// LPSEXF: name, time.
StepEnding RunLoopSoundCrossFade(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int time = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.CrossFadeSe(name, time);
    return kCommonExit;
}

// BGCV: the looping background voices; "OFF" stops them.
StepEnding RunLoopVoices(const ScriptRecordStep& step) {
    std::string names = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (SjisEqualNoCase(names, "OFF")) names.clear();
    gLoopVoiceName = names;
    gCommandOps.PlayLoopVoices(names);
    return kCommonExit;
}
