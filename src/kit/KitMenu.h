// The window's menu bar: items are found by their label (Shift-JIS text). The window shows
// them in window mode and reports a pick through ChooseMenuItem; the engine takes each pick
// once, when it polls.
#pragma once

#include <string>

void ClearMenu();
// An item under `parent`, or at the top when parent is empty. 0, or -1 when the label is
// already in the menu or the parent is not.
int AddMenuItemByName(const std::string& parent, const std::string& label);
// Removes the item and the items under it; -1 when absent.
int DeleteMenuItemByName(const std::string& label);
// 1 enables, 0 greys the item out; no effect (-1) when it is absent.
int EnableMenuItemByName(const std::string& label, int enabled);
bool IsMenuItemPresent(const std::string& label);
// 1 once after the item was picked, then 0 until it is picked again: a pick stays pending
// until it is taken.
int TakeMenuItemSelection(const std::string& label);
// The player picked the item; an absent or greyed-out item ignores it.
void ChooseMenuItem(const std::string& label);
