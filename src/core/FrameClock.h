// The frame clock: time measured on the kit's 31-bit millisecond clock, as the frame loop and
// the timed effects read it.
#pragma once

// One logic frame: the main loop and the blocking effects count lateness in these, a script's
// timed waits and moves count their time down by them, and a battle tick is one.
constexpr int kLogicFrameMs = 16;

// Milliseconds of the kit's 31-bit clock since `start`, across a wrap of the clock.
int MillisecondsSince(int start);
