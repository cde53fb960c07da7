#include "screens/Seltree.h"

// The flowchart area fills this in.
void CloseFlowchart() {}
