// The credits roll (game mode 7).
#pragma once

#include <string>

void StepRoll();
// Ends the roll at once; sets the game mode itself.
void AbortRollMode();
// Adds a line of text to the rolling credits.
void AddRollLine(const std::string& text);
void StartRollMode(int x, int speed, int lineHeight);
void EndRollMode();
// A background command while the roll runs.
void ChangeRollBackground(const std::string& name);
// A SLEEP while the roll runs.
void PauseRoll();
// The compositor's drawing of the screen while it is open.
void DrawRoll();
void HandleRollClick(int pressed);
