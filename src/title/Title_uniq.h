// This title's own additions: the battle mini-game and the per-title hooks.
#pragma once

#include <string>

// Per-frame hook of the battle (game mode 4), after the comic symbols.
void StepBattleLogic();
// Per-frame step of the title's reserved overlay (overlay mode 6).
void StepCustomOverlay();
void CloseCustomOverlay();
// Reads the battle definition `name` and starts the battle (game mode 4).
void StartBattle(const std::string& name);
void EndBattle();
// Hooks of the script commands SPECIAL and DICT; this title gives them nothing to do.
void ExecuteSpecialCommand(int n);
void ExecuteDictCommand(int n);
// The picture-name hook of every picture layer: the name upper-cased, with the player's name
// variation applied. kind says the caller (1 background, 2 sprite, 3 face) and changes nothing.
std::string MapImageName(const std::string& name, int kind);
// The compositor's drawing of the battle (game mode 4), the title's reserved overlay (overlay
// mode 6) and its reserved game mode 10.
void DrawBattleFrame();
void DrawCustomOverlay();
void DrawCustomMode();
// The title's start-up hook.
void InitCustomExtensions();
// The battle's input (game mode 4).
void HandleBattlePress(int pressed);
void StopChargeAndGuard();
void HitTestBattleButtons();
void HandleBattleWheel();
// Input of the reserved overlay 6 and game mode 10, which this title never enters.
void HandleCustomOverlayPress(int pressed);
void HandleCustomOverlayRelease(int released);
void UpdateCustomOverlayHover();
void HandleCustomOverlayWheel();
void HandleCustomModePress(int pressed);
// The title's layer over the message window, after the quick buttons.
void DrawCustomWindowLayer();
// The title's quick buttons 12 and 13.
void ExecuteTitleQuickButton(int number);
