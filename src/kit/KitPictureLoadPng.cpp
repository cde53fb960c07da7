#include <png.h>

#include "kit/KitPictureLoad.h"

bool DecodePngBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        *error = std::string("PNG: ") + image.message;
        return false;
    }
    if (uint64_t{image.width} * image.height > kMaxPicturePixels || image.width == 0 || image.height == 0) {
        png_image_free(&image);
        *error = "PNG: " + std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels is too large";
        return false;
    }
    picture->hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->bgra.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture->bgra.data(), 0, nullptr)) {
        *error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
