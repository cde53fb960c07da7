// The one YUV to BGRA conversion of both movie paths, in integers.
#include <algorithm>
#include <vector>

#include "kit/KitMovieDecoder.h"

namespace {

// One row with its chroma already spread to every pixel, so the loop is the same arithmetic
// on each pixel and the compiler vectorises it. Studio range: Y from 16 to 235, Cb and Cr
// around 128; 8 fractional bits.
void ConvertRow(const uint8_t* luma, const int16_t* cb, const int16_t* cr, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const int c = 298 * (luma[x] - 16) + 128;
        const int d = cb[x], e = cr[x];
        out[4 * x + 0] = static_cast<uint8_t>(std::clamp((c + 516 * d) >> 8, 0, 255));
        out[4 * x + 1] = static_cast<uint8_t>(std::clamp((c - 100 * d - 208 * e) >> 8, 0, 255));
        out[4 * x + 2] = static_cast<uint8_t>(std::clamp((c + 409 * e) >> 8, 0, 255));
        out[4 * x + 3] = 255;
    }
}

} // namespace

void ConvertYuvToBgra(const MoviePicture& picture, uint8_t* bgra) {
    std::vector<int16_t> cb(size_t(picture.width)), cr(size_t(picture.width));
    for (int y = 0; y < picture.height; ++y) {
        const int chromaRow = y >> picture.chromaShiftY;
        if (y == 0 || chromaRow != (y - 1) >> picture.chromaShiftY) {
            const uint8_t* blue = picture.planes[1] + static_cast<ptrdiff_t>(chromaRow) * picture.strides[1];
            const uint8_t* red = picture.planes[2] + static_cast<ptrdiff_t>(chromaRow) * picture.strides[2];
            for (int x = 0; x < picture.width; ++x) {
                cb[size_t(x)] = static_cast<int16_t>(blue[x >> picture.chromaShiftX] - 128);
                cr[size_t(x)] = static_cast<int16_t>(red[x >> picture.chromaShiftX] - 128);
            }
        }
        ConvertRow(picture.planes[0] + static_cast<ptrdiff_t>(y) * picture.strides[0], cb.data(), cr.data(),
                   picture.width, bgra + static_cast<ptrdiff_t>(y) * picture.width * 4);
    }
}
