// The gallery and its viewers.
#pragma once

#include <string>

// Per-frame step of the viewer (game mode 5).
void StepViewerScroll();
void CloseViewer();
// Ends a recollection and goes back to the viewer it was started from.
void ReturnToViewer();
// Whether a scene the gallery started is playing: its end goes back to the gallery.
bool InGalleryRecollection();
// Opens viewer screen `screen` (game mode 5).
void OpenViewer(int screen);

// Unlocks every extra of the gallery.
void UnlockAllExtras();
// The compositor's drawing of the screen while it is open.
void DrawViewer();
// Builds the CG list and the scene lists of the gallery from "_view" (start-up).
void BuildCgAndSceneLists();
void HandleViewerClick(int pressed);
// Closes nothing: forgets the viewer's pictures, pages and screens (start-up and tests).
void ResetViewerState();
// After every graph was thrown away, while the viewer is open; the CG display goes off.
void RecreateViewerGraphs();
void EndViewerScroll();
void UpdateViewerHover();
void HandleViewerWheel();
