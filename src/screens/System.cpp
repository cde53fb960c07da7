#include "screens/System.h"

// The system-menu and confirmation-panel areas fill these in.
void CloseSystemMenu() {}
void DrawSystemMenu() {}
int HandleSystemMenuPress(int /*pressed*/) {
    return 0;
}
void TrackSystemMenuMouse() {}
