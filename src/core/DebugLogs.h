// The debug panes, and the error and sequence logs written at exit.
#pragma once

#include <string>
#include <vector>

#include "kit/TextLineList.h"

// The pane whose lines make the sequence log; pane 1 makes the error log.
constexpr int kErrorPane = 1;
constexpr int kSequencePane = 4;
constexpr int kDebugPaneCount = 5;

// Starts collecting the error log and the sequence log that SaveDebugLogs writes at exit.
void StartDebugLogs(int errorLog, int sequenceLog);
// Appends a line to pane 0 to 4; panes other than 1 keep their newest lines only.
void PrintDebugLine(int pane, const std::string& text);
// Writes "_LOG_ERR.TXT" and "_LOG_SEQ.TXT" into the logs folder when their switches are on;
// a file that cannot be written is reported on stderr and shut-down goes on. 0 when every
// wanted log was written.
int SaveDebugLogs();
// Writes a log into the logs folder, which it makes; false, said on stderr with the file, its
// folder and why, when it cannot be written.
bool SaveLogFile(const TextLineList& lines, const char* name);
// The files of the logs folder that SaveDebugLogs writes.
std::vector<std::string> DebugLogPaths();
// The pane lines as they stand (tests).
int DebugPaneLineCount(int pane);
// Forgets the panes, the logs and their switches.
void ResetDebugLogs();
