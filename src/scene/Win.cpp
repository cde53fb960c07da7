#include "scene/Win.h"

int gWindowFadeFrames = 0;
int gQuickButtonHover = 0;
std::string gCustomWindowImageName;

// The message-window area fills these in.
void UpdateQuickButtonHover() {}
void SetMessageWindowType(int /*type*/) {}
void StartWindowFadeIn(int /*milliseconds*/) {}
void StartWindowFadeOut(int /*milliseconds*/) {}
