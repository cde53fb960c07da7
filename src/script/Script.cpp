#include "script/Script.h"

// The interpreter core fills this in.
int StepScript(int /*slot*/) { return 1; }
