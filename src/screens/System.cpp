#include "screens/System.h"

// The system-menu area fills this in.
void CloseSystemMenu() {}
