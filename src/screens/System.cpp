#include "screens/System.h"

int gNameEntrySlot = 0;

// The system-menu and confirmation-panel areas fill these in.
void CloseSystemMenu() {}
void OpenConfirmPanel(const std::string& /*text*/, int /*type*/) {}
void DrawConfirmPanel() {}
void DrawSystemMenu() {}
int HandleSystemMenuPress(int /*pressed*/) {
    return 0;
}
void TrackSystemMenuMouse() {}
void HandleConfirmPanelPress(int /*pressed*/) {}
void TrackConfirmPanelMouse() {}
