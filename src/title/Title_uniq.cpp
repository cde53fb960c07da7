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

std::string MapImageName(const std::string& name, int /*kind*/) {
    const std::string upper = SjisUpper(name);
    return upper.empty() ? upper : ApplyNameVariation(upper);
}
