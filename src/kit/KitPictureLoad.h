// Pictures into soft images: PNG through libpng, JPEG through libjpeg-turbo, BMP by the kit
// itself, chosen by content. Every file is read through the kit's file layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// No picture of a game comes near this many pixels; a header that claims more is damaged.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

struct DecodedPicture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // a PNG with an alpha channel or transparency
    std::vector<uint8_t> bgra; // rows of width x 4 bytes; alpha 255 where there is none
};

// False with the reason in *error for bytes that are no picture the kit reads, or damaged.
bool DecodePictureBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error);
bool DecodePngBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error);
bool DecodeJpegBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error);
bool DecodeBmpBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error);

// A new soft image of the file's own format: ARGB8 when it has alpha, else XRGB8; -1 when the
// file is missing or damaged (the damage is told on stderr).
int LoadSoftImageFile(const std::string& path);
// A graph of a picture file (JPEG or BMP; PNG too); -1 when missing or damaged.
int LoadGraphFile(const std::string& path);
