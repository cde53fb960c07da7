#include "scene/SoundStream.h"

// Filled by the streamed-music unit.
void OpenWadyStream(const std::string&, uint32_t, uint32_t) {}
