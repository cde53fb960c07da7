// Comic symbols: the small animations over the characters.
#pragma once

// Advances every running comic-symbol slot by one frame.
void StepManpu();
// Stops one slot; -1 stops all of them.
void StopManpu(int slot);
