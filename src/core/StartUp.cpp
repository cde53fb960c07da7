#include "core/StartUp.h"

// The start-up sequence fills this in.
int RunStartUpSequence() {
    return 0;
}
