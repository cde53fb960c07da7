// PNG writing for the kit's soft images, the back buffer and test tooling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PngSource {
    Bgra, // 4 bytes a pixel, alpha kept
    Bgrx, // 4 bytes a pixel, the fourth dropped: an RGB picture
    Grey, // 1 byte a pixel
};

// Encodes width x height pixels in rows of exactly width pixels; false on failure.
bool EncodePng(const uint8_t* pixels, int width, int height, PngSource source, std::vector<uint8_t>& png);
// Encodes and writes to a temporary file that is renamed over utf8Path.
bool WritePngFile(const std::string& utf8Path, const uint8_t* pixels, int width, int height,
                  PngSource source);
