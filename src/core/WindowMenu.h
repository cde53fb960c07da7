// The window's menu bar.
#pragma once

// 1 fills the menu bar for window mode, 0 empties it.
void BuildWindowMenu(int addItems);
// kind 0 normal, 1 flowchart, 2 viewer, 3 system screen: which items are enabled. Returns 0.
int UpdateWindowMenuState(int kind);
