#include "scene/Font.h"

int gNamePlateState = 0;
std::string gSpeakerName;

// The glyph atlas and name plate fill this in.
void SetSpeakerName(const std::string& /*name*/, int /*colour*/) {}
