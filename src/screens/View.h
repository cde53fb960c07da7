// The gallery and its viewers.
#pragma once

// Per-frame step of the viewer (game mode 5).
void StepViewerScroll();
void CloseViewer();
// Ends a recollection and goes back to the viewer it was started from.
void ReturnToViewer();
