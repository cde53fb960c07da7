#include "scene/TimedEvents.h"

// The timed-event and log area fills these in.
void RunTimedEvents() {}
void SaveDebugLogs() {}
void PrintDebugLine(int /*pane*/, const std::string& /*text*/) {}
// The log and debug-font area fills these in.
void StartDebugLogs(int /*errorLog*/, int /*sequenceLog*/) {}
void BuildDebugFont() {}
