#include "scene/Win.h"

#include "scene/Graph.h"
#include "scene/Text.h"

int gWindowFadeFrames = 0;
int gQuickButtonHover = 0;
std::string gCustomWindowImageName;
int gClickWaitGraph = -1;
int gClickWaitCellWidth = 0;
int gClickWaitCellHeight = 0;
int gPanicGraph = -1;

// The message-window area fills these in.
void UpdateQuickButtonHover() {}
void SetMessageWindowType(int /*type*/) {}
void StartWindowFadeIn(int /*milliseconds*/) {}
void StartWindowFadeOut(int /*milliseconds*/) {}
void LoadMessageWindowParts() {}
void ExecuteQuickButton(int /*action*/) {}
int HandleQuickButtonClick(int /*pressed*/) {
    return 0;
}

// The message-window area adds the window picture, its fade, the face, the name plate and the
// quick buttons around the text.
void DrawMessageWindow() {
    DrawMessageText(255);
    DrawFace(255);
}
