// The one YUV to BGRA conversion of both movie paths, in integers.
#include <algorithm>

#include "kit/KitMovieDecoder.h"

namespace {

uint8_t ClampByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

void ConvertYuvToBgra(const MoviePicture& picture, uint8_t* bgra) {
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* luma = picture.planes[0] + static_cast<ptrdiff_t>(y) * picture.strides[0];
        const int chromaRow = y >> picture.chromaShiftY;
        const uint8_t* cb = picture.planes[1] + static_cast<ptrdiff_t>(chromaRow) * picture.strides[1];
        const uint8_t* cr = picture.planes[2] + static_cast<ptrdiff_t>(chromaRow) * picture.strides[2];
        uint8_t* out = bgra + static_cast<ptrdiff_t>(y) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x) {
            // Studio range: Y from 16 to 235, Cb and Cr around 128; 8 fractional bits.
            const int c = 298 * (luma[x] - 16) + 128;
            const int d = cb[x >> picture.chromaShiftX] - 128;
            const int e = cr[x >> picture.chromaShiftX] - 128;
            out[0] = ClampByte((c + 516 * d) >> 8);
            out[1] = ClampByte((c - 100 * d - 208 * e) >> 8);
            out[2] = ClampByte((c + 409 * e) >> 8);
            out[3] = 255;
            out += 4;
        }
    }
}
