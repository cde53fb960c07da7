// A PNG decode in two steps, so that the header is read where the picture's memory is made and
// the pixels may be decoded elsewhere (on a worker thread: libpng keeps no state outside the
// image).
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Whether the bytes start as a PNG file does.
bool IsPngData(const uint8_t* data, size_t size);
// Reads the header into *image, which libpng finds by its address until the decode ends: it must
// not move. False with the reason when the bytes are no PNG or the picture
// is too large (nothing is left to free then).
bool BeginPngDecode(const uint8_t* data, size_t size, png_image* image, std::string* error);
// Decodes a begun image to B, G, R, A rows of width x 4 bytes and frees it; the bytes given to
// BeginPngDecode must still be there. False with the reason when the picture is damaged.
bool FinishPngDecode(png_image* image, uint8_t* pixels, std::string* error);
