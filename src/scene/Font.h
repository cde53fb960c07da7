// The glyph atlas, the font cache and the name plate.
#pragma once

#include <string>

// The name plate: 0 none, 1 shown, 2 to be cleared at the next message line.
extern int gNamePlateState;
extern std::string gSpeakerName;

// Draws `name` on the name plate in `colour` (0xRRGGBB), or hides the plate for an empty name.
void SetSpeakerName(const std::string& name, int colour);
