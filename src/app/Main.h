// The process: entry, kit settings, the paced main loop and the shut-down.
#pragma once

#include <string>

// Runs the whole program; the process's exit status: 0 when the game was played (or the
// player asked for the end before it), 1 when it could not be (see EndWithoutPlaying) or an
// exception ended it.
int RunProcess();
// The process's allocator set-up, before anything is allocated: large blocks get mappings of
// their own that go back to the system when freed.
void KeepLargeBlocksInOwnMappings();
// The start-up cannot go on: the line goes to stderr after "tolv: ", the main loop does not
// run, the shut-down does, and the process ends with status 1. An empty line adds nothing
// to stderr, for a fault that was already reported there.
void EndWithoutPlaying(const std::string& utf8Line);
// The main loop's run state: no end asked for, no exit status, frame 0, no frame behind.
void ResetMainLoopState();
// Reads the display's refresh rate and chooses gPacingMode.
void MeasureRefreshRate();
// One iteration of the main loop: RunFrame once or more by the pacing mode, then the
// present and the frame accounting. -1 when the window was closed (nothing presented),
// else 0.
int RunMainLoopIteration();
// Pacing modes 0 and 5 after the present, `elapsed` counting from gFrameStartTime: a frame
// shorter than 16 ms sleeps out the rest, a longer one sets gFramesBehind.
void StretchOrCountUnpacedFrame(int elapsed);
