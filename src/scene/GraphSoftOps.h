// Operations on 32-bit soft images (B, G, R, A bytes, rows of width x 4) with which layers
// and screens compose pictures before a graph is made of them. Each does nothing for a -1
// or dead handle, or for an image that is not 32-bit. Colours are 0xAARRGGBB; rectangles
// (x1, y1)-(x2, y2) include x1, y1 and exclude x2, y2.
#pragma once

#include <cstdint>

// A new XRGB8 (or ARGB8, alpha kept) copy of the source; -1 when there is none.
int DuplicateSoftImageRgb(int src);
int DuplicateSoftImageArgb(int src);
// Copies the whole source, or its rectangle (x1, y1)-(x2, y2), to (x, y), converting the format.
void BlitSoftImage(int dst, int x, int y, int src);
void BlitSoftImageRect(int dst, int x, int y, int src, int x1, int y1, int x2, int y2);
// Blends the source (or its w x h rectangle at (sx, sy)) over the destination at (x, y):
// ((255 - a) x d + a x s) >> 8 per colour byte, the destination's alpha kept.
void AlphaBlendSoftImage(int dst, int x, int y, int src);
void AlphaBlendSoftImageRect(int dst, int x, int y, int src, int sx, int sy, int w, int h);
// Over the area the destination and the mask share: where the mask's first byte m is not 0,
// all four bytes of the destination become ((255 - m) x d + m x s) >> 8, with the source
// placed at (sx, sy) and transparent black (s = 0) outside it. The mask may be 8-bit.
void BlendSoftImagesByMask(int dst, int src, int sx, int sy, int mask);
// The corners in either order; the rectangle is clipped to the image.
void FillSoftImageRect(int soft, int x1, int y1, int x2, int y2, uint32_t colour);
// The rectangle's one-pixel outline.
void DrawSoftImageFrame(int soft, int x1, int y1, int x2, int y2, uint32_t colour);

// Keeping a handle: the old picture or graph is deleted, and the handle left at -1, at the
// replacement, or at a graph made anew from the soft image (-1 for none).
void FreeSoft(int& soft);
void FreeGraph(int& graph);
void ReplaceSoft(int& soft, int replacement);
void RemakeGraph(int& graph, int soft);
