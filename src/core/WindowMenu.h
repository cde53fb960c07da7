// The window's menu bar.
#pragma once

// 1 fills the menu bar for window mode, 0 empties it.
void BuildWindowMenu(int addItems);
// kind 0 normal, 1 flowchart, 2 viewer, 3 system screen: which items are enabled. Returns 0.
int UpdateWindowMenuState(int kind);

// The labels of the window menu's items, Shift-JIS; the menu and the input find items by them.
extern const char* const MenuLabelEndGame;
extern const char* const MenuLabelReturnToTitle;
extern const char* const MenuLabelSave;
extern const char* const MenuLabelLoad;
extern const char* const MenuLabelSettings;
extern const char* const MenuLabelFullScreen;
extern const char* const MenuLabelEndRecollection;
// Shown once the player has resized the window; it puts the game's own size back.
extern const char* const MenuLabelStandardSize;
