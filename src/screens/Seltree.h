// The chapter flowchart (game mode 9): chapters, the scenes of a chapter in pages, and the
// items of a scene, each open once its flag is set; an item plays its scene as a recollection.
#pragma once

#include <string>

// "" opens it and remembers the caller, "CONTINUE" returns to the caller and reopens where the
// player left it, "FULL" sets every node's flag and shows nothing; anything else opens it
// without remembering. A missing "seltree" leaves it closed.
void OpenFlowchart(const std::string& argument);
// Back to the adventure; the script that opened it goes on after its command.
void CloseFlowchart();
// The compositor's drawing of the screen while it is open.
void DrawFlowchart();
void HandleFlowchartClick(int pressed);
void UpdateFlowchartHover();
// Makes the screen's graphs again from its pictures after every graph was thrown away.
void RecreateFlowchartGraphs();
// Frees every picture and forgets the flowchart, its return and resume points (tests).
void ResetFlowchartState();
