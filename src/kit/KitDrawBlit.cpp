// Unscaled graph draws: row spans of the graph straight onto the back buffer.
#include "kit/KitBackBuffer.h"
#include "kit/KitClip.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"

int DrawGraphPart(int x, int y, int sx, int sy, int w, int h, int graph, int transparent) {
    Graph* g = FindGraph(graph);
    if (!g || g->isMask) return -1;
    const BackBuffer& size = PeekBackBuffer();
    // Each axis is clipped twice: first against the graph, which moves the screen position along,
    // then against the back buffer, which moves the graph position. For example, sx = -3, x = 10,
    // w = 20 gives gx 0, dx 13, cw 17.
    int64_t gx = sx, gy = sy, dx = x, dy = y, cw = w, ch = h;
    ClipSpan(gx, dx, cw, g->width);
    ClipSpan(dx, gx, cw, size.width);
    ClipSpan(gy, dy, ch, g->height);
    ClipSpan(dy, gy, ch, size.height);
    if (cw <= 0 || ch <= 0) return 0;
    PixelRule rule = CurrentPixelRule(g->hasAlpha && transparent != 0, g->opaquePixels);
    // Opacity 0 changes no pixel.
    if (rule.opacity == 0) return 0;
    // Held draws stop here, after the handle and clip checks, so they write no pixel.
    if (BackBufferDrawsHeld()) return 0;
    // Passes whether this draw replaces every pixel of the whole back buffer.
    BackBuffer& target = GetBackBufferToDraw(ReplacesPixels(rule) && cw == size.width && ch == size.height);
    const size_t graphPitch = static_cast<size_t>(g->width) * 4;
    const size_t targetPitch = static_cast<size_t>(target.width) * 4;
    const uint8_t* from =
        g->pixels.data() + static_cast<size_t>(gy) * graphPitch + static_cast<size_t>(gx) * 4;
    uint8_t* to = target.pixels.data() + static_cast<size_t>(dy) * targetPitch + static_cast<size_t>(dx) * 4;
    for (int64_t row = 0; row < ch; ++row) {
        BlendSpan(to, from, static_cast<int>(cw), rule);
        from += graphPitch;
        to += targetPitch;
    }
    return 0;
}

int DrawGraphAt(int x, int y, int graph, int transparent) {
    Graph* g = FindGraph(graph);
    if (!g) return -1;
    // The source rectangle is the whole graph, so only the back buffer's edges can cut it.
    return DrawGraphPart(x, y, 0, 0, g->width, g->height, graph, transparent);
}
