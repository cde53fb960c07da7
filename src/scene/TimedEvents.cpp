#include "scene/TimedEvents.h"

// The timed-event and log area fills these in.
void RunTimedEvents() {}
void SaveDebugLogs() {}
