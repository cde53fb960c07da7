// Packed pictures from outside bytes; and the packer, whose every output must decode back.
#include <cstring>

#include "core/PackedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PackedImagePixels image;
    std::string error;
    if (DecodePackedImageBytes(data, size, &image, &error) &&
        image.bgra.size() != size_t(image.width) * size_t(image.height) * 4)
        __builtin_trap();
    if (size < 5 || size > 4096) return 0;
    // The first byte chooses the stages and the width; the rest are pixels.
    uint8_t flags = data[0] & (kPackedImageRunLength | kPackedImageDelta);
    size_t pixels = (size - 1) / 4;
    int width = 1 + data[0] % 7;
    if (pixels < size_t(width)) return 0;
    int height = static_cast<int>(pixels / width);
    const uint8_t* bgra = data + 1;
    std::vector<uint8_t> packed = EncodePackedImage(bgra, width, height, flags);
    if (!DecodePackedImageBytes(packed.data(), packed.size(), &image, &error)) __builtin_trap();
    if (std::memcmp(image.bgra.data(), bgra, image.bgra.size()) != 0) __builtin_trap();
    return 0;
}
