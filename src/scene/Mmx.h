// Software pixel blending of one 32-bit soft image onto another (B, G, R, A bytes). The
// source's top-left goes to (x, y) of the destination; parts that fall outside either image
// are skipped, so a negative position cuts the source's start.
#pragma once

#include <cstdint>

// Each of the destination's blue, green and red bytes becomes ((255 - a) x d + a x s) >> 8
// with a the source alpha (255 for an XRGB8 source): a shift, not a division, so an opaque
// white source gives 254 and a transparent one still darkens d to d x 255 / 256. The
// destination's alpha byte stays. 0, or 1 when a handle is dead or not a 32-bit image.
int AlphaBlendSoftImageClipped(int dst, int x, int y, int src);
// The same for the w x h rectangle at (sx, sy) of the source.
int AlphaBlendSoftImageArea(int dst, int x, int y, int src, int sx, int sy, int w, int h);
// dst filled with colour (0xAARRGGBB) and then src blended over it at (0, 0) as above, without
// reading dst's bytes: each row is filled and blended while it is in the cache. dst may be src.
int AlphaBlendSoftImageOverColor(int dst, int src, uint32_t colour);
// mode 0: each covered destination pixel gets blue = green = red = (B + G + R) / 3 of the
// source pixel, its alpha kept; any other mode changes nothing. 0, or 1 for a bad handle.
int CopySoftImageGreyscale(int dst, int x, int y, int mode, int src);
