#include "screens/Config.h"

// The configuration-screen area fills these in.
void TickConfigInputLock() {}
void CloseConfigScreen(int /*restore*/) {}
void OpenConfigScreen(int /*noTransition*/) {}
void DrawConfigScreen() {}
void HandleConfigPress(int /*pressed*/) {}
void StopConfigDrag(int /*released*/) {}
void TrackConfigMouse() {}
