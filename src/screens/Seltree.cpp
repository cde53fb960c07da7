#include "screens/Seltree.h"

// The flowchart area fills these in.
void CloseFlowchart() {}
void OpenFlowchart(const std::string& /*argument*/) {}
void DrawFlowchart() {}
void HandleFlowchartClick(int /*pressed*/) {}
void UpdateFlowchartHover() {}
