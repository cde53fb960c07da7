// Game definitions from outside bytes.
#include "core/Init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadGameConfigImage(data, size);
    // Whatever the image holds, buttons 71 and 72 keep type 1 and both ruby values stay nonzero.
    if (gConfigButtons[71].type != 1 || gConfigButtons[72].type != 1) __builtin_trap();
    if (gRubySize == 0 || gRubyRaise == 0) __builtin_trap();
    return 0;
}
