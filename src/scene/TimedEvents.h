// Small UI text, the exit logs and the voice-timed events.
#pragma once

#include <string>

// Runs the queued events whose time has come relative to the last voice start.
void RunTimedEvents();
// Writes the error and sequence logs when their switches are on.
void SaveDebugLogs();
// Appends a line to debug pane 0 to 4; pane 4 feeds the sequence log.
void PrintDebugLine(int pane, const std::string& text);
// Starts collecting the error log and the sequence log that SaveDebugLogs writes at exit.
void StartDebugLogs(int errorLog, int sequenceLog);
// Makes the 16 x 16 debug font of the engine's own screens.
void BuildDebugFont();
