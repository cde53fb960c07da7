#include "scene/Manpu.h"

// The comic-symbol area fills these in.
void StepManpu() {}
void StopManpu(int /*slot*/) {}
