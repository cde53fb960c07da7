#include "kit/KitPictureLoad.h"

#include <cstdio>
#include <cstring>

#include "kit/KitDraw.h"
#include "kit/KitFileLayer.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"

namespace {

int SoftImageFromPicture(const DecodedPicture& picture) {
    int soft = picture.hasAlpha ? CreateSoftImageARGB8(picture.width, picture.height)
                                : CreateSoftImageXRGB8(picture.width, picture.height);
    uint8_t* pixels = GetSoftImagePixels(soft);
    if (!pixels) {
        DeleteSoftImageHandle(soft);
        return -1;
    }
    std::memcpy(pixels, picture.bgra.data(), picture.bgra.size());
    return soft;
}

} // namespace

bool DecodePictureBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return DecodePngBytes(data, size, picture, error);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJpegBytes(data, size, picture, error);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmpBytes(data, size, picture, error);
    *error = "not a PNG, JPEG or BMP picture";
    return false;
}

int LoadSoftImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadKitFile(path, bytes)) return -1;
    DecodedPicture picture;
    std::string error;
    if (!DecodePictureBytes(bytes.data(), bytes.size(), &picture, &error)) {
        std::fprintf(stderr, "picture %s: %s\n", SjisToUtf8(path).c_str(), error.c_str());
        return -1;
    }
    return SoftImageFromPicture(picture);
}

int LoadGraphFile(const std::string& path) {
    int soft = LoadSoftImageFile(path);
    if (soft < 0) return -1;
    int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}
