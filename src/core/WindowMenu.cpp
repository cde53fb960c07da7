#include "core/WindowMenu.h"

// The window-menu area fills this in.
void BuildWindowMenu(int /*addItems*/) {}
