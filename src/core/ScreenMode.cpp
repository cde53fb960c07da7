#include "core/ScreenMode.h"

// The screen-mode area fills this in.
int SetScreenMode(int /*mode*/) {
    return 0;
}
// The screen-mode area fills this in.
void LeaveFullScreenWindow() {}
