// Game definitions from outside bytes.
#include "core/Init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ReadGameConfigImage(data, size) != 0) return 0;
    if (gConfigButtons[71].type != 1 || gConfigButtons[72].type != 1) __builtin_trap();
    if (gRubySize == 0 || gRubyRaise == 0) __builtin_trap();
    return 0;
}
