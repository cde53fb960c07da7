// The configuration screen.
#pragma once

// Per-frame step while the screen is open: counts the input lock down.
void TickConfigInputLock();
// restore 1 keeps the settings as they stand.
void CloseConfigScreen(int restore);
// noTransition 1 opens the screen without its transition.
void OpenConfigScreen(int noTransition);
// The compositor's drawing of the screen while it is open.
void DrawConfigScreen();
void HandleConfigPress(int pressed);
void StopConfigDrag(int released);
void TrackConfigMouse();
