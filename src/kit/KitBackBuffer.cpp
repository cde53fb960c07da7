#include "kit/KitBackBuffer.h"

#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitWindow.h"

BackBuffer& PeekBackBuffer() {
    static BackBuffer buffer;
    return buffer;
}

BackBuffer& GetBackBuffer() {
    BackBuffer& buffer = PeekBackBuffer();
    if (buffer.clearPending) {
        FillPixels(buffer.pixels.data(), buffer.pixels.size() / 4, kOpaqueBlack);
        buffer.clearPending = false;
    }
    return buffer;
}

BackBuffer& GetBackBufferToDraw(bool replacesAll) {
    BackBuffer& buffer = replacesAll ? PeekBackBuffer() : GetBackBuffer();
    buffer.clearPending = false;
    buffer.shown = false;
    return buffer;
}

int ClearDrawTarget() {
    BackBuffer& buffer = PeekBackBuffer();
    buffer.clearPending = true;
    buffer.shown = false;
    return 0;
}

int SetScreenResolution(int width, int height, int /*bits*/, int /*rate*/) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    BackBuffer& buffer = GetBackBufferToDraw(true);
    buffer.width = width;
    buffer.height = height;
    // Opaque black, as a cleared frame is.
    buffer.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    FillPixels(buffer.pixels.data(), buffer.pixels.size() / 4, kOpaqueBlack);
    return 0;
}

void GetScreenResolution(int* width, int* height) {
    *width = PeekBackBuffer().width;
    *height = PeekBackBuffer().height;
}

int SetDrawTarget(int /*target*/) { return 0; }

const uint8_t* GetBackBufferPixels(int* width, int* height) {
    BackBuffer& buffer = GetBackBuffer();
    *width = buffer.width;
    *height = buffer.height;
    return buffer.pixels.data();
}
