// The credits roll (game mode 7): the script's lines rise as pictures over one or two
// cross-fading backgrounds, and the script is released at a steady pace to write the next.
#pragma once

#include <string>

void StepRoll();
// Ends the roll at once; sets the game mode itself.
void AbortRollMode();
// Adds a line of text to the rolling credits; an empty text leaves a gap of one line.
void AddRollLine(const std::string& text);
void StartRollMode(int x, int speed, int lineHeight);
// Freezes the lines and fades everything out; adventure mode follows once the fade is done.
void EndRollMode();
// A background command while the roll runs.
void ChangeRollBackground(const std::string& name);
// A SLEEP while the roll runs: the lines stop rising for the rest of the roll.
void PauseRoll();
// The compositor's drawing of the screen while it is open.
void DrawRoll();
void HandleRollClick(int pressed);
// Frees every line and background and forgets the roll (start-up and tests).
void ResetRollState();
