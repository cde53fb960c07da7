// Comic symbols: the small animations over the characters.
#pragma once

#include <string>

// Starts the comic symbol `name` in `slot`; mode 0 is the script's.
void StartManpu(const std::string& name, int slot, int mode);
