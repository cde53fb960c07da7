// This title's hook points: functions the common code calls at set moments so that a title can
// add behaviour of its own. This title uses only the picture-name hook; the battle mini-game
// (title/Battle.h) is its larger addition. The custom overlay (kCustomOverlay) and the custom
// game mode (kCustomGameMode) are kept for such additions and nothing here enters them.
#pragma once

#include <string>

// The picture-name hook of every picture layer: the name upper-cased, with the player's name
// variation applied. kind says the caller and changes nothing.
enum ImageNameKind : int { kBackgroundName = 1, kSpriteName = 2, kFaceName = 3 };
std::string MapImageName(const std::string& name, ImageNameKind kind);

// Hooks that this title leaves empty.
// Start-up, once, after the title's line of the start-up log.
void InitCustomExtensions();
// Each frame in the battle mode (kBattleMode), after the comic symbols are stepped; the wheel
// in that mode.
void StepBattleLogic();
void HandleBattleWheel();
// Each frame the message window is drawn, after its quick buttons.
void DrawCustomWindowLayer();
// After the common graphs are rebuilt, and after a game is loaded.
void RecreateCustomGraphs();
// The script commands DICT (16-bit operand) and SPECIAL (8-bit operand; the script yields).
void ExecuteDictCommand(int n);
void ExecuteSpecialCommand(int n);
// The quick-button actions 12 and 13, after the page is revealed.
void ExecuteCustomQuickButton();
// The custom overlay: closing, input, its step, its drawing and its graphs.
void CloseCustomOverlay();
void HandleCustomOverlayPress(int pressed);
void HandleCustomOverlayRelease();
void UpdateCustomOverlayHover();
void HandleCustomOverlayWheel();
void StepCustomOverlay();
void DrawCustomOverlay();
void RecreateCustomOverlayGraphs();
// The custom game mode: its drawing and its presses.
void DrawCustomMode();
void HandleCustomModePress(int pressed);
