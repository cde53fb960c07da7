#include "kit/KitBackBuffer.h"

#include "kit/KitDraw.h"
#include "kit/KitWindow.h"

BackBuffer& GetBackBuffer() {
    static BackBuffer buffer;
    return buffer;
}

int SetScreenResolution(int width, int height, int /*bits*/, int /*rate*/) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    BackBuffer& buffer = GetBackBuffer();
    buffer.width = width;
    buffer.height = height;
    // Opaque black, as a cleared frame is.
    buffer.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 3; i < buffer.pixels.size(); i += 4) buffer.pixels[i] = 255;
    return 0;
}

void GetScreenResolution(int* width, int* height) {
    *width = GetBackBuffer().width;
    *height = GetBackBuffer().height;
}

int SetDrawTarget(int /*target*/) { return 0; }

const uint8_t* GetBackBufferPixels(int* width, int* height) {
    BackBuffer& buffer = GetBackBuffer();
    *width = buffer.width;
    *height = buffer.height;
    return buffer.pixels.data();
}
