#include "scene/TimedEvents.h"

// The timed-event and log area fills these in.
void RunTimedEvents() {}
void SaveDebugLogs() {}
void PrintDebugLine(int /*pane*/, const std::string& /*text*/) {}
