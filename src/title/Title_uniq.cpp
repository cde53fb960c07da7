#include "title/Title_uniq.h"

// The title's battle and hooks area fills these in.
void StepBattleLogic() {}
void StepCustomOverlay() {}
void CloseCustomOverlay() {}
void StartBattle(const std::string& /*name*/) {}
void EndBattle() {}

// Hook points that this title leaves empty.
void ExecuteSpecialCommand(int /*n*/) {}
void ExecuteDictCommand(int /*n*/) {}
void InitCustomExtensions() {}
void HandleCustomOverlayPress(int /*pressed*/) {}
void HandleCustomOverlayRelease(int /*released*/) {}
void UpdateCustomOverlayHover() {}
void HandleCustomOverlayWheel() {}
void HandleCustomModePress(int /*pressed*/) {}
// The battle area fills these in.
void HandleBattlePress(int /*pressed*/) {}
void StopChargeAndGuard() {}
void HitTestBattleButtons() {}
void HandleBattleWheel() {}
