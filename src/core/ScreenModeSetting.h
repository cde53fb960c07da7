// The screen mode and its setting CFG_SCR: the type, the number the settings file stores for
// each mode, and the setting's read and write.
#pragma once

// Scoped, so that a bare number never passes for a mode; the names stay short where they are
// used.
enum class ScreenMode : int { kWindowMode = 0, kFullScreenMode = 1, kMaximisedWindowMode = 2 };
using enum ScreenMode;
// The screen mode in force.
extern ScreenMode gScreenModeSetting;

// The number CFG_SCR stores for the mode.
int ScreenModeNumber(ScreenMode mode);
// The mode a stored number stands for; false, with *mode unchanged, for a number that stands
// for none.
bool ScreenModeFromNumber(int number, ScreenMode* mode);
// The mode the next start enters: CFG_SCR, else the game definition's default; a number the
// file gives outside the modes is said and the nearest mode used, and a default outside them
// is the window.
ScreenMode ReadScreenModeSetting();
// Stores the mode as CFG_SCR (a mode the file already holds writes nothing).
bool WriteScreenModeSetting(ScreenMode mode);
