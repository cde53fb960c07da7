// Where picture bytes come from. Pictures of a frame's size come and go a few at a time (a
// transition's capture of the old scene, a screen's pictures, a panel redrawn on every wheel
// step); a block the system has to map afresh costs a page fault for every 4 KB of it, many
// times a copy of the same bytes. So large blocks that are given back are kept, a few
// megabytes' worth, for the next picture of the same size. Nothing outside src/kit includes
// this.
#pragma once

#include <cstddef>
#include <cstdint>

// size bytes whose values are unset; nullptr when the memory cannot be had.
uint8_t* TakePixelBytes(size_t size);
// size bytes set to 0: a block the system maps afresh comes zeroed, so only a kept block is
// cleared. nullptr when the memory cannot be had.
uint8_t* TakeZeroedPixelBytes(size_t size);
// Gives back bytes that TakePixelBytes handed out with this size; nullptr does nothing.
void ReturnPixelBytes(uint8_t* bytes, size_t size);
// Counts a presented frame; blocks kept unused for a few seconds of frames go back.
void AgePixelPool();
// The bytes kept for reuse at the moment (tests).
size_t PooledPixelBytes();
