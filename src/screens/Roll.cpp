#include "screens/Roll.h"

// The credits-roll area fills these in.
void StepRoll() {}
void AbortRollMode() {}
void AddRollLine(const std::string& /*text*/) {}
