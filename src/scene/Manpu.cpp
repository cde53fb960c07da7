#include "scene/Manpu.h"

// The comic-symbol area fills this in.
void StartManpu(const std::string& /*name*/, int /*slot*/, int /*mode*/) {}
