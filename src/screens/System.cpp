#include "screens/System.h"

std::string gConfirmTexts[kConfirmTextCount];
int gNameEntrySlot = 0;

// The system-menu and confirmation-panel areas fill these in.
void CloseSystemMenu() {}
void OpenConfirmPanel(const std::string& /*text*/, int /*type*/) {}
void DrawConfirmPanel() {}
void DrawSystemMenu() {}
