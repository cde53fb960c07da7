// The engine-drawn system menus: the right-click popup and the top menu bar of the full-screen
// modes. Their state machine is in System.h; these are the rules tests look at.
#pragma once

constexpr int kPopupItemHeight = 20;
constexpr int kPopupWidth = 80;
constexpr int kBarHeight = 24;
constexpr int kBarCellWidth = 120;
constexpr int kBarFirstX = 16;
constexpr int kMenuItemCapacity = 7;

// Items of the popup: 4, or 6 when the game has a quick-save page.
int PopupItemCount();
// Bit i set when item i (1..7) of the menu type would be enabled now.
int SystemMenuEnabledBits(int type);
// The popup's item under (x, y), with its top-left corner at (left, top): 1..count, 0 none.
int PopupItemAt(int left, int top, int count, int x, int y);
// The bar's cell under x (game-area x): 1..7, 0 none.
int BarItemAt(int x);
