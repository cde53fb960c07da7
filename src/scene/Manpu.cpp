#include "scene/Manpu.h"

// The comic-symbol area fills these in.
void StepManpu() {}
void StopManpu(int /*slot*/) {}
void StartManpu(const std::string& /*name*/, int /*slot*/, int /*mode*/) {}
void DrawManpu(int /*layer*/) {}
void FinishManpuOnClick() {}
