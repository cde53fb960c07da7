// Scaled graph draws. Only the part of the target rectangle that lies on the back buffer is
// mapped back to the graph, so a rectangle far larger than the screen costs no more than the
// screen. Corners given in reverse order mirror the picture along that axis.
#include <algorithm>
#include <vector>

#include "kit/KitBackBuffer.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"

namespace {

// Where one target pixel samples the graph along an axis: between texels i0 and i1, with
// weight 0..255 (256ths) on i1.
struct AxisSample {
    int i0;
    int i1;
    unsigned weight;
    bool operator==(const AxisSample&) const = default;
};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Samples for target pixels first..last-1 of a span starting at `start` that is `length`
// long, over a graph axis of `size` texels. Pixel centres map to texel centres: bilinear
// texel position (i + 1/2) x size / length - 1/2, nearest texel floor((i + 1/2) x size /
// length). Positions are 64-bit: i and length may be far beyond the screen.
std::vector<AxisSample> MapAxis(int64_t start, int64_t length, bool mirrored, int64_t first, int64_t last, int size,
                                bool bilinear) {
    std::vector<AxisSample> samples;
    samples.reserve(static_cast<size_t>(last - first));
    for (int64_t p = first; p < last; ++p) {
        int64_t i = mirrored ? start + length - 1 - p : p - start;
        AxisSample s{};
        if (bilinear) {
            int64_t pos = FloorDiv(((2 * i + 1) * size - length) * 256, 2 * length);
            int64_t i0 = FloorDiv(pos, 256);
            if (i0 < 0) {
                s = {0, 0, 0};
            } else if (i0 >= size - 1) {
                s = {size - 1, size - 1, 0};
            } else {
                s = {static_cast<int>(i0), static_cast<int>(i0) + 1, static_cast<unsigned>(pos & 255)};
            }
        } else {
            int64_t i0 = std::clamp<int64_t>((2 * i + 1) * size / (2 * length), 0, size - 1);
            s = {static_cast<int>(i0), static_cast<int>(i0), 0};
        }
        samples.push_back(s);
    }
    return samples;
}

void SampleRow(const Graph& g, const AxisSample& ys, const std::vector<AxisSample>& xs, uint8_t* out) {
    const size_t pitch = static_cast<size_t>(g.width) * 4;
    const uint8_t* r0 = g.pixels.data() + static_cast<size_t>(ys.i0) * pitch;
    const uint8_t* r1 = g.pixels.data() + static_cast<size_t>(ys.i1) * pitch;
    const unsigned fy = ys.weight;
    for (const AxisSample& x : xs) {
        const uint8_t* p00 = r0 + static_cast<size_t>(x.i0) * 4;
        if (fy == 0 && x.weight == 0) {
            std::copy(p00, p00 + 4, out);
        } else {
            const uint8_t* p10 = r0 + static_cast<size_t>(x.i1) * 4;
            const uint8_t* p01 = r1 + static_cast<size_t>(x.i0) * 4;
            const uint8_t* p11 = r1 + static_cast<size_t>(x.i1) * 4;
            const unsigned fx = x.weight;
            const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
            for (int c = 0; c < 4; ++c) {
                out[c] = static_cast<uint8_t>((p00[c] * w00 + p10[c] * w10 + p01[c] * w01 + p11[c] * w11 + 32768) >> 16);
            }
        }
        out += 4;
    }
}

} // namespace

int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    Graph* g = FindGraph(graph);
    if (!g || g->isMask) return -1;
    const int64_t width = int64_t{x2} - x1, height = int64_t{y2} - y1;
    if (width == g->width && height == g->height) return DrawGraphAt(x1, y1, graph, transparent);
    if (width == 0 || height == 0) return 0;
    BackBuffer& target = GetBackBuffer();
    const int64_t left = std::min<int64_t>(x1, x2), top = std::min<int64_t>(y1, y2);
    const int64_t absWidth = width < 0 ? -width : width, absHeight = height < 0 ? -height : height;
    const int64_t firstX = std::max<int64_t>(left, 0), lastX = std::min<int64_t>(left + absWidth, target.width);
    const int64_t firstY = std::max<int64_t>(top, 0), lastY = std::min<int64_t>(top + absHeight, target.height);
    if (firstX >= lastX || firstY >= lastY) return 0;

    const bool bilinear = GetGraphSamplingMode() == 1;
    std::vector<AxisSample> xs = MapAxis(left, absWidth, width < 0, firstX, lastX, g->width, bilinear);
    std::vector<AxisSample> ys = MapAxis(top, absHeight, height < 0, firstY, lastY, g->height, bilinear);
    // Bilinear texels between opaque texels are opaque too.
    PixelRule rule = CurrentPixelRule(g->hasAlpha && transparent != 0, g->opaquePixels);
    const int count = static_cast<int>(lastX - firstX);
    std::vector<uint8_t> texels(static_cast<size_t>(count) * 4);
    const size_t pitch = static_cast<size_t>(target.width) * 4;
    uint8_t* to = target.pixels.data() + static_cast<size_t>(firstY) * pitch + static_cast<size_t>(firstX) * 4;
    for (size_t row = 0; row < ys.size(); ++row) {
        if (row == 0 || !(ys[row] == ys[row - 1])) SampleRow(*g, ys[row], xs, texels.data());
        BlendSpan(to, texels.data(), count, rule);
        to += pitch;
    }
    return 0;
}
