#include "core/WindowMenu.h"

// The window-menu area fills these in.
void BuildWindowMenu(int /*addItems*/) {}
int UpdateWindowMenuState(int /*kind*/) {
    return 0;
}
