// Input polling: turns the player's actions into events and hands each to the open panel,
// overlay or game mode. Handlers return 1 when they consumed the event, else 0; the poll ends
// at the first consumed event and the frame's logic then stands still.
#pragma once

#include <cstdint>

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
// The standard-size item is in the window menu.
extern int gStandardSizeItemShown;

constexpr int kMouseLeft = 1;
constexpr int kMouseRight = 2;
constexpr int kMouseMiddle = 4;

// 1 when an event was consumed (the frame's logic then stands still), else 0.
int PollInput();
// No button, key, wheel notch or Ctrl skip held; the pointer at the origin.
void ResetInputState();
// pressed: the button bits that went down this poll.
int OnMouseDown(int pressed);
// released: the button bits that went up.
int OnMouseUp(int released);
// The pointer moved, or the periodic refresh of every eighth frame.
void OnMouseMove();
// Uses gWheelDelta.
int OnMouseWheel();
// One key that went down or up.
int OnKeyDown(int code);
int OnKeyUp(int code);
