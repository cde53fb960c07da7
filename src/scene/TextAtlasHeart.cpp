// The picture that the diamond ◆ is drawn from when the game definition asks for it: a heart,
// white on black, that belongs to the program rather than to a game, so it is drawn here.
#include "core/Global.h"
#include "kit/KitSoftImage.h"
#include "scene/TextAtlas.h"

namespace {

constexpr int kHeartSize = 64;
// Samples per pixel along each axis, for edges without steps.
constexpr int kSamples = 4;
// The curve spans about -1.14 to 1.14 across and -1 to 1.24 up; this leaves a small margin.
constexpr double kUnitsPerPixel = 2.5 / kHeartSize;
constexpr double kCentreY = 0.12;

// Inside the heart curve (x² + y² − 1)³ = x² y³, y pointing up.
bool InsideHeart(double x, double y) {
    const double a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y <= 0;
}

uint8_t HeartCoverage(int column, int row) {
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const double x = (column + (sx + 0.5) / kSamples - kHeartSize / 2.0) * kUnitsPerPixel;
            const double y = (kHeartSize / 2.0 - row - (sy + 0.5) / kSamples) * kUnitsPerPixel + kCentreY;
            if (InsideHeart(x, y)) ++inside;
        }
    return static_cast<uint8_t>(inside * 255 / (kSamples * kSamples));
}

// Made once for the process: reading the game definition again, as the next run in the same
// process does, clears cfg[192], and each run would otherwise make a heart of its own.
int gHeartPicture = -1;

} // namespace

void LoadDiamondPicture() {
    if (gGameConfig[kCfgDiamondFromBitmap] == 0) return;
    int width = 0;
    int height = 0;
    if (GetSoftImageDimensions(gHeartPicture, &width, &height) == 0) {
        gGameConfig[kCfgDiamondBitmap] = gHeartPicture;
        return;
    }
    const int picture = CreateSoftImageXRGB8(kHeartSize, kHeartSize);
    uint8_t* pixels = GetSoftImagePixels(picture);
    if (!pixels) return;
    for (int row = 0; row < kHeartSize; ++row)
        for (int column = 0; column < kHeartSize; ++column) {
            uint8_t* pixel =
                pixels + (static_cast<size_t>(row) * kHeartSize + static_cast<size_t>(column)) * 4;
            pixel[0] = pixel[1] = pixel[2] = HeartCoverage(column, row);
            pixel[3] = 255;
        }
    gHeartPicture = picture;
    gGameConfig[kCfgDiamondBitmap] = picture;
}
