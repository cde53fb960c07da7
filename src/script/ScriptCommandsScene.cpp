// Backgrounds, the overlay, the face, transitions and their masks, the screen shake and the
// comic symbols.
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

// This transition number replaces any non-zero background transition while fast effects are on.
constexpr int kInstantTransition = 4;
// If the amplitude byte or the time byte is 0, it takes the default. The time is divided by
// kShakeTimeUnit to get the frame count, and kShortestShake is used when that division gives 0.
constexpr int kDefaultShakeAmplitude = 10;
constexpr int kDefaultShakeTime = 80;
constexpr int kShakeTimeUnit = 10;
constexpr int kShortestShake = 2;

} // namespace

// BG, GRA and BGKEEP: transition, name.
StepEnding RunBackground(const ScriptRecordStep& step) {
    int transition = ReadCodeByte(step.slot);
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // In rolling-text mode, the name only changes the roll background. The step yields without
    // touching the name plate or the sprites and without starting a transition.
    if (gGameMode == kRollingTextMode) {
        gCommandOps.ChangeRollBackground(name);
        return kYield;
    }
    gCommandOps.HideNamePlate();
    // This needs fast effects on in G and no refusal in S[NoSkipEffects]. Transition 0 stays 0, so
    // an instant background still continues without yielding.
    if (gVarG[FastEffects] != 0 && transition != 0 && gVarS[NoSkipEffects] == 0)
        transition = kInstantTransition;
    // BGKEEP leaves the characters standing.
    if (step.opcode == Opcode::kBackground && gSpriteState[kSpriteCountIndex] > 0)
        gCommandOps.ClearAllSprites(0);
    gCommandOps.LoadBackground(name, transition);
    // With transition 0 the step goes straight on. Otherwise it stops this frame's stepping and
    // yields while the transition plays.
    if (transition == 0) return kCommonExit;
    gStopStepping = 1;
    return kYield;
}

// SHAKE: mode, amplitude, time.
StepEnding RunShake(const ScriptRecordStep& step) {
    int mode = ReadCodeByte(step.slot);
    // Only the low byte of each 16-bit operand is kept, so both values lie in 0..255. For example,
    // 300 (0x12C) becomes 44.
    int amplitude = ReadCodeI16(step.slot) & 0xFF;
    int time = ReadCodeI16(step.slot) & 0xFF;
    if (ScriptCodeFaulted()) return kYield;
    if (amplitude == 0) amplitude = kDefaultShakeAmplitude;
    if (time == 0) time = kDefaultShakeTime;
    // Worked example: time 0 becomes 80, which gives 8 frames, or 4 while skipping. A time below
    // 10 gives 0 frames, which are raised to 2. A time of 10..19 also ends at 2 while skipping,
    // since 1 / 2 is 0.
    int frames = time / kShakeTimeUnit;
    if (gSkipping != 0) frames /= 2;
    if (frames == 0) frames = kShortestShake;
    // The mode is stored plus one, so mode 0 is stored as 1. The count and the divisor both start
    // at the same frame count.
    gShake[kShakeMode] = mode + 1;
    gShake[kShakeAmplitude] = amplitude;
    gShake[kShakeCount] = frames;
    gShake[kShakeDivisor] = frames;
    // A click does not cut the shake short.
    gTransitionCounter = kUncancellableEffect;
    return kCommonExit;
}

// MASK: the rule picture of the rule transitions; an empty name frees it.
StepEnding RunRuleMask(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.LoadRuleMask(name);
    return kCommonExit;
}

// OVR: transition, name.
StepEnding RunOverlay(const ScriptRecordStep& step) {
    int transition = ReadCodeByte(step.slot);
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.LoadOverlayPicture(name, transition);
    return kCommonExit;
}

// MAKE_MASK: kind.
StepEnding RunMakeMask(const ScriptRecordStep& step) {
    int kind = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.MakeTransitionMask(kind);
    return kCommonExit;
}

// FACE: transition, name.
StepEnding RunFace(const ScriptRecordStep& step) {
    int transition = ReadCodeByte(step.slot);
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.LoadFace(name, transition);
    // An instant face lets the next record run on. An animated face ends the step normally.
    return transition == 0 ? CommonExitAndStepOn() : kCommonExit;
}

// SCROLL: name, direction, speed.
StepEnding RunScroll(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int direction = ReadCodeByte(step.slot);
    int speed = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.ScrollPicture(name, direction, speed);
    return kCommonExit;
}

// GRA_ENTRY: a CG name.
StepEnding RunCgEntry(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.MarkCgSeen(name);
    return kCommonExit;
}

// UPDATE: transition.
StepEnding RunUpdate(const ScriptRecordStep& step) {
    int transition = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.StartTransition(transition);
    // This always yields, whatever the transition number. BG, by contrast, goes on without
    // yielding for transition 0.
    return kYield;
}

// MFADE: speed, rule picture; skipped while skipping.
StepEnding RunRuleFade(const ScriptRecordStep& step) {
    int speed = ReadCodeI16(step.slot);
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // While skipping, the operands have already been consumed, so the step resumes after the
    // record and no rule transition starts.
    if (gSkipping != 0) return kCommonExit;
    gCommandOps.StartRuleTransition(speed, name);
    return kYield;
}

// MEMCLR.
StepEnding RunMemoryClear(const ScriptRecordStep&) {
    // The scene's resources are freed first, and only then is every graph recreated.
    gCommandOps.ReleaseSceneResources(0);
    gCommandOps.RecreateAllGraphs(1);
    return kCommonExit;
}

// BGZOOM: zoom, time, x, y.
StepEnding RunBackgroundZoom(const ScriptRecordStep& step) {
    int zoom = ReadCodeI16(step.slot);
    int time = ReadCodeI16(step.slot);
    int x = ReadCodeI16(step.slot);
    int y = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.SetBackgroundZoom(zoom, time, x, y);
    return time == 0 ? CommonExitAndStepOn() : kCommonExit;
}

// BG_ANIM: name, transition, loop.
StepEnding RunBackgroundAnimation(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int transition = ReadCodeByte(step.slot);
    int loop = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // The loop flag is stored in gBgMovieLoop before the animation and its transition start.
    // Nothing else from the operands is kept.
    gBgMovieLoop = loop;
    gCommandOps.StartBackgroundAnimation(name);
    gCommandOps.StartTransition(transition);
    return kCommonExit;
}

// MANPU, OBJECT: name, slot.
StepEnding RunManpu(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // The third argument is always 0 for both MANPU and OBJECT.
    gCommandOps.StartManpu(name, slot, 0);
    return kCommonExit;
}
