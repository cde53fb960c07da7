// The start-up sequence: starts the kit, reads the settings, opens the archives and loads
// the first script.
#pragma once

// Sets gQuitRequested on a fatal failure; the result is not examined.
int RunStartUpSequence();
