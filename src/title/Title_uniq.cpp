#include "title/Title_uniq.h"

// The title's battle and hooks area fills these in.
void StepBattleLogic() {}
void StepCustomOverlay() {}
void CloseCustomOverlay() {}
void EndBattle() {}
