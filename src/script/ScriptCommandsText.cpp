// The message text and window, waits, and the commands that end the frame's stepping.
#include <iterator>

#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

constexpr int kFixedAutoWaitCharacters = 20;
constexpr int kCustomWindowType = 2;

enum UntilKind { kUntilAll = 0, kUntilVoice = 1, kUntilSoundEffect = 2, kUntilBgZoom = 3 };

// Window geometry of the custom window type, in the order the command gives it.
constexpr int kCustomWindowSlots[] = {WindowX,        WindowY,    TextOffsetX, TextOffsetY, TextAreaWidth,
                                      TextAreaHeight, NamePlateX, NamePlateY,  ClickIconX,  ClickIconY};

} // namespace

// STOP.
StepEnding RunStop(const ScriptRecordStep&) {
    gCommandOps.SetSkipping(0);
    return kYield;
}

// WIN_OPEN: milliseconds.
StepEnding RunWindowOpen(const ScriptRecordStep& step) {
    int time = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.StartWindowFadeIn(time);
    return kYield;
}

// WIN_CLOSE: milliseconds.
StepEnding RunWindowClose(const ScriptRecordStep& step) {
    int time = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.StartWindowFadeOut(time);
    return kYield;
}

// SLEEP: milliseconds; no wait while skipping or with fast effects.
StepEnding RunSleep(const ScriptRecordStep& step) {
    int milliseconds = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    bool fastEffects = gVarG[FastEffects] != 0 && gVarS[NoSkipEffects] == 0;
    if (gSkipping == 0 && !fastEffects) gTimedWaitMs = milliseconds;
    if (gGameMode == kRollingTextMode) gCommandOps.PauseRoll();
    return kYield;
}

// UNTIL: waits for what its kind names, when that still runs.
StepEnding RunUntil(const ScriptRecordStep& step) {
    int kind = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    bool zooming = gVarS[BgZoomFramesLeft] != 0;
    switch (kind) {
    case kUntilVoice:
        if (gCommandOps.IsVoicePlaying()) gScriptWaitState = kWaitVoice;
        break;
    case kUntilSoundEffect:
        if (gCommandOps.IsOneShotSePlaying()) gScriptWaitState = kWaitSoundEffect;
        break;
    case kUntilBgZoom:
        if (zooming) gScriptWaitState = kWaitBgZoom;
        break;
    default:
        if (gCommandOps.IsVoicePlaying() || gCommandOps.IsOneShotSePlaying()) gScriptWaitState = kWaitBoth;
        if (zooming) gScriptWaitState = kWaitBgZoom;
        break;
    }
    return gSkipping != 0 ? kCommonExit : kYield;
}

// TW_SET: the message window shown or not.
StepEnding RunWindowVisible(const ScriptRecordStep& step) {
    int value = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gVarS[WindowVisible] = value;
    return kCommonExit;
}

// VSYNC: nothing more runs in this frame.
StepEnding RunVsync(const ScriptRecordStep&) {
    gStepsToRunOn = 0;
    gStopStepping = 1;
    return kYield;
}

// GAME.
StepEnding RunGame(const ScriptRecordStep&) {
    return kYield;
}

// CLICK.
StepEnding RunClick(const ScriptRecordStep&) {
    gScriptWaitState = kWaitClick;
    gCommandOps.ComputeAutoWait(kFixedAutoWaitCharacters);
    return kYield;
}

// CLS.
StepEnding RunClearPage(const ScriptRecordStep&) {
    gCommandOps.EndMessagePage();
    return kYield;
}

// CHG_TW: window picture and ten geometry values.
StepEnding RunCustomWindow(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    int values[std::size(kCustomWindowSlots)];
    for (int& value : values)
        value = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCustomWindowImageName = name;
    for (size_t i = 0; i < std::size(kCustomWindowSlots); ++i)
        gVarS[kCustomWindowSlots[i]] = values[i];
    gCommandOps.SetMessageWindowType(kCustomWindowType);
    return kCommonExit;
}

// TW_MODE: window type.
StepEnding RunWindowMode(const ScriptRecordStep& step) {
    int type = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.SetMessageWindowType(type);
    return kCommonExit;
}
