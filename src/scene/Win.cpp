#include "scene/Win.h"

int gWindowFadeFrames = 0;
std::string gCustomWindowImageName;

// The message-window area fills these in.
void UpdateQuickButtonHover() {}
void SetMessageWindowType(int /*type*/) {}
void StartWindowFadeIn(int /*milliseconds*/) {}
void StartWindowFadeOut(int /*milliseconds*/) {}
// The message-window area fills these in.
int gPanicGraph = -1;
void LoadMessageWindowParts() {}
void ExecuteQuickButton(int /*action*/) {}
int HandleQuickButtonClick(int /*pressed*/) {
    return 0;
}
