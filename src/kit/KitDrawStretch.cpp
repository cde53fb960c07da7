// Scaled graph draws. Only the part of the target rectangle that lies on the back buffer is
// mapped back to the graph, so a rectangle far larger than the screen costs no more than the
// screen. Corners given in reverse order mirror the picture along that axis.
#include <algorithm>
#include <cstddef>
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

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Samples for target pixels first..last-1 of a span starting at `start` that is `length`
// long, over a graph axis of `size` texels. Pixel centres map to texel centres: bilinear
// texel position (i + 1/2) x size / length - 1/2, nearest texel floor((i + 1/2) x size /
// length). Positions are 64-bit: i and length may be far beyond the screen.
std::vector<AxisSample> MapAxis(int64_t start, int64_t length, bool mirrored, int64_t first, int64_t last,
                                int size, bool bilinear) {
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

// Texels of one target row. A bilinear texel mixes horizontally, then vertically, each
// step rounded to 8 bits: h = (p0 (256 - fx) + p1 fx + 128) >> 8 for the two rows, then
// (h0 (256 - fy) + h1 fy + 128) >> 8. Each graph row is resampled horizontally once and
// kept for the next target rows; both passes run over plain arrays on 16-bit lanes, so
// they vectorise.
class RowSampler {
  public:
    RowSampler(const Graph& graph, const std::vector<AxisSample>& xs, bool bilinear)
        : graph_(graph), xs_(xs), bilinear_(bilinear) {
        if (!bilinear_) return;
        const size_t bytes = xs.size() * 4;
        weights_.resize(bytes);
        left_.resize(bytes);
        right_.resize(bytes);
        for (size_t k = 0; k < xs.size(); ++k) {
            std::fill_n(weights_.begin() + static_cast<std::ptrdiff_t>(k * 4), 4,
                        static_cast<uint16_t>(xs[k].weight));
        }
        for (Resampled& row : rows_)
            row.mixed.resize(bytes);
    }

    void Sample(const AxisSample& ys, uint8_t* out) {
        if (!bilinear_) {
            const uint8_t* row = RowPixels(ys.i0);
            for (const AxisSample& x : xs_) {
                std::copy_n(row + static_cast<size_t>(x.i0) * 4, 4, out);
                out += 4;
            }
            return;
        }
        const size_t bytes = xs_.size() * 4;
        const uint8_t* top = Resample(ys.i0, -1);
        if (ys.weight == 0) {
            std::copy_n(top, bytes, out);
            return;
        }
        const uint8_t* bottom = Resample(ys.i1, ys.i0);
        const uint16_t w1 = static_cast<uint16_t>(ys.weight), w0 = static_cast<uint16_t>(256 - w1);
        for (size_t j = 0; j < bytes; ++j) {
            out[j] = static_cast<uint8_t>(static_cast<uint16_t>(top[j] * w0 + bottom[j] * w1 + 128) >> 8);
        }
    }

  private:
    struct Resampled {
        int sourceRow = -1;
        std::vector<uint8_t> mixed;
    };

    const uint8_t* RowPixels(int row) const {
        return graph_.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(graph_.width) * 4;
    }

    // A graph row resampled horizontally, reusing a kept row; `keep` is a row that must not
    // be replaced because the caller still holds it.
    const uint8_t* Resample(int row, int keep) {
        for (Resampled& r : rows_) {
            if (r.sourceRow == row) return r.mixed.data();
        }
        Resampled& slot = rows_[0].sourceRow == keep ? rows_[1] : rows_[0];
        slot.sourceRow = row;
        const uint8_t* pixels = RowPixels(row);
        for (size_t k = 0; k < xs_.size(); ++k) {
            std::copy_n(pixels + static_cast<size_t>(xs_[k].i0) * 4, 4,
                        left_.begin() + static_cast<std::ptrdiff_t>(k * 4));
            std::copy_n(pixels + static_cast<size_t>(xs_[k].i1) * 4, 4,
                        right_.begin() + static_cast<std::ptrdiff_t>(k * 4));
        }
        uint8_t* mixed = slot.mixed.data();
        for (size_t j = 0; j < slot.mixed.size(); ++j) {
            const uint16_t w1 = weights_[j], w0 = static_cast<uint16_t>(256 - w1);
            mixed[j] = static_cast<uint8_t>(static_cast<uint16_t>(left_[j] * w0 + right_[j] * w1 + 128) >> 8);
        }
        return mixed;
    }

    const Graph& graph_;
    const std::vector<AxisSample>& xs_;
    const bool bilinear_;
    std::vector<uint16_t> weights_;
    std::vector<uint8_t> left_, right_;
    Resampled rows_[2];
};

} // namespace

int DrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    Graph* g = FindGraph(graph);
    if (!g || g->isMask) return -1;
    const int64_t width = int64_t{x2} - x1, height = int64_t{y2} - y1;
    if (width == g->width && height == g->height) return DrawGraphAt(x1, y1, graph, transparent);
    if (width == 0 || height == 0) return 0;
    const BackBuffer& size = PeekBackBuffer();
    const int64_t left = std::min<int64_t>(x1, x2), top = std::min<int64_t>(y1, y2);
    const int64_t absWidth = width < 0 ? -width : width, absHeight = height < 0 ? -height : height;
    const int64_t firstX = std::max<int64_t>(left, 0), lastX = std::min<int64_t>(left + absWidth, size.width);
    const int64_t firstY = std::max<int64_t>(top, 0), lastY = std::min<int64_t>(top + absHeight, size.height);
    if (firstX >= lastX || firstY >= lastY) return 0;

    const bool bilinear = GetGraphSamplingMode() == 1;
    std::vector<AxisSample> xs = MapAxis(left, absWidth, width < 0, firstX, lastX, g->width, bilinear);
    std::vector<AxisSample> ys = MapAxis(top, absHeight, height < 0, firstY, lastY, g->height, bilinear);
    // Bilinear texels between opaque texels are opaque too.
    PixelRule rule = CurrentPixelRule(g->hasAlpha && transparent != 0, g->opaquePixels);
    // Opacity 0 changes no pixel.
    if (rule.opacity == 0) return 0;
    if (BackBufferDrawsHeld()) return 0;
    BackBuffer& target = GetBackBufferToDraw(ReplacesPixels(rule) && firstX == 0 && firstY == 0 &&
                                             lastX == size.width && lastY == size.height);
    const int count = static_cast<int>(lastX - firstX);
    std::vector<uint8_t> texels(static_cast<size_t>(count) * 4);
    RowSampler sampler(*g, xs, bilinear);
    const size_t pitch = static_cast<size_t>(target.width) * 4;
    uint8_t* to =
        target.pixels.data() + static_cast<size_t>(firstY) * pitch + static_cast<size_t>(firstX) * 4;
    for (size_t row = 0; row < ys.size(); ++row) {
        if (row == 0 || !(ys[row] == ys[row - 1])) sampler.Sample(ys[row], texels.data());
        BlendSpan(to, texels.data(), count, rule);
        to += pitch;
    }
    return 0;
}
