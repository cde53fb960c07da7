// The chapter flowchart (game mode 9).
#pragma once

#include <string>

void CloseFlowchart();
// "" opens it and remembers the caller, "CONTINUE" returns to it, "FULL" opens every node.
void OpenFlowchart(const std::string& argument);
// The compositor's drawing of the screen while it is open.
void DrawFlowchart();
void HandleFlowchartClick(int pressed);
void UpdateFlowchartHover();
