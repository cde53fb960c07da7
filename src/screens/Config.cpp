#include "screens/Config.h"

// The configuration-screen area fills these in.
void TickConfigInputLock() {}
void CloseConfigScreen(int /*restore*/) {}
void OpenConfigScreen(int /*noTransition*/) {}
void DrawConfigScreen() {}
