// The back buffer inside the kit: the renderer draws into it, the backends present it.
#pragma once

#include <cstdint>

#include "kit/KitDraw.h"
#include "kit/KitFramePixels.h"

struct BackBuffer {
    int width = 640;
    int height = 480;
    // B, G, R, A rows of width x 4 bytes.
    FramePixels pixels = FramePixels(640 * 480 * 4, 0);
    // The window shows exactly these pixels: nothing was drawn since the last present and
    // the window neither lost nor resized its picture. Such a present only keeps the pace.
    bool shown = false;
    // Cleared to opaque black as soon as anything reads the pixels or draws onto them; a
    // frame whose first layer covers it opaquely never pays for the clear.
    bool clearPending = false;
    // While not shown: where the pixels differ from the window's. The whole buffer, unless
    // redraws confined to a rectangle were all that happened since the last present.
    bool changedWhole = true;
    PixelArea changed{};
    // Counts the draws onto the buffer.
    uint64_t drawCount = 0;
};

// The window no longer shows the buffer's picture (it was resized, exposed or lost it).
void ForgetShownFrame();
// The back buffer, its pixels cleared when a clear was pending.
BackBuffer& GetBackBuffer();
// Its size and flags only: the pixels may still wait for their clear.
BackBuffer& PeekBackBuffer();
// For drawing into: the pixels will differ from what the window shows. replacesAll: the
// draw sets every pixel without looking at it, so a pending clear is dropped and bytes that a
// picture of the frame shares are not copied first.
BackBuffer& GetBackBufferToDraw(bool replacesAll = false);
// HoldBackBufferDraws is in force: a draw returns before it takes the buffer to draw into.
bool BackBufferDrawsHeld();
