// The command set's handlers, grouped by concern into the ScriptCommands*.cpp files; the table
// in ScriptCommands.cpp lists them by opcode. Each handler reads all of its operands, calls its
// operation through gCommandOps and says how the step ends.
#pragma once

#include <string>

#include "script/ScriptOpcodes.h"

// Helpers shared by the handlers.

// A string operand (u16 or i16: 0xFFFF and -1 are both the empty text).
std::string ReadStringOperand(int slot);
// Reports a script value that no slot or range of the engine has room for; the command then
// does nothing and the step goes on after the whole record.
StepEnding RefuseOutOfRange(const ScriptRecordStep& step, const char* command, int value);
// Ends a step whose command forces the next step to run whatever the frame's budget says.
StepEnding CommonExitAndStepOn();

// Backgrounds, overlay, face, transitions, shake and comic symbols (ScriptCommandsScene.cpp).
StepEnding RunBackground(const ScriptRecordStep& step);
StepEnding RunShake(const ScriptRecordStep& step);
StepEnding RunRuleMask(const ScriptRecordStep& step);
StepEnding RunOverlay(const ScriptRecordStep& step);
StepEnding RunMakeMask(const ScriptRecordStep& step);
StepEnding RunFace(const ScriptRecordStep& step);
StepEnding RunScroll(const ScriptRecordStep& step);
StepEnding RunCgEntry(const ScriptRecordStep& step);
StepEnding RunUpdate(const ScriptRecordStep& step);
StepEnding RunRuleFade(const ScriptRecordStep& step);
StepEnding RunMemoryClear(const ScriptRecordStep& step);
StepEnding RunBackgroundZoom(const ScriptRecordStep& step);
StepEnding RunBackgroundAnimation(const ScriptRecordStep& step);
StepEnding RunManpu(const ScriptRecordStep& step);

// Sprites (ScriptCommandsSprites.cpp).
StepEnding RunSprites(const ScriptRecordStep& step);
StepEnding RunClearSprites(const ScriptRecordStep& step);
StepEnding RunBring(const ScriptRecordStep& step);
StepEnding RunMoveSprite(const ScriptRecordStep& step);
StepEnding RunSpritePosition(const ScriptRecordStep& step);
StepEnding RunPlaceSprite(const ScriptRecordStep& step);
StepEnding RunDeleteSprite(const ScriptRecordStep& step);
StepEnding RunSpriteOpacity(const ScriptRecordStep& step);
StepEnding RunSpriteZoom(const ScriptRecordStep& step);
StepEnding RunSpriteLayoutSetting(const ScriptRecordStep& step);

// Objects (ScriptCommandsObjects.cpp).
StepEnding RunObjectMode(const ScriptRecordStep& step);
StepEnding RunObjectSet(const ScriptRecordStep& step);
StepEnding RunObjectDelete(const ScriptRecordStep& step);
StepEnding RunObjectMove(const ScriptRecordStep& step);
StepEnding RunObjectWords(const ScriptRecordStep& step);

// Text, message window, waits and stepping (ScriptCommandsText.cpp).
StepEnding RunStop(const ScriptRecordStep& step);
StepEnding RunWindowOpen(const ScriptRecordStep& step);
StepEnding RunWindowClose(const ScriptRecordStep& step);
StepEnding RunSleep(const ScriptRecordStep& step);
StepEnding RunUntil(const ScriptRecordStep& step);
StepEnding RunWindowVisible(const ScriptRecordStep& step);
StepEnding RunVsync(const ScriptRecordStep& step);
StepEnding RunGame(const ScriptRecordStep& step);
StepEnding RunClick(const ScriptRecordStep& step);
StepEnding RunClearPage(const ScriptRecordStep& step);
StepEnding RunCustomWindow(const ScriptRecordStep& step);
StepEnding RunWindowMode(const ScriptRecordStep& step);

// Sound (ScriptCommandsSound.cpp).
StepEnding RunVoice(const ScriptRecordStep& step);
StepEnding RunSoundEffect(const ScriptRecordStep& step);
StepEnding RunLoopSoundEffect(const ScriptRecordStep& step);
StepEnding RunSoundEffectOff(const ScriptRecordStep& step);
StepEnding RunCrossFadeKeyword(const ScriptRecordStep& step);
StepEnding RunMusic(const ScriptRecordStep& step);
StepEnding RunMultiSound(const ScriptRecordStep& step);
StepEnding RunLoopSoundFadeOut(const ScriptRecordStep& step);
StepEnding RunLoopSoundFadeIn(const ScriptRecordStep& step);
StepEnding RunLoopSoundCrossFade(const ScriptRecordStep& step);
StepEnding RunLoopVoices(const ScriptRecordStep& step);

// System, screens, saves and special modes (ScriptCommandsSystem.cpp).
StepEnding RunGameInit(const ScriptRecordStep& step);
StepEnding RunChapterTitle(const ScriptRecordStep& step);
StepEnding RunSaveControl(const ScriptRecordStep& step);
StepEnding RunBattleMap(const ScriptRecordStep& step);
StepEnding RunDebugMode(const ScriptRecordStep& step);
StepEnding RunGameClear(const ScriptRecordStep& step);
StepEnding RunExitGame(const ScriptRecordStep& step);
StepEnding RunLoad(const ScriptRecordStep& step);
StepEnding RunSetName(const ScriptRecordStep& step);
StepEnding RunConfig(const ScriptRecordStep& step);
StepEnding RunViewer(const ScriptRecordStep& step);
StepEnding RunWatch(const ScriptRecordStep& step);
StepEnding RunAnimation(const ScriptRecordStep& step);
StepEnding RunMaintenance(const ScriptRecordStep& step);
StepEnding RunWeb(const ScriptRecordStep& step);
StepEnding RunSpecial(const ScriptRecordStep& step);
StepEnding RunRollMode(const ScriptRecordStep& step);
StepEnding RunDict(const ScriptRecordStep& step);
StepEnding RunSaveThumbnail(const ScriptRecordStep& step);
StepEnding RunFlowchart(const ScriptRecordStep& step);
StepEnding RunFullOpen(const ScriptRecordStep& step);
StepEnding RunTitleMode(const ScriptRecordStep& step);

// Flags and engine-state records (ScriptCommandsFlags.cpp).
StepEnding RunReadFlags(const ScriptRecordStep& step);
StepEnding RunSeenFlags(const ScriptRecordStep& step);
StepEnding RunFlagSet(const ScriptRecordStep& step);
StepEnding RunFlagList(const ScriptRecordStep& step);
StepEnding RunStateRecord(const ScriptRecordStep& step);
