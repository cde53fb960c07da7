// The backlog screen and the wheel-back review.
#pragma once

// Per-frame step while the backlog is open: a held arrow button scrolls.
void RepeatBacklogArrowScroll();
void CloseBacklog();
void EndReviewMode();
// The compositor's drawing of the screen while it is open.
void DrawBacklog();
// Empties the backlog (a new game).
void ClearBacklog();
void HandleBacklogClick(int pressed);
void EndBacklogDrag();
void UpdateBacklogHover();
void HandleBacklogWheel();
void OpenBacklog();
// The wheel-back review (overlay 3).
void StartReviewMode();
void HandleReviewClick(int pressed);
void HandleReviewWheel();
