// The few calls that the lower layers make upwards: a blocking effect's frame, the compositor,
// the scene-wide resets, the screen mode, the graph rebuilds and the quick-button actions.
// Each is defined once in app/ and bound at link time, like the per-title hooks of
// core/TitleServices.h, so the layer that calls it never includes the layer that defines it.
#pragma once

enum class ScreenMode : int;

// One frame inside a blocking effect loop, presented; the frames behind that the caller's
// animation must step by.
int RunBlockingFrame();
// Composes one frame: the full-screen movie or picture sequence, the panic picture, a special
// screen or the layered adventure scene, the overlay screens, the running transition, then the
// letterbox. A frame in which only the click-wait icon's cell changed draws just the icon over
// the pixels kept under it. Sets gFramesBehind to 0 once the frame's effects have stepped by it.
void RenderFrame();
// Closes every open screen and clears the scene to an empty adventure in wait state 0.
void ResetScene();
// Flushes the pictures that nothing shows from the picture cache (FlushPicturesNotShown) and
// stops the loop voices; 0 is the only mode in use.
void ReleaseSceneResources(int mode);

// A ScreenMode: the window, the full screen, the maximised full-screen window. 0 when the mode
// is in force (or already was); 1 when the switch failed (or the mode is unknown). Every switch
// rebuilds the window menu and every graph and measures the refresh rate again; it stores
// nothing, since the stored mode is the player's choice (ChooseScreenMode, the settings screen),
// not every passing switch. A full screen the display refuses is the one failure that stores
// CFG_SCR: it leaves the game in a window, or in the mode in force when no display mode holds
// the game, and stores that mode so that the next start does not try the full screen again.
// Any other failure puts back everything the call changed.
int SetScreenMode(ScreenMode mode);
// The player's choice of a mode (the W key, the menus): the switch, and CFG_SCR once the mode
// is in force. The result is SetScreenMode's.
int ChooseScreenMode(ScreenMode mode);
// Frees every graph and makes the probe graph again. rebuildScreens 1 also rebuilds the open
// overlay screen and the game mode's scene, 0 leaves that to the caller.
void RecreateAllGraphs(int rebuildScreens);
// The title's own graphs (RecreateCustomGraphs), made again once a loaded game is in place.
void RecreateTitleGraphsAfterLoad();

// Quick-button action n, under the action's own conditions.
void ExecuteQuickButton(int action);
