// The mask blend: a graph drawn through an 8-bit mask whose bytes, against a moving border
// level, decide how much of each texel shows. Transitions wipe the old scene away with it.
#include <algorithm>
#include <cstring>

#include "kit/KitBackBuffer.h"
#include "kit/KitClip.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"

namespace {

// Texels are prepared a chunk at a time: the mask's alpha, then the texels with their alpha
// scaled by it, each pass a plain loop over arrays so that the compiler vectorises it. The
// blend itself is the one pixel rule's.
constexpr int kChunk = 256;

// The mask byte's alpha, clamp((m - border) x 255 / range), without a division: with the
// difference first clamped to 0..range, multiplying by ceil(2^24 / range) and shifting by 24
// gives the exact quotient for every range up to 255, within 32 bits.
struct MaskRamp {
    int border = 0;
    int range = 1;
    uint32_t reciprocal = 1u << 24;
};

MaskRamp MakeMaskRamp(int level, int range) {
    MaskRamp ramp;
    ramp.range = std::clamp(range, 1, 255);
    level = std::clamp(level, 0, 255);
    ramp.border = level * (255 + ramp.range) / 255 - ramp.range;
    ramp.reciprocal =
        ((1u << 24) + static_cast<uint32_t>(ramp.range) - 1) / static_cast<uint32_t>(ramp.range);
    return ramp;
}

void MaskAlphas(const uint8_t* __restrict mask, uint8_t* __restrict alpha, int count, const MaskRamp& ramp) {
    for (int i = 0; i < count; ++i) {
        const int over = std::clamp(mask[i] - ramp.border, 0, ramp.range);
        alpha[i] = static_cast<uint8_t>((static_cast<uint32_t>(over) * 255u * ramp.reciprocal) >> 24);
    }
}

// The texels with their alpha (255 when the draw ignores it) scaled by the mask's alpha.
void MaskTexels(const uint8_t* __restrict texels, const uint8_t* __restrict alpha, uint8_t* __restrict out,
                int count, bool useAlpha) {
    std::memcpy(out, texels, static_cast<size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        const uint16_t base = useAlpha ? texels[i * 4 + 3] : 255;
        out[i * 4 + 3] = static_cast<uint8_t>(static_cast<uint16_t>(base * alpha[i]) / 255);
    }
}

} // namespace

int DrawBlendMaskGraph(int x, int y, int graph, int transparent, int mask, int level, int range) {
    Graph* g = FindGraph(graph);
    Graph* m = FindGraph(mask);
    if (!g || g->isMask || !m || !m->isMask) return -1;
    if (BackBufferDrawsHeld()) return 0;
    BackBuffer& target = GetBackBufferToDraw();
    int64_t gx = 0, gy = 0, dx = x, dy = y;
    int64_t cw = std::min(g->width, m->width), ch = std::min(g->height, m->height);
    ClipSpan(dx, gx, cw, target.width);
    ClipSpan(dy, gy, ch, target.height);
    if (cw <= 0 || ch <= 0) return 0;
    const MaskRamp ramp = MakeMaskRamp(level, range);
    const bool useAlpha = g->hasAlpha && transparent != 0;
    const PixelRule rule = CurrentPixelRule(true, false);
    const size_t graphPitch = static_cast<size_t>(g->width) * 4;
    const size_t targetPitch = static_cast<size_t>(target.width) * 4;
    uint8_t alpha[kChunk];
    uint8_t texels[kChunk * 4];
    for (int64_t row = 0; row < ch; ++row) {
        const uint8_t* from =
            g->pixels.data() + static_cast<size_t>(gy + row) * graphPitch + static_cast<size_t>(gx) * 4;
        const uint8_t* bytes = m->pixels.data() +
                               static_cast<size_t>(gy + row) * static_cast<size_t>(m->width) +
                               static_cast<size_t>(gx);
        uint8_t* to =
            target.pixels.data() + static_cast<size_t>(dy + row) * targetPitch + static_cast<size_t>(dx) * 4;
        for (int64_t start = 0; start < cw; start += kChunk) {
            const int count = static_cast<int>(std::min<int64_t>(kChunk, cw - start));
            MaskAlphas(bytes + start, alpha, count, ramp);
            MaskTexels(from + start * 4, alpha, texels, count, useAlpha);
            BlendSpan(to + start * 4, texels, count, rule);
        }
    }
    return 0;
}
