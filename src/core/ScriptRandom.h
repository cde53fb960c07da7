// The engine's own random numbers: the classic 15-bit linear congruential generator, so that
// a seed gives the same sequence on every machine.
#pragma once

// Starts the sequence again from `seed`, as srand does; before any call the seed is 1.
void SeedRandom(unsigned seed);
// The next number of the sequence, 0 to 32767.
int NextRandom();
