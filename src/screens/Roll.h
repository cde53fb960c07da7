// The credits roll (game mode 7).
#pragma once

#include <string>

void StepRoll();
// Ends the roll at once; sets the game mode itself.
void AbortRollMode();
// Adds a line of text to the rolling credits.
void AddRollLine(const std::string& text);
