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
// The panic picture's graph (overlay 7), -1 when none.
extern int gPanicGraph;
// Loads the message window's pictures and the quick buttons (start-up).
void LoadMessageWindowParts();
// Quick-button action n (2 hide the window, 3 backlog, 4 auto, 5 quick save, 6 quick load,
// 10 replay the voice), under the action's own conditions.
void ExecuteQuickButton(int action);
// A press over the quick buttons: 1 when a button was hit (consumed), else 0.
int HandleQuickButtonClick(int pressed);
