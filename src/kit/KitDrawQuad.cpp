// Graph draws onto any four corners, and the rotated draw built on them. The quad is two
// triangles split along the top-left to bottom-right diagonal; a pixel whose centre lies in
// the first (top-left, top-right, bottom-right) is drawn from it, any other pixel inside the
// second (top-left, bottom-right, bottom-left) from that one, so no pixel is drawn twice.
// Each triangle maps its corners' picture corners linearly (no perspective).
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kit/KitBackBuffer.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"

namespace {

struct Point {
    double x;
    double y;
};

// Twice the signed area of (a, b, p).
double Edge(const Point& a, const Point& b, const Point& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Picture position of p in the triangle of screen corners s with picture corners t; false
// when p lies outside it or the triangle has no area.
bool MapInTriangle(const Point (&s)[3], const Point (&t)[3], const Point& p, Point* out) {
    const double area = Edge(s[0], s[1], s[2]);
    if (area == 0) return false;
    const double w0 = Edge(s[1], s[2], p) / area, w1 = Edge(s[2], s[0], p) / area,
                 w2 = Edge(s[0], s[1], p) / area;
    if (w0 < 0 || w1 < 0 || w2 < 0) return false;
    *out = {w0 * t[0].x + w1 * t[1].x + w2 * t[2].x, w0 * t[0].y + w1 * t[1].y + w2 * t[2].y};
    return true;
}

// Positions come from floating-point corners: a centre meant to fall exactly on a texel
// boundary may land a hair short of it, so it is nudged before rounding down.
constexpr double kSlack = 1e-7;

const uint8_t* Texel(const Graph& g, int x, int y) {
    x = std::clamp(x, 0, g.width - 1);
    y = std::clamp(y, 0, g.height - 1);
    return g.pixels.data() +
           (static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)) * 4;
}

// The texel at picture position (u, v): the one it falls in, or with bilinear sampling the
// four around it mixed horizontally, then vertically, each step rounded to 8 bits.
void Sample(const Graph& g, const Point& uv, bool bilinear, uint8_t* out) {
    if (!bilinear) {
        std::copy_n(Texel(g, static_cast<int>(std::floor(uv.x + kSlack)),
                          static_cast<int>(std::floor(uv.y + kSlack))),
                    4, out);
        return;
    }
    const long fx = std::lround(std::floor(uv.x * 256 - 128 + kSlack)),
               fy = std::lround(std::floor(uv.y * 256 - 128 + kSlack));
    const int x0 = static_cast<int>(fx >> 8), y0 = static_cast<int>(fy >> 8);
    const unsigned wx = static_cast<unsigned>(fx & 255), wy = static_cast<unsigned>(fy & 255);
    for (int c = 0; c < 4; ++c) {
        const unsigned top = (Texel(g, x0, y0)[c] * (256 - wx) + Texel(g, x0 + 1, y0)[c] * wx + 128) >> 8;
        const unsigned bottom =
            (Texel(g, x0, y0 + 1)[c] * (256 - wx) + Texel(g, x0 + 1, y0 + 1)[c] * wx + 128) >> 8;
        out[c] = static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 128) >> 8);
    }
}

int DrawQuad(const Point (&corners)[4], int graph, int transparent) {
    Graph* g = FindGraph(graph);
    if (!g || g->isMask) return -1;
    for (const Point& c : corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return 0;
    }
    const BackBuffer& size = PeekBackBuffer();
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const int firstX = static_cast<int>(std::clamp(std::floor(minX), 0.0, double(size.width)));
    const int lastX = static_cast<int>(std::clamp(std::ceil(maxX), 0.0, double(size.width)));
    const int firstY = static_cast<int>(std::clamp(std::floor(minY), 0.0, double(size.height)));
    const int lastY = static_cast<int>(std::clamp(std::ceil(maxY), 0.0, double(size.height)));
    if (firstX >= lastX || firstY >= lastY) return 0;

    const bool bilinear = GetGraphSamplingMode() == 1;
    PixelRule rule = CurrentPixelRule(g->hasAlpha && transparent != 0, g->opaquePixels);
    // Opacity 0 changes no pixel.
    if (rule.opacity == 0) return 0;
    const double w = g->width, h = g->height;
    const Point first[3] = {corners[0], corners[1], corners[2]};
    const Point firstPicture[3] = {{0, 0}, {w, 0}, {w, h}};
    const Point second[3] = {corners[0], corners[2], corners[3]};
    const Point secondPicture[3] = {{0, 0}, {w, h}, {0, h}};
    if (BackBufferDrawsHeld()) return 0;
    BackBuffer& target = GetBackBufferToDraw();
    const size_t pitch = static_cast<size_t>(target.width) * 4;
    for (int y = firstY; y < lastY; ++y) {
        for (int x = firstX; x < lastX; ++x) {
            const Point centre{x + 0.5, y + 0.5};
            Point uv{};
            if (!MapInTriangle(first, firstPicture, centre, &uv) &&
                !MapInTriangle(second, secondPicture, centre, &uv)) {
                continue;
            }
            uint8_t texel[4];
            Sample(*g, uv, bilinear, texel);
            BlendSpan(target.pixels.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4,
                      texel, 1, rule);
        }
    }
    return 0;
}

} // namespace

int DrawGraphQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int graph,
                  int transparent) {
    const Point corners[4] = {{double(x1), double(y1)},
                              {double(x2), double(y2)},
                              {double(x3), double(y3)},
                              {double(x4), double(y4)}};
    return DrawQuad(corners, graph, transparent);
}

int DrawGraphRotatedAbout(int x, int y, int pivotX, int pivotY, double scale, double angle, int graph,
                          int transparent, int mirrored) {
    Graph* g = FindGraph(graph);
    if (!g || g->isMask) return -1;
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    // Picture corners relative to the pivot, turned and scaled, then placed at (x, y).
    auto place = [&](double u, double v) { return Point{x + u * c - v * s, y + u * s + v * c}; };
    const double left = -pivotX, right = g->width - pivotX, top = -pivotY, bottom = g->height - pivotY;
    Point corners[4] = {place(left, top), place(right, top), place(right, bottom), place(left, bottom)};
    if (mirrored) {
        std::swap(corners[0], corners[1]);
        std::swap(corners[2], corners[3]);
    }
    return DrawQuad(corners, graph, transparent);
}
