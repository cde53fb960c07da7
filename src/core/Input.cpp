#include "core/Input.h"

// The input area fills this in.
int PollInput() {
    return 0;
}
