#include "kit/KitBackBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitWindow.h"

namespace {

// A size that is set leaves the pixels to be made when they are first read or drawn: the
// start sets the game's size before anything is drawn.
void MakePixelsForSize(BackBuffer& buffer) {
    const size_t bytes = static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height) * 4;
    if (buffer.pixels.size() == bytes) return;
    buffer.pixels.resize(bytes);
}

} // namespace

BackBuffer& PeekBackBuffer() {
    static BackBuffer buffer{.pixels = {}, .clearPending = true};
    return buffer;
}

BackBuffer& GetBackBuffer() {
    BackBuffer& buffer = PeekBackBuffer();
    if (buffer.clearPending) {
        MakePixelsForSize(buffer);
        FillPixels(buffer.pixels.Overwrite(), buffer.pixels.size() / 4, kOpaqueBlack);
        buffer.clearPending = false;
    }
    return buffer;
}

BackBuffer& GetBackBufferToDraw(bool replacesAll) {
    BackBuffer& buffer = replacesAll ? PeekBackBuffer() : GetBackBuffer();
    MakePixelsForSize(buffer);
    if (replacesAll) buffer.pixels.Overwrite();
    buffer.clearPending = false;
    buffer.shown = false;
    buffer.changedWhole = true;
    ++buffer.drawCount;
    return buffer;
}

int ClearDrawTarget() {
    BackBuffer& buffer = PeekBackBuffer();
    buffer.clearPending = true;
    buffer.shown = false;
    buffer.changedWhole = true;
    ++buffer.drawCount;
    return 0;
}

namespace {

bool gDrawsHeld = false;

// The draws of the open patch stay inside its area; what the window lacked of the frame
// before it began (nothing, an area or everything) is added to that.
struct OpenPatch {
    bool open = false;
    bool shownBefore = false;
    bool wholeBefore = true;
    PixelArea before;
    PixelArea area;
};
OpenPatch gOpenPatch;

PixelArea Union(const PixelArea& a, const PixelArea& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width),
              bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// Copies rows of width x 4 bytes between the buffer's area and a packed copy of it.
template <typename Row> void ForEachRowOf(const BackBuffer& buffer, const PixelArea& area, Row row) {
    const size_t rowBytes = static_cast<size_t>(area.width) * 4;
    for (int y = 0; y < area.height; ++y)
        row((static_cast<size_t>(area.y + y) * buffer.width + area.x) * 4, rowBytes * y, rowBytes);
}

} // namespace

void HoldBackBufferDraws(bool held) {
    gDrawsHeld = held;
}

bool BackBufferDrawsHeld() {
    return gDrawsHeld;
}

void ForgetShownFrame() {
    BackBuffer& buffer = PeekBackBuffer();
    buffer.shown = false;
    buffer.changedWhole = true;
}

bool KeepBackBufferPatch(int x, int y, int width, int height, BackBufferPatch* patch) {
    const BackBuffer& buffer = GetBackBuffer();
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, buffer.width), bottom = std::min(y + height, buffer.height);
    if (right <= left || bottom <= top) return false;
    // The bytes are kept from one patch to the next: a fresh block of a large patch would be
    // faulted in page by page again.
    patch->x = left;
    patch->y = top;
    patch->width = right - left;
    patch->height = bottom - top;
    try {
        patch->pixels.resize(static_cast<size_t>(patch->width) * patch->height * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ForEachRowOf(buffer, {patch->x, patch->y, patch->width, patch->height},
                 [&](size_t at, size_t packed, size_t bytes) {
                     std::memcpy(patch->pixels.data() + packed, buffer.pixels.data() + at, bytes);
                 });
    return true;
}

void BeginBackBufferPatch(const BackBufferPatch& patch) {
    const BackBuffer& before = PeekBackBuffer();
    gOpenPatch.open = true;
    gOpenPatch.shownBefore = before.shown;
    gOpenPatch.wholeBefore = before.changedWhole;
    gOpenPatch.before = before.changed;
    gOpenPatch.area = {patch.x, patch.y, patch.width, patch.height};
    // A patch of the whole buffer writes every pixel, so a clear pending under it is dropped.
    const bool replacesAll =
        patch.x == 0 && patch.y == 0 && patch.width == before.width && patch.height == before.height;
    BackBuffer& buffer = GetBackBufferToDraw(replacesAll);
    ForEachRowOf(buffer, gOpenPatch.area, [&](size_t at, size_t packed, size_t bytes) {
        std::memcpy(buffer.pixels.data() + at, patch.pixels.data() + packed, bytes);
    });
}

void EndBackBufferPatch() {
    if (!gOpenPatch.open) return;
    gOpenPatch.open = false;
    if (!gOpenPatch.shownBefore && gOpenPatch.wholeBefore) return;
    BackBuffer& buffer = PeekBackBuffer();
    buffer.changedWhole = false;
    buffer.changed = gOpenPatch.shownBefore ? gOpenPatch.area : Union(gOpenPatch.area, gOpenPatch.before);
}

bool RedrawChangesBackBuffer(void (*redraw)(), PixelArea* differing) {
    // Kept from one call to the next: a fresh frame-sized copy each time costs more than the
    // comparison.
    static std::vector<uint8_t> before;
    const BackBuffer& was = GetBackBuffer();
    const int width = was.width, height = was.height;
    const bool shown = was.shown, changedWhole = was.changedWhole;
    const PixelArea changed = was.changed;
    before.resize(was.pixels.size());
    std::memcpy(before.data(), was.pixels.data(), before.size());
    redraw();
    // Read through a const view: a write access would copy bytes that a picture shares.
    BackBuffer& after = GetBackBuffer();
    const FramePixels& drawn = after.pixels;
    if (after.width != width || after.height != height) {
        *differing = {0, 0, after.width, after.height};
        return true;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    int left = width, right = 0, top = height, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* old = before.data() + rowBytes * y;
        const uint8_t* now = drawn.data() + rowBytes * y;
        if (std::memcmp(old, now, rowBytes) == 0) continue;
        top = std::min(top, y);
        bottom = y + 1;
        for (int x = 0; x < width; ++x) {
            if (std::memcmp(old + x * 4, now + x * 4, 4) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    }
    if (bottom == 0) {
        after.shown = shown;
        after.changedWhole = changedWhole;
        after.changed = changed;
        return false;
    }
    *differing = {left, top, right - left, bottom - top};
    return true;
}

uint64_t BackBufferDrawCount() {
    return PeekBackBuffer().drawCount;
}

int SetScreenResolution(int width, int height, int /*bits*/, int /*rate*/) {
    if (!IsUsableScreenResolution(width, height)) return -1;
    BackBuffer& buffer = PeekBackBuffer();
    // The old picture is not copied into the new size: it is cleared, to opaque black as a
    // cleared frame is.
    if (buffer.width != width || buffer.height != height) buffer.pixels = {};
    buffer.width = width;
    buffer.height = height;
    ClearDrawTarget();
    return 0;
}

void GetScreenResolution(int* width, int* height) {
    *width = PeekBackBuffer().width;
    *height = PeekBackBuffer().height;
}

int SetDrawTarget(int /*target*/) {
    return 0;
}

const uint8_t* GetBackBufferPixels(int* width, int* height) {
    const BackBuffer& buffer = GetBackBuffer();
    *width = buffer.width;
    *height = buffer.height;
    return buffer.pixels.data();
}
