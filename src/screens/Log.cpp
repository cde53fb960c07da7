#include "screens/Log.h"

// The backlog area fills these in.
void RepeatBacklogArrowScroll() {}
void CloseBacklog() {}
void EndReviewMode() {}
void DrawBacklog() {}
