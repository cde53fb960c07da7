#include "screens/Seltree.h"

// The flowchart area fills this in.
void OpenFlowchart(const std::string& /*argument*/) {}
