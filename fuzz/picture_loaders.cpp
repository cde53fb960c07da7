// PNG, JPEG and BMP files from outside bytes, through each decoder and the dispatch by content.
#include "kit/KitPictureLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Decoder = bool (*)(const uint8_t*, size_t, DecodedPicture*, std::string*);
    for (Decoder decode : {DecodePictureBytes, DecodePngBytes, DecodeJpegBytes, DecodeBmpBytes}) {
        DecodedPicture picture;
        std::string error;
        if (decode(data, size, &picture, &error) &&
            picture.bgra.size() != size_t(picture.width) * size_t(picture.height) * 4)
            __builtin_trap();
    }
    return 0;
}
