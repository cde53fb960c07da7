#include "title/Title_uniq.h"

#include "kit/Sjis.h"
#include "scene/Graph.h"

// The title's battle and hooks area fills these in.
void StepBattleLogic() {}
void StepCustomOverlay() {}
void CloseCustomOverlay() {}
void StartBattle(const std::string& /*name*/) {}
void EndBattle() {}
void DrawBattleFrame() {}

// Hook points that this title leaves empty.
void ExecuteSpecialCommand(int /*n*/) {}
void ExecuteDictCommand(int /*n*/) {}
void DrawCustomOverlay() {}
void DrawCustomMode() {}
void InitCustomExtensions() {}
void HandleCustomOverlayPress(int /*pressed*/) {}
void HandleCustomOverlayRelease(int /*released*/) {}
void UpdateCustomOverlayHover() {}
void HandleCustomOverlayWheel() {}
void HandleCustomModePress(int /*pressed*/) {}
void DrawCustomWindowLayer() {}
void ExecuteTitleQuickButton(int /*number*/) {}
// The battle area fills these in.
void HandleBattlePress(int /*pressed*/) {}
void StopChargeAndGuard() {}
void HitTestBattleButtons() {}
void HandleBattleWheel() {}

std::string MapImageName(const std::string& name, int /*kind*/) {
    const std::string upper = SjisUpper(name);
    return upper.empty() ? upper : ApplyNameVariation(upper);
}
