// The geometric transitions: blinds that narrow column by column or row by row, and circles
// that open or close on the screen's centre. Each draws parts of the captured old picture at
// their own places over the new scene.
#include <algorithm>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "scene/GraphTransition.h"
#include "scene/GraphTransitionInternal.h"

namespace {

constexpr int kVerticalBlindsFromLeft = 11;
constexpr int kHorizontalBlindsFromTop = 12;
constexpr int kVerticalBlindsFromRight = 13;
constexpr int kCircleOpening = 17;

// The width of a vertical blind and the height of a horizontal one.
constexpr int kBlindWidth = 32;
constexpr int kBlindHeight = 24;

bool IsVertical(int type) {
    return type == kVerticalBlindsFromLeft || type == kVerticalBlindsFromRight;
}

// The source part (x, y, w, h) at its own place in the game area.
void DrawSourcePart(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    DrawGraphPart(gScreenOrigin.x + x, gScreenOrigin.y + y, x, y, w, h, gTransitionSource, 1);
}

// Each blind narrows towards its leading edge, one step later than the blind before it.
int BlindSize(int size, int v, int index) {
    return std::min(size, size - v + index);
}

// One row of the circle: the parts outside the half-width `half` about the centre (opening),
// or the part inside it (closing).
void DrawCircleRow(bool opening, int row, int half) {
    const int width = gScreenSize.width, cx = width / 2;
    if (opening) {
        DrawSourcePart(0, row, cx - half, 1);
        DrawSourcePart(width - (cx - half), row, cx - half, 1);
    } else {
        DrawSourcePart(cx - half, row, 2 * half, 1);
    }
}

} // namespace

int BlindsEnd(int type) {
    return IsVertical(type) ? gScreenSize.width / kBlindWidth + kBlindWidth
                            : gScreenSize.height / kBlindHeight + kBlindHeight;
}

void DrawBlinds(int type, int v) {
    const int width = gScreenSize.width, height = gScreenSize.height;
    if (IsVertical(type)) {
        for (int c = 0; c < width / kBlindWidth; ++c) {
            const int w = BlindSize(kBlindWidth, v, c);
            const int x = type == kVerticalBlindsFromLeft ? kBlindWidth * c : width - w - kBlindWidth * c;
            DrawSourcePart(x, 0, w, height);
        }
        return;
    }
    for (int r = 0; r < height / kBlindHeight; ++r) {
        const int h = BlindSize(kBlindHeight, v, r);
        const int y = type == kHorizontalBlindsFromTop ? kBlindHeight * r : height - h - kBlindHeight * r;
        DrawSourcePart(0, y, width, h);
    }
}

int CircleEnd() {
    return gScreenSize.width * 3 / 5;
}

// The rows of the circle come from a midpoint walk over one octant, each step giving the
// half-widths of four rows.
void DrawCircle(int type, int v) {
    const bool opening = type == kCircleOpening;
    const int width = gScreenSize.width, height = gScreenSize.height;
    const int cx = width / 2, cy = height / 2;
    const int radius = opening ? v : CircleEnd() - v;
    if (opening && cy - radius > 0) {
        DrawSourcePart(0, 0, width, cy - radius);
        DrawSourcePart(0, height + radius - cy, width, cy - radius);
    }
    int x = radius, y = 0, d = radius;
    while (x >= y) {
        if (y <= cy) {
            const int a = std::min(x, cx);
            DrawCircleRow(opening, cy - y, a);
            DrawCircleRow(opening, cy + y, a);
        }
        if (x <= cy) {
            const int b = std::min(y, cx);
            DrawCircleRow(opening, cy - x, b);
            DrawCircleRow(opening, cy + x, b);
        }
        d -= 2 * y - 1;
        ++y;
        if (d < 0) {
            d += 2 * (x - 1);
            --x;
        }
    }
}
