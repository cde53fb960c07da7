// Comic symbols: the small animations over the characters.
#pragma once

#include <string>

// Advances every running comic-symbol slot by one frame.
void StepManpu();
// Stops one slot; -1 stops all of them.
void StopManpu(int slot);
// Starts the comic symbol `name` in `slot`; mode 0 is the script's.
void StartManpu(const std::string& name, int slot, int mode);
// Draws the comic symbols of one layer: 0 behind the characters, 1 in front of them.
void DrawManpu(int layer);
// A left click while the script waits for one on a comic symbol.
void FinishManpuOnClick();
