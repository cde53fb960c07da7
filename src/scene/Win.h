// The message window and its quick buttons.
#pragma once

#include <string>

// Frames left of a message-window fade; script steps wait while it runs.
extern int gWindowFadeFrames;
// The quick button under the pointer, 0 none.
extern int gQuickButtonHover;

// Re-reads which quick button the pointer is over (after an overlay closed).
void UpdateQuickButtonHover();
// 0 the normal message window, 1 the alternative layout.
void SetMessageWindowType(int type);
// The window picture of the custom window type 2.
extern std::string gCustomWindowImageName;
void StartWindowFadeIn(int milliseconds);
void StartWindowFadeOut(int milliseconds);
// The compositor's message-window layer: steps the window fade and, while the window is shown
// or fading, draws it with its text, face, name plate and quick buttons.
void DrawMessageWindow();
// The click-wait icon: a strip of cells of the recorded size, -1 until it is loaded.
extern int gClickWaitGraph;
extern int gClickWaitCellWidth;
extern int gClickWaitCellHeight;
// The panic picture shown in overlay mode 7, -1 when none.
extern int gPanicGraph;
