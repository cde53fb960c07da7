#include "screens/System.h"

std::string gConfirmTexts[kConfirmTextCount];
int gNameEntrySlot = 0;
int gTextSpeedOptionCount = 0;
int gTextSpeedValues[kSpeedOptionCapacity] = {};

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

// The system-definition area fills this in.
void LoadSystemDefinitions() {}
