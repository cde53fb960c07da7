// The voice-timed events that SYNC queues (gTimedEvents), run as the voice time passes.
#pragma once

// Runs the queued events whose time has come since the last voice start, in queue order.
void RunTimedEvents();
// Empties the queue; every voice start and stop does, so that a voice's events never run
// against another voice's time.
void ClearWaveformAndEvents();
