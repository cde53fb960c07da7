// The configuration screen: the designer's pictures over the game, whose hot spots
// (gConfigButtons) edit the user settings G[n].
#pragma once

// Per-frame step while the screen is open: counts the input lock down.
void TickConfigInputLock();
// restore 1 puts back every setting the screen changed (and the screen mode); 0 keeps them.
void CloseConfigScreen(int restore);
// noTransition 1 opens the screen without its transition.
void OpenConfigScreen(int noTransition);
// The compositor's drawing of the screen while it is open.
void DrawConfigScreen();
// The graph DrawConfigScreen draws first, over the whole game area.
int ConfigScreenCover();
// bit 1 the right button.
void HandleConfigPress(int pressed);
void StopConfigDrag(int released);
void TrackConfigMouse();
void RecreateConfigGraphs();
// The settings the defaults button resets, back to the game's defaults.
void ResetConfigToDefaults();

// What a press on control `index` does (the screen's sound, then its effect).
void PressConfigControl(int index);
// A slider's new value from the pointer (or its hovered arrow), from `value`.
int ReadConfigSliderValue(int index, int value);
void SetConfigSlider(int index, int value);
// Between the main page and the per-character voice page.
void SwitchConfigPage();
