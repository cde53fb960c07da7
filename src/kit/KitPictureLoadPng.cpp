/*
 * Reads PNGs from memory through libpng's simplified API in two steps. BeginPngDecode reads and
 * checks the header, FinishPngDecode writes B, G, R, A rows into the given pixels, and
 * DecodePngInto joins the two around the target.
 */
#include "kit/KitPictureLoad.h"
#include "kit/KitPngDecode.h"

bool IsPngData(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool BeginPngDecode(const uint8_t* data, size_t size, png_image* image, std::string* error) {
    *image = png_image{};
    image->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(image, data, size)) {
        *error = std::string("PNG: ") + image->message;
        return false;
    }
    // Once past this check, both sides are at least 1 and each fits an int for the target.
    if (uint64_t{image->width} * image->height > kMaxPicturePixels || image->width == 0 ||
        image->height == 0) {
        png_image_free(image);
        *error = "PNG: " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                 " pixels is too large";
        return false;
    }
    return true;
}

bool FinishPngDecode(png_image* image, uint8_t* pixels, std::string* error) {
    image->format = PNG_FORMAT_BGRA;
    // A row stride of 0 asks libpng for rows of exactly width x 4 bytes, as PictureTarget
    // promises.
    if (!png_image_finish_read(image, nullptr, pixels, 0, nullptr)) {
        *error = std::string("PNG: ") + image->message;
        png_image_free(image);
        return false;
    }
    return true;
}

bool DecodePngInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error) {
    png_image image;
    if (!BeginPngDecode(data, size, &image, error)) return false;
    // Read here because FinishPngDecode later sets the format to BGRA, which always carries the
    // alpha flag.
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    uint8_t* pixels = target(static_cast<int>(image.width), static_cast<int>(image.height), hasAlpha);
    if (!pixels) {
        png_image_free(&image);
        *error = "PNG: no memory for the picture";
        return false;
    }
    return FinishPngDecode(&image, pixels, error);
}
