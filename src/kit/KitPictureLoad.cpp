#include "kit/KitPictureLoad.h"
#include "kit/KitProblemLines.h"

#include <cstdio>

#include "kit/KitFileLayer.h"
#include "kit/KitPngDecode.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"

namespace {

// False with the reason in *error for bytes that are no picture the kit reads, or damaged;
// the target may have been asked already. The format is chosen by content.
bool DecodePictureInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error) {
    if (IsPngData(data, size)) return DecodePngInto(data, size, target, error);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return DecodeJpegInto(data, size, target, error);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmpInto(data, size, target, error);
    *error = "not a PNG, JPEG or BMP picture";
    return false;
}

// Decodes a picture's bytes straight into a new soft image; -1 with the reason in *error.
int DecodeIntoSoftImage(const std::vector<uint8_t>& bytes, bool alwaysArgb, std::string* error) {
    int soft = -1;
    auto target = [&](int width, int height, bool hasAlpha) -> uint8_t* {
        // The decoder writes every pixel or fails.
        soft = CreateSoftImageForOverwrite(
            hasAlpha || alwaysArgb ? SoftImageFormat::ARGB8 : SoftImageFormat::XRGB8, width, height);
        return GetSoftImagePixels(soft);
    };
    if (!DecodePictureInto(bytes.data(), bytes.size(), target, error)) {
        DeleteSoftImageHandle(soft);
        return -1;
    }
    return soft;
}

// Decodes a file of the file layer straight into a new soft image; -1 when it is missing or
// damaged (told on stderr).
int LoadIntoSoftImage(const std::string& path, bool alwaysArgb) {
    std::vector<uint8_t> bytes;
    if (!ReadKitFile(path, bytes)) return -1;
    std::string error;
    const int soft = DecodeIntoSoftImage(bytes, alwaysArgb, &error);
    if (soft == -1) SayFileProblemOnce("picture " + SjisToUtf8(path) + ": " + error);
    return soft;
}

} // namespace

bool DecodePictureBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error) {
    auto target = [picture](int width, int height, bool hasAlpha) {
        picture->width = width;
        picture->height = height;
        picture->hasAlpha = hasAlpha;
        picture->bgra.assign(size_t(width) * size_t(height) * 4, 0);
        return picture->bgra.data();
    };
    return DecodePictureInto(data, size, target, error);
}

int LoadSoftImageFile(const std::string& path) {
    return LoadIntoSoftImage(path, false);
}

int LoadArgbSoftImageFile(const std::string& path) {
    return LoadIntoSoftImage(path, true);
}

int DecodeArgbSoftImage(const std::vector<uint8_t>& bytes, std::string* error) {
    return DecodeIntoSoftImage(bytes, true, error);
}
