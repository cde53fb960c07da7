// Screen modes: a window, a full screen with a display-mode change, and the maximised
// full-screen window (a borderless window over the whole desktop). The game area keeps the
// game's size; where the display's shape differs it is centred between black bars.
#pragma once

#include <functional>
#include <vector>

#include "core/Global.h"
#include "kit/KitWindow.h"

// Window mode's game area, at the frame's origin without bars, whatever mode the last run
// ended in.
void ResetScreenGeometry();

// The display mode for the full screen: FS_X x FS_Y when forced (width not 0), 800 x 600 for an
// 800 x 600 game, else one of the modes that listModes gives, which is called only then.
// {0, 0} when no mode suits.
ScreenSize ChooseFullScreenMode(ScreenSize game, ScreenSize forced, ScreenSize desktop,
                                const std::function<std::vector<DisplayMode>()>& listModes);

// The maximised full-screen window's display area: the game size, widened to the desktop's
// shape when the two differ noticeably, with the game area centred in it.
struct DisplayArea {
    ScreenSize size;
    ScreenPoint origin;
};
DisplayArea FullScreenWindowArea(ScreenSize game, ScreenSize desktop);
