// Small UI text, the exit logs and the voice-timed events.
#pragma once

// Runs the queued events whose time has come relative to the last voice start.
void RunTimedEvents();
// Writes the error and sequence logs when their switches are on.
void SaveDebugLogs();
