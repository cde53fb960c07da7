// The picture cache and the rebuild of every graph.
#pragma once

// Re-makes every graph; 1 also rebuilds the open overlay screen and the game mode's scene.
void RecreateAllGraphs(int rebuildScreens);
