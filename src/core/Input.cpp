#include "core/Input.h"

int gCtrlSkip = 0;

// The input area fills this in.
int PollInput() {
    return 0;
}
