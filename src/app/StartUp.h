// The start-up sequence: starts the kit, reads the settings, opens the archives and loads
// the first script.
#pragma once

// The start-up log in the data folder (UTF-8 here; the file's lines are Shift-JIS).
extern const char* const kStartUpLogName;

// 0 when the first script is loaded; 1, with gQuitRequested set, when the start failed.
int RunStartUpSequence();
