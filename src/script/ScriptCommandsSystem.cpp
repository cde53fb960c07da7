// The game's own state, the system screens, saves, the special modes and the title mode.
#include "core/ConfirmTexts.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/ScreenRequests.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "script/AppCommandOps.h"
#include "script/ScriptCodeReader.h"
#include "script/ScriptCommandHandlers.h"

namespace {

constexpr int kGameClearedFlag = 999;
constexpr int kWatchOn = 255;
constexpr int kWatchOff = 254;

enum SaveControlLevel { kSavingAllowed = 0, kTitleSaveControl = 1, kLockedSaveControl = 3 };

// The title screen: no play-through, no skipping, no window.
void LeavePlayThrough(int saveControl) {
    gVarS[PlayState] = kOutsideGame;
    gCommandOps.SetSkipping(0);
    gVarS[WindowVisible] = 0;
    gVarS[SaveControl] = saveControl;
}

void SilenceEffectsAndOverlay() {
    gCommandOps.StopSeSlot(255);
    gCommandOps.FadeOutOneShotSe();
    gCommandOps.LoadOverlayPicture("OFF", 0);
}

} // namespace

// GAMEINIT.
StepEnding RunGameInit(const ScriptRecordStep&) {
    gCommandOps.ResetGameState();
    gCommandOps.CheckAnySaveExists();
    return kCommonExit;
}

// TITLE: the chapter title, saved with games.
StepEnding RunChapterTitle(const ScriptRecordStep& step) {
    std::string text = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gGameConfigText[kCfgChapterTitle] = text;
    gCommandOps.ReleaseSceneResources(0);
    return kCommonExit;
}

// SAVECTRL: what the player may save, load and leave.
StepEnding RunSaveControl(const ScriptRecordStep& step) {
    int level = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gSaveControlUsed = 1;
    gVarS[SaveControl] = level;
    gCommandOps.UpdateWindowMenuState(0);
    return kCommonExit;
}

// MAP: starts the battle of the definition `name`.
StepEnding RunBattleMap(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (gSystemMenuType == kRightClickPopup) gCommandOps.CloseSystemMenu();
    gCommandOps.StartBattle(name);
    return kYield;
}

// DBG_MODE: a byte without effect.
StepEnding RunDebugMode(const ScriptRecordStep& step) {
    ReadCodeByte(step.slot);
    return kCommonExit;
}

// GAMECLR: the game is cleared; the scene starts afresh.
StepEnding RunGameClear(const ScriptRecordStep&) {
    SetEFlag(kGameClearedFlag);
    gCommandOps.SaveGame(0);
    gCommandOps.ResetScene();
    gCommandOps.ReleaseSceneResources(0);
    gCommandOps.RecreateAllGraphs(1);
    return kYield;
}

// EXITGAME: asks whether to end the game.
StepEnding RunExitGame(const ScriptRecordStep&) {
    gCommandOps.SaveGame(0);
    gCommandOps.OpenConfirmPanel(gConfirmTexts[kConfirmExitText], kExitPanel);
    return kYield;
}

// LOAD: slot; 0 opens the load screen.
StepEnding RunLoad(const ScriptRecordStep& step) {
    int slot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (slot == 0) {
        gCommandOps.OpenSaveLoadScreen(0, 0);
        return kYield;
    }
    // A loaded game has set the position it resumes at.
    return gCommandOps.LoadGame(slot) == 0 ? kYieldKeepPosition : kYield;
}

// SETNAME: prompt (empty: the name-change question), player name 0 to 3.
StepEnding RunSetName(const ScriptRecordStep& step) {
    std::string prompt = ReadStringOperand(step.slot);
    int nameSlot = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (nameSlot >= kPlayerNameCount) return RefuseOutOfRange(step, "SETNAME", nameSlot);
    if (prompt.empty()) prompt = gConfirmTexts[kConfirmChangeNameText];
    gNameEntrySlot = nameSlot;
    gCommandOps.OpenConfirmPanel(prompt, kNameEntryPanel);
    return kYield;
}

// CONFIG.
StepEnding RunConfig(const ScriptRecordStep&) {
    gCommandOps.OpenConfigScreen(0);
    return kYield;
}

// VIEWER: viewer screen.
StepEnding RunViewer(const ScriptRecordStep& step) {
    int screen = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    // The viewer keeps where the script goes on when it closes or a recollection returns.
    gScriptSlots[step.slot].pos = gScriptWorkPos;
    gCommandOps.OpenViewer(screen);
    return kYield;
}

// WATCH: ON, OFF, or a watch number and a variable; no effect.
StepEnding RunWatch(const ScriptRecordStep& step) {
    int watch = ReadCodeByte(step.slot);
    if (watch != kWatchOn && watch != kWatchOff) ReadCodeU16(step.slot);
    return kCommonExit;
}

// ANIM: a full-screen movie or picture sequence.
StepEnding RunAnimation(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.PlayFullScreenAnimation(name);
    gStopStepping = 1;
    return kYield;
}

// MAINTENANCE: a byte; the development tools it stands for are not part of this engine.
StepEnding RunMaintenance(const ScriptRecordStep& step) {
    ReadCodeByte(step.slot);
    return kYield;
}

// WEB: opens a web address in the browser, out of full screen first.
StepEnding RunWeb(const ScriptRecordStep& step) {
    std::string url = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    if (gScreenModeSetting != kWindowMode) gCommandOps.SetScreenMode(kWindowMode);
    if (!url.empty() && gCommandOps.OpenWebAddress(url) != 0)
        ReportScriptMessage(kRunTimeMessage, Utf8ToSjis("WEB: 開けないアドレス ") + url);
    return kYield;
}

// SPECIAL: the title's hook.
StepEnding RunSpecial(const ScriptRecordStep& step) {
    int n = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.ExecuteSpecialCommand(n);
    return kYield;
}

// ROLLMODE: on, x, speed, line height.
StepEnding RunRollMode(const ScriptRecordStep& step) {
    int on = ReadCodeByte(step.slot);
    int x = ReadCodeI16(step.slot);
    int speed = ReadCodeI16(step.slot);
    int lineHeight = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.StopVoice();
    if (on != 0)
        gCommandOps.StartRollMode(x, speed, lineHeight);
    else
        gCommandOps.EndRollMode();
    return kCommonExit;
}

// DICT: the title's hook.
StepEnding RunDict(const ScriptRecordStep& step) {
    int n = ReadCodeI16(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.ExecuteDictCommand(n);
    return kCommonExit;
}

// SAVE_THMB: the picture shown for the next save; empty for none.
StepEnding RunSaveThumbnail(const ScriptRecordStep& step) {
    std::string name = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gThumbnailName = name;
    return kCommonExit;
}

// SELTREE: the flowchart.
StepEnding RunFlowchart(const ScriptRecordStep& step) {
    std::string argument = ReadStringOperand(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gCommandOps.OpenFlowchart(argument);
    return kYield;
}

// FULLOPEN: every extra unlocked.
StepEnding RunFullOpen(const ScriptRecordStep&) {
    gCommandOps.UnlockAllExtras();
    gCommandOps.SaveSystemData();
    return kCommonExit;
}

// TITLEMODE: into the game, the title, the title without reset, the locked title.
StepEnding RunTitleMode(const ScriptRecordStep& step) {
    int mode = ReadCodeByte(step.slot);
    if (ScriptCodeFaulted()) return kYield;
    gTitleMode = mode;
    switch (mode) {
    case kIntoGame:
        gCommandOps.ResetGameState();
        gVarS[PlayState] = kPlaying;
        gVarS[SaveControl] = kSavingAllowed;
        gCommandOps.SetSkipping(0);
        gVarS[WindowVisible] = 0;
        gCommandOps.UpdateWindowMenuState(0);
        break;
    case kTitle:
        gCommandOps.ResetGameState();
        gCommandOps.CheckAnySaveExists();
        gCommandOps.SetMessageWindowType(0);
        LeavePlayThrough(kTitleSaveControl);
        SilenceEffectsAndOverlay();
        gCommandOps.UpdateWindowMenuState(0);
        break;
    case kTitleWithoutReset:
        LeavePlayThrough(kTitleSaveControl);
        break;
    case kLockedTitle:
        gCommandOps.ResetGameState();
        LeavePlayThrough(kLockedSaveControl);
        gCommandOps.PlayBgm(0);
        SilenceEffectsAndOverlay();
        gCommandOps.UpdateWindowMenuState(0);
        break;
    default:
        break;
    }
    return kCommonExit;
}
