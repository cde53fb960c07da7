/*
 * Keeps one shared 32-bit state: SeedRandom overwrites it, and NextRandom advances it and returns
 * bits 16 to 30.
 */
#include "core/ScriptRandom.h"

#include <cstdint>

namespace {

uint32_t gRandomState = 1;

} // namespace

void SeedRandom(unsigned seed) {
    gRandomState = seed;
}

int NextRandom() {
    gRandomState = gRandomState * 1103515245u + 12345u;
    return static_cast<int>((gRandomState / 65536u) % 32768u);
}
