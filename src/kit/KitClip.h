// Rectangle clipping shared by the kit's copies and draws. Positions and lengths are 64-bit
// so that no caller's int arithmetic can overflow while a far-away rectangle is cut down.
#pragma once

#include <algorithm>
#include <cstdint>

// Cuts the span [pos, pos + length) to start at 0 or later and end by limit. `other` is the
// matching position on the other side of a copy and moves along with the start.
inline void ClipSpan(int64_t& pos, int64_t& other, int64_t& length, int64_t limit) {
    if (pos < 0) {
        other -= pos;
        length += pos;
        pos = 0;
    }
    length = std::min(length, limit - pos);
}
