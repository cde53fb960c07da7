/*
 * Supplies the title's hooks: every one except MapImageName has an empty body, so calling it does
 * nothing, while MapImageName upper-cases a picture name with SjisUpper and then passes it to
 * ApplyNameVariation.
 */
#include "core/TitleServices.h"

#include "kit/Sjis.h"
#include "scene/Graph.h"

// An empty name comes back as it is without reaching ApplyNameVariation, and kind never changes
// the result.
std::string MapImageName(const std::string& name, ImageNameKind /*kind*/) {
    const std::string upper = SjisUpper(name);
    return upper.empty() ? upper : ApplyNameVariation(upper);
}

void InitCustomExtensions() {}
void StepBattleLogic() {}
void HandleBattleWheel() {}
void DrawCustomWindowLayer() {}
void RecreateCustomGraphs() {}
void ExecuteDictCommand(int /*n*/) {}
void ExecuteSpecialCommand(int /*n*/) {}
void ExecuteCustomQuickButton() {}
void CloseCustomOverlay() {}
void HandleCustomOverlayPress(int /*pressed*/) {}
void HandleCustomOverlayRelease() {}
void UpdateCustomOverlayHover() {}
void HandleCustomOverlayWheel() {}
void StepCustomOverlay() {}
void DrawCustomOverlay() {}
void RecreateCustomOverlayGraphs() {}
void DrawCustomMode() {}
void HandleCustomModePress(int /*pressed*/) {}
