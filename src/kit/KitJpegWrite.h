// JPEG writing for test tooling: picture sequences for the sample game and the tests.
#pragma once

#include <cstdint>
#include <vector>

// Encodes width x height B, G, R, A pixels (alpha dropped) at the given quality (1 to 100);
// an empty result on failure.
std::vector<uint8_t> EncodeJpeg(const uint8_t* bgra, int width, int height, int quality);
