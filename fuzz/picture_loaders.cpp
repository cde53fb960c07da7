// PNG, JPEG and BMP files from outside bytes, through each decoder and the dispatch by content.
#include "kit/KitPictureLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DecodedPicture picture;
    std::string error;
    if (DecodePictureBytes(data, size, &picture, &error) &&
        picture.bgra.size() != size_t(picture.width) * size_t(picture.height) * 4)
        __builtin_trap();
    // Each decoder on its own too, whatever the signature says.
    using Decoder = bool (*)(const uint8_t*, size_t, const PictureTarget&, std::string*);
    for (Decoder decode : {DecodePngInto, DecodeJpegInto, DecodeBmpInto}) {
        std::vector<uint8_t> pixels;
        decode(
            data, size,
            [&pixels](int width, int height, bool) {
                pixels.assign(size_t(width) * size_t(height) * 4, 0);
                return pixels.data();
            },
            &error);
    }
    return 0;
}
