#include "scene/Win.h"

// The message-window area fills these in.
void UpdateQuickButtonHover() {}
void SetMessageWindowType(int /*type*/) {}
