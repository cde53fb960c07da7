// The window's menu bar.
#pragma once

// 1 fills the menu bar for window mode, 0 empties it.
void BuildWindowMenu(int addItems);
