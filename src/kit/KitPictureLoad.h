// Pictures into soft images: PNG through libpng, JPEG through libjpeg-turbo, BMP by the kit
// itself, chosen by content. Every file is read through the kit's file layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// No picture of a game comes near this many pixels; a header that claims more is damaged.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

// Where a decoder puts its pixels: asked once the size is known, it gives rows of exactly
// width x 4 bytes (B, G, R, A; alpha 255 where the picture has none), or nullptr to stop.
using PictureTarget = std::function<uint8_t*(int width, int height, bool hasAlpha)>;

bool DecodePngInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error);
bool DecodeJpegInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error);
bool DecodeBmpInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error);

struct DecodedPicture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // a PNG with an alpha channel or transparency
    std::vector<uint8_t> bgra;
};
// The same into memory of its own (tools, tests).
bool DecodePictureBytes(const uint8_t* data, size_t size, DecodedPicture* picture, std::string* error);

// A new soft image of the file's own format: ARGB8 when it has alpha, else XRGB8; -1 when the
// file is missing or damaged (the damage is told on stderr).
int LoadSoftImageFile(const std::string& path);
// The same as an ARGB8 image whatever the file's format: what LoadSoftImageFile and a
// transfer into a new ARGB8 image give, without the second image.
int LoadArgbSoftImageFile(const std::string& path);
// The bytes of a picture file as LoadArgbSoftImageFile makes them; -1 with the reason in *error.
int DecodeArgbSoftImage(const std::vector<uint8_t>& bytes, std::string* error);
// The same for several files at once, the PNG ones decoded side by side on worker threads (the
// soft images are made on this thread, the workers only decode into them): a soft image or -1
// for each file, with the reasons in *errors (empty for those that decoded).
std::vector<int> DecodeArgbSoftImagesTogether(const std::vector<std::vector<uint8_t>>& files,
                                              std::vector<std::string>* errors);
// A graph of a picture file (JPEG or BMP; PNG too), or of a movie file (KitMovie.h); -1 when
// missing or damaged.
int LoadGraphFile(const std::string& path);
