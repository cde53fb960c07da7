// Screen modes: window, full screen with a display-mode change, maximised full-screen window.
#pragma once

// 0 window, 1 full screen, 2 maximised full-screen window; stores CFG_SCR. 0 on success.
int SetScreenMode(int mode);
// From the maximised full-screen window back to a window, before the player's resize applies.
void LeaveFullScreenWindow();
