/*
 * Encodes B, G, R pixel buffers (with or without alpha) or grey pixel buffers as PNG in memory
 * with libpng's simplified writer. It can also write the result to a file through the kit's atomic
 * file write.
 */
#include "kit/KitPngWrite.h"

#include <png.h>

#include <cstring>

#include "kit/KitFiles.h"

namespace {

// libpng's simple writer takes the memory layout as the file layout, so an RGB picture held
// in 4-byte pixels is packed to 3 bytes first.
std::vector<uint8_t> PackBgr(const uint8_t* pixels, size_t count) {
    std::vector<uint8_t> packed(count * 3);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&packed[i * 3], &pixels[i * 4], 3);
    return packed;
}

} // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, PngSource source, std::vector<uint8_t>& png) {
    if (!pixels || width <= 0 || height <= 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    std::vector<uint8_t> packed;
    const uint8_t* rows = pixels;
    switch (source) {
    case PngSource::Bgra:
        image.format = PNG_FORMAT_BGRA;
        break;
    case PngSource::Bgrx:
        image.format = PNG_FORMAT_BGR;
        // Drops each pixel's fourth byte, so B G R X B G R X becomes B G R B G R.
        packed = PackBgr(pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
        rows = packed.data();
        break;
    case PngSource::Grey:
        image.format = PNG_FORMAT_GRAY;
        break;
    }
    png_alloc_size_t size = 0;
    // This first call, made with no buffer, only reports the encoded size in size. The second call
    // writes into a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows, 0, nullptr)) return false;
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rows, 0, nullptr)) {
        png.clear();
        return false;
    }
    // The second call sets size to the bytes it actually wrote.
    png.resize(size);
    return true;
}

bool WritePngFile(const std::string& utf8Path, const uint8_t* pixels, int width, int height,
                  PngSource source) {
    std::vector<uint8_t> png;
    // Nothing is written when encoding fails, and the result is also false when the atomic write
    // fails.
    return EncodePng(pixels, width, height, source, png) &&
           bool(WriteFileAtomically(utf8Path, png.data(), png.size()));
}
