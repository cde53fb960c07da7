// The few calls that the lower layers make upwards: a blocking effect's frame, the compositor,
// the scene-wide resets, the screen mode, the graph rebuild, the auto-save at choices, the
// seen CGs and the quick-button actions. Each is defined once by a layer above (app/ for most,
// the screens for the saves and the gallery) and bound at link time, like the per-title hooks
// of core/Title_uniq.h, so the layer that calls it never includes the layer that defines it.
#pragma once

#include <string>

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

// 0 window, 1 full screen, 2 maximised full-screen window. 0 when the mode is in force (or
// already was); 1 when the switch failed (or the mode is unknown), and then everything the
// call changed is back as it was and CFG_SCR is not written. Every switch stores the mode as
// CFG_SCR, rebuilds the window menu and every graph, and measures the refresh rate again.
int SetScreenMode(int mode);
// Frees every graph and makes the probe graph again. rebuildScreens 1 also rebuilds the open
// overlay screen and the game mode's scene, 0 leaves that to the caller.
void RecreateAllGraphs(int rebuildScreens);

// Saves on the auto-save page when choices are shown, newest first, the ten newest kept.
void AutoSaveAtChoice();
// Marks the CG `name` seen (and E flag 998); a name not in gCgNameList changes nothing.
void MarkCgSeen(const std::string& name);
// Quick-button action n, under the action's own conditions.
void ExecuteQuickButton(int action);
