// The frame clock: time measured on the kit's 31-bit millisecond clock, as the frame loop and
// the timed effects read it.
#pragma once

// One logic frame: the main loop and the blocking effects count lateness in these.
constexpr int kLogicFrameMs = 16;

// Milliseconds of the kit's 31-bit clock since `start`, across a wrap of the clock.
int MillisecondsSince(int start);
