// The credits roll (game mode 7).
#pragma once

void StepRoll();
// Ends the roll at once; sets the game mode itself.
void AbortRollMode();
