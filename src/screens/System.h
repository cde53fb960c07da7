// System menus, system definition files and the confirmation panel.
#pragma once

#include <string>

#include "scene/Makescr.h"

// Stores NAME1..NAME4 from the edited slot on, and whether any name differs from its default
// (gNamesChanged, S[6]).
void SavePlayerNames();

// Leaves the game for the title: the scene reset, the play state outside the game, the title's
// background brought in by `transition` (waited for when `wait`), then the title script. A
// title script that cannot be loaded leaves everything as it was, and one line says why.
void ReturnToTitle(int transition, bool wait);

// Closes the right-click popup or the top menu bar, whichever is open.
void CloseSystemMenu();
// After every graph was thrown away: the open menu's graph from its picture.
void RecreateSystemMenuGraphs();
// type 1 name entry, 2 exit, 3 return to title, ... as gConfirmPanelType. A text that starts
// with ">" names a picture shown instead.
void OpenConfirmPanel(const std::string& text, int type);
void CloseConfirmPanel();
void RecreateConfirmPanelGraphs();
// The compositor's drawing of the open confirmation panel and the open system menu.
void DrawConfirmPanel();
void DrawSystemMenu();
// Where DrawSystemMenu draws the open menu in the back buffer.
FrameArea SystemMenuArea();

// The text-speed options of "_system": their count (0: the configuration screen has a slider
// instead) and the reveal speed of each.
constexpr int kSpeedOptionCapacity = 5;
extern int gTextSpeedOptionCount;
extern int gTextSpeedValues[kSpeedOptionCapacity];
// Sets gRevealSpeed from the text-speed setting G[58] (or InstantText G[61]).
void UpdateRevealSpeed();
// Reads "_sys_mes" and "_system" into the confirmation texts, the options and the layouts.
void LoadSystemDefinitions();
// The first press handler of a frame: right-click actions, the popup and the top menu bar.
// 1 when it consumed the press.
int HandleSystemMenuPress(int pressed);
void TrackSystemMenuMouse();
// bit 0 left, bit 1 right.
void HandleConfirmPanelPress(int pressed);
void TrackConfirmPanelMouse();
