#include "core/Main.h"

int RunProcess() { return 1; }

void MeasureRefreshRate() {}
