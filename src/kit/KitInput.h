// Mouse, keys and dropped files, as the last ProcessWindowMessages left them.
#pragma once

#include <cstdint>
#include <string>

// Client coordinates in back-buffer pixels; the caller subtracts the letterbox origin.
void GetMousePosition(int* x, int* y);
// Bit 0 left, 1 right, 2 middle.
int GetMouseButtons();
// Whole notches since the last call that cleared them (positive: away from the user).
int GetMouseWheelSteps(int clear);
// 256 states indexed by DirectInput scan code, 1 for held.
void GetAllKeyStates(uint8_t states[256]);
bool IsKeyDown(int code);
// Waits until nothing is held, then until a key or button is pressed, pumping events;
// returns early when the window is closed.
void WaitForKeyPress();

int GetDroppedFileCount();
// The latest dropped path (the one the player let go of last), as Shift-JIS text; empty when none is left.
std::string PopDroppedFilePath();
void ClearDroppedFiles();

// Scan codes the engine names.
enum KeyCode : int {
    KEY_ESCAPE = 1,
    KEY_RETURN = 28,
    KEY_LCONTROL = 29,
    KEY_LSHIFT = 42,
    KEY_RSHIFT = 54,
    KEY_SPACE = 57,
    KEY_RCONTROL = 157,
    KEY_UP = 200,
    KEY_PGUP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_DOWN = 208,
    KEY_PGDN = 209,
};
