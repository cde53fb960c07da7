#include "screens/Config.h"

// The configuration-screen area fills this in.
void OpenConfigScreen(int /*noTransition*/) {}
