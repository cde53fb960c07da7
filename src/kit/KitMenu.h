// The window menu: one bar of items, each found by its label (Shift-JIS). In window mode the
// kit draws the bar as a strip above the game area and takes the pointer over it; a click on
// an enabled item leaves a choice pending until the engine takes it. The first item added puts
// the bar on the window, and an emptied bar keeps its place there, so that emptying it never
// moves or resizes the game area.
#pragma once

#include <string>
#include <vector>

// Removes every item and every pending choice; the bar stays on the window, empty.
void ClearMenu();
// Takes the bar off the window with its items; the next item added puts it back.
void RemoveMenuBar();
// Appends an item to the bar. The engine's menu has no submenus: parent must be empty (the
// top level), else -1. A label already on the bar is refused with -1, so that a label always
// names one item.
int AddMenuItemByName(const std::string& parent, const std::string& label);
// -1 when the item is absent; its pending choice goes with it.
int DeleteMenuItemByName(const std::string& label);
// 1 enabled, 0 greyed; -1 and no effect when the item is absent.
int EnableMenuItemByName(const std::string& label, int enabled);
// 1 once per choice of the item, else 0.
int TakeMenuItemSelection(const std::string& label);

// What a click on the item does: a pending choice when the item is on the bar and enabled,
// else nothing. Tests of the headless backend choose items through it.
void ChooseMenuItem(const std::string& label);
bool IsMenuItemPresent(const std::string& label);
// False for a greyed or absent item.
bool IsMenuItemEnabled(const std::string& label);
// The labels in bar order.
std::vector<std::string> GetMenuItemLabels();
