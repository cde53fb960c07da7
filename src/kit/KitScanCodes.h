// The kit's key codes are DirectInput scan codes; the SDL backend maps SDL scancodes to them.
#pragma once

// The key code of an SDL scancode; 0 for a key the kit does not report.
int KeyCodeFromSdlScancode(int sdlScancode);
