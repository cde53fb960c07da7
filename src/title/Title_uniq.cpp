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
