#include "scene/Win.h"

int gWindowFadeFrames = 0;
int gQuickButtonHover = 0;

// The message-window area fills these in.
void UpdateQuickButtonHover() {}
void SetMessageWindowType(int /*type*/) {}
