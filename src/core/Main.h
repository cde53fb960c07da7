// The process: entry, kit settings, the paced main loop and the shut-down.
#pragma once

// Runs the whole program; the process's exit status: 0, or 1 when the game definition is
// missing or an exception ended the program.
int RunProcess();
// Reads the display's refresh rate and chooses gPacingMode.
void MeasureRefreshRate();
// One iteration of the main loop: RunFrame once or more by the pacing mode, then the
// present and the frame accounting. -1 when the window was closed (nothing presented),
// else 0.
int RunMainLoopIteration();
// Pacing modes 0 and 5 after the present, `elapsed` counting from gFrameStartTime: a frame
// shorter than 16 ms sleeps out the rest, a longer one sets gFramesBehind.
void StretchOrCountUnpacedFrame(int elapsed);
// Milliseconds of the kit's 31-bit clock since `start`, across a wrap of the clock.
int MillisecondsSince(int start);
