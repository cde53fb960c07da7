// The backlog screen and the wheel-back review.
#pragma once

// Per-frame step while the backlog is open: a held arrow button scrolls.
void RepeatBacklogArrowScroll();
void CloseBacklog();
void EndReviewMode();
// The compositor's drawing of the screen while it is open.
void DrawBacklog();
