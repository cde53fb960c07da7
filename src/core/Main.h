// The process: entry, kit settings, the paced main loop and the shut-down.
#pragma once

// Runs the whole program; the process's exit status.
int RunProcess();
// Reads the display's refresh rate into gRefreshRate and S[16] and chooses gPacingMode.
void MeasureRefreshRate();
