// Inside the kit: the window menu's strip, which a backend with a window draws above the game
// area and feeds with the pointer while it is over the strip. Coordinates are window pixels
// with the strip's top left at (0, 0).
#pragma once

#include "kit/KitBackBuffer.h"

constexpr int kMenuStripHeight = 22;

// kMenuStripHeight while the window shows a menu bar (window mode, the bar on the window,
// even when it is empty), else 0.
int MenuStripHeight();
// The strip's picture at this width, drawn again only when the items, their states, the
// highlighted item or the width changed; a backend sets its `shown` once the window has it.
BackBuffer& GetMenuStripPicture(int width);
// The pointer at (x, y): the enabled item under it is highlighted; off the strip nothing is.
void TrackMenuStripPointer(int x, int y);
// A press at x on the strip chooses the enabled item there, if any.
void PressMenuStrip(int x);
