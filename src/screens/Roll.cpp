#include "screens/Roll.h"

// The credits-roll area fills these in.
void StepRoll() {}
void AbortRollMode() {}
void AddRollLine(const std::string& /*text*/) {}
void StartRollMode(int /*x*/, int /*speed*/, int /*lineHeight*/) {}
void EndRollMode() {}
void ChangeRollBackground(const std::string& /*name*/) {}
void PauseRoll() {}
void DrawRoll() {}
void HandleRollClick(int /*pressed*/) {}
