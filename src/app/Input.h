// Input polling: turns the player's actions into events and hands each to the open panel,
// overlay or game mode. Handlers return 1 when they consumed the event, else 0; the poll ends
// at the first consumed event and the frame's logic then stands still.
#pragma once

#include "core/InputState.h"

// The standard-size item is in the window menu.
extern int gStandardSizeItemShown;

// 1 when an event was consumed (the frame's logic then stands still), else 0.
int PollInput();
// No button, key, wheel notch or Ctrl skip held; the pointer at the origin; the window at its
// own size.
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
