// What the player's pointer, buttons, wheel and modifier keys are doing, as the last input poll
// (app/Input.h) found it, for every layer to read.
#pragma once

// Pointer in window client coordinates (the top menu bar uses it).
extern int gMouseRawPos[2];
// Pointer in game-area coordinates: the client position less the letterbox origin; may be
// negative or beyond the game size.
extern int gMousePos[2];
// Button bits of the last poll: bit 0 left, 1 right, 2 middle (copied to S[5]).
extern int gMouseButtons;
// Wheel notches of this poll, positive away from the player; Up and Down put +2 and -2 here.
extern int gWheelDelta;
// Either Ctrl key is down.
extern int gCtrlHeld;
// The Ctrl key holds skipping on, whatever has been read.
extern int gCtrlSkip;

constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;
