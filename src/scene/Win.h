// The message window and its quick buttons: the window's pictures, the three window types and
// their layout in the WindowLayout slots, the window's fade, and the quick buttons' hover,
// drawing, click and actions (which the keys and the right-click menu use too).
#pragma once

#include <string>

// Window types (SavedWindowType, S[803]); -1 there forces the next type to be applied.
enum MessageWindowType : int { kNormalWindow = 0, kFullScreenTextWindow = 1, kCustomPictureWindow = 2 };

// Quick-button numbers, 1 to 16; the keys and the right-click menu name the same actions.
enum QuickButtonAction : int {
    kActionSkip = 1,
    kActionHideWindow = 2,
    kActionBacklog = 3,
    kActionAuto = 4,
    kActionQuickSave = 5,
    kActionQuickLoad = 6,
    kActionSaveScreen = 7,
    kActionLoadScreen = 8,
    kActionConfig = 9,
    kActionReplayVoice = 10,
    kActionExit = 11,
    kActionTitleHook12 = 12,
    kActionTitleHook13 = 13,
    kActionExit14 = 14,
    kActionExit15 = 15,
    kActionPanic = 16,
};
constexpr int kQuickButtonCount = 16;

// The window fade: level 0 to kWindowAlphaFull, its per-frame step and target (the frames left
// are gWindowFadeFrames).
constexpr int kWindowAlphaFull = 0xFFFF;
extern int gWindowAlpha;
// The quick button under the pointer, 0 none.
extern int gQuickButtonHover;
// The click-wait icon: a strip of cells of the recorded size, -1 until it is loaded.
extern int gClickWaitGraph;
extern int gClickWaitCellWidth;
extern int gClickWaitCellHeight;
// The panic picture's graph (overlay 7), -1 when none.
extern int gPanicGraph;
// The choice frame "sys_sel" (built from the window parts when the game has none) and its
// hover frame "sys_sel2" (-1 when absent): soft images and their graphs.
extern int gChoiceFrameImages[2];
extern int gChoiceFrameGraphs[2];
// The backlog's bar, cursor and button pictures, "sys_bl_bar" to "sys_bl_line" in the order
// Win.cpp loads them.
constexpr int kBacklogBarPictureCount = 11;
extern int gBacklogBarImages[kBacklogBarPictureCount];
extern int gBacklogBarGraphs[kBacklogBarPictureCount];

// Loads the window's pictures and the quick buttons (start-up, window reset), then applies
// window type 0 and ends the page. The backlog's pictures wait for LoadBacklogBarPictures.
void LoadMessageWindowParts();
// Decodes the backlog's pictures and makes their graphs, once after each window load.
void LoadBacklogBarPictures();
// Applies window type 0 to 2 into the WindowLayout slots; the active type does nothing, and
// any other number is ignored. Type 0's pictures are decoded when the window is next drawn or
// shown as a sample, with the tint in force now.
void SetMessageWindowType(int type);
// Reloads "sys_tw" with the window tint; remakeGraph 1 also remakes the window graph.
void LoadMessageWindowImage(int remakeGraph);
// A new width × height soft image framed with the window parts picture; -1 when it cannot be
// made.
int BuildFramedWindowImage(int width, int height);
// The message window's picture as a graph (the configuration screen shows it as a sample);
// -1 when there is none.
int MessageWindowGraph();
// Remakes the window's and quick buttons' graphs from their soft images (graph rebuild).
void RecreateWindowGraphs();
// Frees every window picture and graph and forgets the fade and hover.
void ResetMessageWindow();

// Fades over `milliseconds` (a frame per 60 ms); below 2 frames, or while skipping, at once.
void StartWindowFadeIn(int milliseconds);
void StartWindowFadeOut(int milliseconds);
// The compositor's message-window layer: steps the window fade and, while the window is shown
// or fading, draws it with its text, face, name plate and quick buttons.
void DrawMessageWindow();

// Re-reads which quick button the pointer is over and which buttons show "on".
void UpdateQuickButtonHover();
// The quick buttons over the window, dy pixels lower.
void DrawQuickButtons(int dy);
// A press over the quick buttons: 1 when a button was hit (consumed), else 0.
int HandleQuickButtonClick(int pressed);
// A press or the Space key brings the hidden message window back.
void ShowHiddenWindow();
