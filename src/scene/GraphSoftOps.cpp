/*
 * Implements the soft-image operations. Copies, rect blits and alpha blends pass straight to the
 * kit. The mask blend, rectangle fill and frame first check that the image is 32-bit through Is32,
 * and the mask blend and the frame then write pixel bytes directly, four per pixel, row after row.
 * The handle helpers delete the old handle before they store the new value.
 */
#include "scene/GraphSoftOps.h"

#include <algorithm>
#include <cstring>

#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Mmx.h"

namespace {

// True only when the dimensions can be read and the format is not the 8-bit mask; width and height
// are filled either way.
bool Is32(int soft, int* width, int* height) {
    return GetSoftImageDimensions(soft, width, height) == 0 &&
           GetSoftImageFormat(soft) != SoftImageFormat::Mask8;
}

// The pixels of a 32-bit image, or nullptr.
uint8_t* Pixels32(int soft, int* width, int* height) {
    return Is32(soft, width, height) ? GetSoftImagePixels(soft) : nullptr;
}

// The same, to read only.
const uint8_t* ReadPixels32(int soft, int* width, int* height) {
    return Is32(soft, width, height) ? ReadSoftImagePixels(soft) : nullptr;
}

// Sets the pixels of row y from x1 to x2 - 1, already clipped.
void FillRow(uint8_t* pixels, int width, int y, int x1, int x2, uint32_t colour) {
    // The colour is split low byte first, so 0xAARRGGBB lands in memory as B, G, R, A.
    uint8_t bytes[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    // Each row is width x 4 bytes, so this is the byte offset of pixel (x1, y).
    uint8_t* p = pixels + (size_t(y) * width + x1) * 4;
    for (int x = x1; x < x2; ++x, p += 4)
        std::memcpy(p, bytes, 4);
}

} // namespace

int DuplicateSoftImageRgb(int src) {
    return DuplicateSoftImage(src, SoftImageFormat::XRGB8);
}

int DuplicateSoftImageArgb(int src) {
    return DuplicateSoftImage(src, SoftImageFormat::ARGB8);
}

void BlitSoftImage(int dst, int x, int y, int src) {
    int w = 0;
    int h = 0;
    // A source whose dimensions cannot be read copies nothing.
    if (GetSoftImageDimensions(src, &w, &h) == 0) TransferSoftImageRect(dst, x, y, src, 0, 0, w, h);
}

void BlitSoftImageRect(int dst, int x, int y, int src, int x1, int y1, int x2, int y2) {
    // The corners become a width and height: (10, 5)-(30, 25) gives 20 x 20 from (10, 5).
    TransferSoftImageRect(dst, x, y, src, x1, y1, x2 - x1, y2 - y1);
}

void AlphaBlendSoftImage(int dst, int x, int y, int src) {
    AlphaBlendSoftImageClipped(dst, x, y, src);
}

void AlphaBlendSoftImageRect(int dst, int x, int y, int src, int sx, int sy, int w, int h) {
    AlphaBlendSoftImageArea(dst, x, y, src, sx, sy, w, h);
}

void BlendSoftImagesByMask(int dst, int src, int sx, int sy, int mask) {
    int dw, dh, sw, sh, mw, mh;
    uint8_t* d = Pixels32(dst, &dw, &dh);
    const uint8_t* s = ReadPixels32(src, &sw, &sh);
    const uint8_t* m = ReadSoftImagePixels(mask);
    // The mask's dimensions are read here, after its pixels, and any missing image stops the
    // blend.
    if (!d || !s || !m || GetSoftImageDimensions(mask, &mw, &mh) != 0) return;
    // An 8-bit mask moves one byte per pixel; any other moves four, and only its first byte is
    // read.
    size_t maskStep = GetSoftImageFormat(mask) == SoftImageFormat::Mask8 ? 1 : 4;
    static const uint8_t kTransparent[4] = {};
    // The loop covers only the area the destination and mask share; sx, sy only pick which source
    // pixel is used.
    const int w = std::min(dw, mw);
    const int h = std::min(dh, mh);
    for (int y = 0; y < h; ++y) {
        uint8_t* dp = d + size_t(y) * dw * 4;
        const uint8_t* mp = m + size_t(y) * mw * maskStep;
        const bool rowInside = y >= sy && y - sy < sh;
        for (int x = 0; x < w; ++x, dp += 4, mp += maskStep) {
            unsigned k = *mp;
            // A zero mask byte leaves the destination pixel as it is.
            if (k == 0) continue;
            const bool inside = rowInside && x >= sx && x - sx < sw;
            // Outside the source the bytes blend toward 0: k = 128, d = 200 gives (127 x 200) >> 8
            // = 99.
            const uint8_t* sp = inside ? s + (size_t(y - sy) * sw + size_t(x - sx)) * 4 : kTransparent;
            for (int c = 0; c < 4; ++c)
                dp[c] = static_cast<uint8_t>(((255 - k) * dp[c] + k * sp[c]) >> 8);
        }
    }
}

void FillSoftImageRect(int soft, int x1, int y1, int x2, int y2, uint32_t colour) {
    int w, h;
    if (!Is32(soft, &w, &h)) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clipping to the image: (-5, 0)-(50, 10) on a 40-wide image fills x 0 to 39.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, w);
    y2 = std::min(y2, h);
    if (x1 >= x2 || y1 >= y2) return;
    // A fill of the whole picture takes fresh bytes in the kit rather than copying the bytes it
    // shares with its graph only to overwrite them.
    FillSoftImageColor(soft, x1, y1, x2 - x1, y2 - y1, colour);
}

void DrawSoftImageFrame(int soft, int x1, int y1, int x2, int y2, uint32_t colour) {
    int w, h;
    uint8_t* pixels = Pixels32(soft, &w, &h);
    if (!pixels) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Both corners are clamped, so a rectangle wholly off the image collapses and returns below.
    x1 = std::clamp(x1, 0, w);
    x2 = std::clamp(x2, 0, w);
    y1 = std::clamp(y1, 0, h);
    y2 = std::clamp(y2, 0, h);
    if (x1 >= x2 || y1 >= y2) return;
    // Top and bottom rows; a one-row rectangle writes the same row twice.
    FillRow(pixels, w, y1, x1, x2, colour);
    FillRow(pixels, w, y2 - 1, x1, x2, colour);
    // Only the first and last pixel of each row in between.
    for (int y = y1 + 1; y < y2 - 1; ++y) {
        FillRow(pixels, w, y, x1, x1 + 1, colour);
        FillRow(pixels, w, y, x2 - 1, x2, colour);
    }
}

void FreeSoft(int& soft) {
    DeleteSoftImageHandle(soft);
    soft = -1;
}
void FreeGraph(int& graph) {
    DeleteGraphHandle(graph);
    graph = -1;
}
void ReplaceSoft(int& soft, int replacement) {
    DeleteSoftImageHandle(soft);
    soft = replacement;
}
void RemakeGraph(int& graph, int soft) {
    DeleteGraphHandle(graph);
    // A -1 soft image leaves the graph at -1 without asking the kit for one.
    graph = soft != -1 ? MakeGraphFromSoftImage(soft) : -1;
}
