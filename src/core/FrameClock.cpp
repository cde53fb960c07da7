/*
 * Measures elapsed time on the kit's 31-bit millisecond clock.
 */
#include "core/FrameClock.h"

#include "kit/KitClock.h"

int MillisecondsSince(int start) {
    // The mask keeps the difference in 31 bits across a wrap; for example, start 0x7FFFFFF0 and
    // now 0x10 give 0x20 = 32.
    return (GetMilliseconds(0) - start) & 0x7FFFFFFF;
}
