#include "screens/Log.h"

// The backlog area fills these in.
void RepeatBacklogArrowScroll() {}
void CloseBacklog() {}
void EndReviewMode() {}
void DrawBacklog() {}
void ClearBacklog() {}
void HandleBacklogClick(int /*pressed*/) {}
void EndBacklogDrag() {}
void UpdateBacklogHover() {}
void HandleBacklogWheel() {}
void OpenBacklog() {}
void StartReviewMode() {}
void HandleReviewClick(int /*pressed*/) {}
void HandleReviewWheel() {}
