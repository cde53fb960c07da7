// The backlog screen (overlay 2) and the wheel-back review (overlay 3), both over the pages
// that the text files into the backlog lists.
#pragma once

// Opens the screen over the game, unless saving is locked out or another overlay is open.
void OpenBacklog();
// Closes it and frees what it made; skipping stops.
void CloseBacklog();
// What the screen made freed without a sound or a change of mode: a run starts without the
// screen a last run ended on.
void ResetBacklogScreen();
// Per-frame step while the backlog is open: a held arrow button scrolls a row a frame.
void RepeatBacklogArrowScroll();
// The compositor's drawing of the screen while it is open.
// The darkened scene behind the backlog, which stays as it is while the backlog is open.
void DrawBacklogBackdrop();
void DrawBacklog();
// The open screen's graphs again from its pictures (graph rebuild).
void RecreateBacklogGraphs();
// Input while the screen is open: the buttons that went down, the button release, the pointer
// and the wheel (gWheelDelta; the Up and Down keys arrive as wheel steps).
void HandleBacklogClick(int pressed);
void EndBacklogDrag();
void UpdateBacklogHover();
void HandleBacklogWheel();
// Review rewinds the main screen page by page and puts the scene back when it ends.
void StartReviewMode();
void EndReviewMode();
// A left press steps one page newer (ending review past the newest), a right press ends it.
void HandleReviewClick(int pressed);
// Away from the player one page older, towards the player one newer.
void HandleReviewWheel();
