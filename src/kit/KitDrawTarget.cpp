// Whole-target operations: clearing, rectangles, and copies of the back buffer.
#include <algorithm>
#include <utility>
#include <vector>

#include "kit/KitBackBuffer.h"
#include "kit/KitClip.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSoftImage.h"

namespace {

// Draws the colour over the back buffer's rectangle [x1, x2) x [y1, y2) by the pixel rule;
// the rectangle is clipped to the back buffer.
void FillRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const std::vector<uint8_t>& colourRow) {
    // A held back buffer takes no drawing, so the rectangle is dropped before the target is
    // fetched or clipped.
    if (BackBufferDrawsHeld()) return;
    BackBuffer& target = GetBackBufferToDraw();
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, target.width);
    y2 = std::min<int64_t>(y2, target.height);
    if (x1 >= x2 || y1 >= y2) return;
    // The colour rows always carry alpha 255, so the rule is asked for with no per-pixel alpha and
    // an opaque source.
    PixelRule rule = CurrentPixelRule(false, true);
    const size_t pitch = static_cast<size_t>(target.width) * 4;
    for (int64_t y = y1; y < y2; ++y) {
        uint8_t* to = target.pixels.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x1) * 4;
        // colourRow must hold at least x2 - x1 pixels; after clipping that is at most the target
        // width, which is the cap DrawRectangle sizes it by.
        BlendSpan(to, colourRow.data(), static_cast<int>(x2 - x1), rule);
    }
}

// Copies the back buffer's rectangle into rows of a picture of `width` x `height` pixels,
// giving each clipped row to `copyRow`(from, x, y, count).
template <typename CopyRow>
void CopyScreenRect(int x1, int y1, int x2, int y2, int width, int height, CopyRow copyRow) {
    const BackBuffer& source = GetBackBuffer();
    // Starts and counts are 64-bit so x2 - x1 cannot overflow for corners far apart; the
    // destination starts at the picture's origin.
    int64_t sx = x1, sy = y1, dx = 0, dy = 0, cw = int64_t{x2} - x1, ch = int64_t{y2} - y1;
    // Each axis is clipped first against the back buffer, then against the picture's size.
    ClipSpan(sx, dx, cw, source.width);
    ClipSpan(dx, sx, cw, width);
    ClipSpan(sy, dy, ch, source.height);
    ClipSpan(dy, sy, ch, height);
    // Reversed corners give a negative count and copy nothing, as does a rectangle lying wholly
    // off either surface.
    if (cw <= 0 || ch <= 0) return;
    const size_t pitch = static_cast<size_t>(source.width) * 4;
    for (int64_t row = 0; row < ch; ++row) {
        const uint8_t* from =
            source.pixels.data() + static_cast<size_t>(sy + row) * pitch + static_cast<size_t>(sx) * 4;
        copyRow(from, static_cast<int>(dx), static_cast<int>(dy + row), static_cast<int>(cw));
    }
}

} // namespace

int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t colour, int fill) {
    // Corners may come in either order; the rectangle covers [left, right) x [top, bottom).
    int64_t left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2),
            bottom = std::max(y1, y2);
    if (left == right || top == bottom) return 0;
    // FillRect clips every span to the back buffer, so a rectangle 100000 pixels wide still needs
    // only one row of the screen's width.
    const int64_t span = std::min<int64_t>(right - left, GetBackBuffer().width);
    std::vector<uint8_t> colourRow(static_cast<size_t>(span) * 4);
    // Colour bytes go lowest first: 0x00102030 becomes 0x30, 0x20, 0x10, then alpha 255.
    for (size_t i = 0; i < colourRow.size(); i += 4) {
        colourRow[i] = static_cast<uint8_t>(colour);
        colourRow[i + 1] = static_cast<uint8_t>(colour >> 8);
        colourRow[i + 2] = static_cast<uint8_t>(colour >> 16);
        colourRow[i + 3] = 255;
    }
    if (fill) {
        FillRect(left, top, right, bottom, colourRow);
        return 0;
    }
    // Each outline pixel is drawn once, so a translucent frame has even corners.
    FillRect(left, top, right, top + 1, colourRow);
    // With height 1 this would redraw the top row, so it is skipped; the sides then run only
    // between the two rows.
    if (bottom - top > 1) FillRect(left, bottom - 1, right, bottom, colourRow);
    FillRect(left, top + 1, left + 1, bottom - 1, colourRow);
    // With width 1 the left side already covers the column: a 1 x 3 frame draws row 0, row 2, the
    // left side at row 1, and skips this.
    if (right - left > 1) FillRect(right - 1, top + 1, right, bottom - 1, colourRow);
    return 0;
}

int CopyScreenToGraph(int x1, int y1, int x2, int y2, int graph) {
    Graph* g = FindGraph(graph);
    if (!g || g->isMask) return -1;
    // Writable may give nullptr, and the copy is then refused with -1.
    uint8_t* pixels = g->pixels.Writable();
    if (!pixels) return -1;
    const size_t pitch = static_cast<size_t>(g->width) * 4;
    CopyScreenRect(x1, y1, x2, y2, g->width, g->height,
                   [pixels, pitch](const uint8_t* from, int x, int y, int count) {
                       uint8_t* to = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4;
                       // Back buffer pixels are XRGB8 and graph pixels ARGB8, so each row is
                       // converted rather than copied.
                       ConvertPixelRow(SoftImageFormat::XRGB8, from, SoftImageFormat::ARGB8, to, count);
                   });
    return 0;
}

int CopyScreenToSoftImage(int x1, int y1, int x2, int y2, int soft) {
    int width, height;
    uint8_t* pixels = GetSoftImagePixels(soft);
    if (!pixels || GetSoftImageDimensions(soft, &width, &height) != 0) return -1;
    SoftImageFormat format = GetSoftImageFormat(soft);
    // Mask8 pictures take one byte a pixel and every other format four, which sets how rows are
    // addressed.
    const size_t bytes = format == SoftImageFormat::Mask8 ? 1 : 4;
    CopyScreenRect(x1, y1, x2, y2, width, height, [&](const uint8_t* from, int x, int y, int count) {
        uint8_t* to =
            pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * bytes;
        ConvertPixelRow(SoftImageFormat::XRGB8, from, format, to, count);
    });
    return 0;
}

int MakeSoftImageFromScreen(int x1, int y1, int x2, int y2) {
    return MakeSoftImageFromScreenReusing(x1, y1, x2, y2, -1);
}

int MakeSoftImageFromScreenReusing(int x1, int y1, int x2, int y2, int spare) {
    const BackBuffer& buffer = GetBackBuffer();
    // The rectangle must lie wholly on the back buffer, with no clipping as in the copies. The
    // spare handle is consumed on every path, here deleted on failure.
    if (x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 || x2 > buffer.width || y2 > buffer.height) {
        DeleteSoftImageHandle(spare);
        return -1;
    }
    const int width = x2 - x1, height = y2 - y1;
    // Given the checks above, a full-size rectangle is the whole screen: the frame's pixels are
    // shared instead of copied, and the spare's storage is handed to the frame's HoldReady.
    if (width == buffer.width && height == buffer.height) {
        SharedPixels spareBytes = ShareSoftImagePixels(spare);
        DeleteSoftImageHandle(spare);
        FramePixels& frame = PeekBackBuffer().pixels;
        frame.HoldReady(std::move(spareBytes));
        return AdoptSoftImagePixels(SoftImageFormat::XRGB8, width, height, frame.Share());
    }
    int spareWidth = 0, spareHeight = 0;
    // A spare is reused only when its size and XRGB8 format match; otherwise it is deleted and a
    // fresh picture is made.
    if (GetSoftImageDimensions(spare, &spareWidth, &spareHeight) != 0 || spareWidth != width ||
        spareHeight != height || GetSoftImageFormat(spare) != SoftImageFormat::XRGB8) {
        DeleteSoftImageHandle(spare);
        spare = CreateSoftImageForOverwrite(SoftImageFormat::XRGB8, width, height);
    }
    // A failed creation leaves -1, which skips the copy and is returned as it is.
    if (spare != -1) CopyScreenToSoftImage(x1, y1, x2, y2, spare);
    return spare;
}

int SaveBackBufferPng(const char* utf8Path) {
    // Returns 0 when the PNG is written, and -1 for a null path or a failed write; the back buffer
    // is passed as Bgrx rows.
    if (!utf8Path) return -1;
    const BackBuffer& buffer = GetBackBuffer();
    return WritePngFile(utf8Path, buffer.pixels.data(), buffer.width, buffer.height, PngSource::Bgrx) ? 0
                                                                                                      : -1;
}
