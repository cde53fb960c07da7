// Input polling: turns the player's actions into events for the open screen or mode.
#pragma once

// 1 when an event was consumed (the frame's logic then stands still), else 0.
int PollInput();
// The Ctrl key holds skipping on, whatever has been read.
extern int gCtrlSkip;
