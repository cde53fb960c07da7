// The draw state and the one pixel rule that every draw goes through.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"

namespace {

struct DrawState {
    int blendMode = 0;
    uint8_t blendOpacity = 255;
    // B, G, R as the pixels hold them.
    uint8_t bright[3] = {255, 255, 255};
    int samplingMode = 0;
};

DrawState gDrawState;

uint8_t ClampByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// x / 255 for 0 <= x < 65535 without a division. The blend below keeps every value in 16
// bits so that the compiler vectorises it on 16-bit lanes.
inline uint16_t Div255(uint16_t x) {
    return static_cast<uint16_t>(static_cast<uint16_t>(x + 1 + (x >> 8)) >> 8);
}

// d + (s - d) x a / 255 with the quotient truncated toward zero, which is the same as
// (d x (255 - a) + s x a) / 255 rounded toward d: down when s >= d, up when s < d.
inline uint8_t Mix(uint16_t d, uint16_t s, uint16_t a) {
    return static_cast<uint8_t>(
        Div255(static_cast<uint16_t>(d * static_cast<uint16_t>(255 - a) + s * a + (s < d ? 254 : 0))));
}

// Pixels are blended a chunk at a time in passes over plain byte arrays: each pixel's alpha
// spread to its four bytes, the brightness, then the mix of every byte alike. Keeping the
// passes apart is what lets the compiler vectorise them.
constexpr int kChunk = 64;

template <bool kUseAlpha>
inline __attribute__((always_inline)) void BlendRunBody(uint8_t* __restrict dst, const uint8_t* __restrict texels,
                                                        int count, const PixelRule& rule) {
    const uint16_t n = rule.opacity;
    const bool bright = rule.bright[0] != 255 || rule.bright[1] != 255 || rule.bright[2] != 255;
    const uint16_t b0 = rule.bright[0], b1 = rule.bright[1], b2 = rule.bright[2];
    uint8_t alpha[kChunk * 4];
    if (!kUseAlpha) std::memset(alpha, Div255(static_cast<uint16_t>(255 * n)), sizeof alpha);
    uint8_t source[kChunk * 4];
    for (int start = 0; start < count; start += kChunk) {
        const int pixels = std::min(kChunk, count - start);
        const uint8_t* s = texels + static_cast<size_t>(start) * 4;
        uint8_t* d = dst + static_cast<size_t>(start) * 4;
        for (int i = 0; i < pixels; ++i) {
            uint32_t texel;
            std::memcpy(&texel, s + i * 4, 4);
            if (kUseAlpha) {
                uint32_t a = Div255(static_cast<uint16_t>((texel >> 24) * n));
                a |= a << 8;
                a |= a << 16;
                std::memcpy(alpha + i * 4, &a, 4);
            }
            // The frame's own alpha byte moves toward 255.
            texel |= 0xFF000000u;
            std::memcpy(source + i * 4, &texel, 4);
        }
        if (bright) {
            for (int i = 0; i < pixels; ++i) {
                source[i * 4 + 0] =
                    static_cast<uint8_t>(Div255(static_cast<uint16_t>(source[i * 4 + 0] * b0)));
                source[i * 4 + 1] =
                    static_cast<uint8_t>(Div255(static_cast<uint16_t>(source[i * 4 + 1] * b1)));
                source[i * 4 + 2] =
                    static_cast<uint8_t>(Div255(static_cast<uint16_t>(source[i * 4 + 2] * b2)));
            }
        }
        for (int j = 0; j < pixels * 4; ++j)
            d[j] = Mix(d[j], source[j], alpha[j]);
    }
}

// The same loops built for the baseline x86-64 (SSE2) and for AVX2.
void BlendRunBaseline(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    if (rule.useAlpha) {
        BlendRunBody<true>(dst, texels, count, rule);
    } else {
        BlendRunBody<false>(dst, texels, count, rule);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void BlendRunAvx2(uint8_t* dst, const uint8_t* texels, int count,
                                                  const PixelRule& rule) {
    if (rule.useAlpha) {
        BlendRunBody<true>(dst, texels, count, rule);
    } else {
        BlendRunBody<false>(dst, texels, count, rule);
    }
}
#endif

std::vector<BlendVariant> FindBlendVariants() {
    std::vector<BlendVariant> variants;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) variants.push_back({"avx2", BlendRunAvx2});
#endif
    variants.push_back({"baseline", BlendRunBaseline});
    return variants;
}

// An opaque draw of texels whose alpha bytes may be anything: the frame keeps alpha 255.
void CopyOpaque(uint8_t* __restrict dst, const uint8_t* __restrict texels, int count) {
    for (int i = 0; i < count; ++i) {
        dst[i * 4 + 0] = texels[i * 4 + 0];
        dst[i * 4 + 1] = texels[i * 4 + 1];
        dst[i * 4 + 2] = texels[i * 4 + 2];
        dst[i * 4 + 3] = 255;
    }
}

bool IsPlain(const PixelRule& rule) {
    return rule.opacity == 255 && rule.bright[0] == 255 && rule.bright[1] == 255 && rule.bright[2] == 255;
}

// The end of the run from `i` of texels whose alpha is all `alpha` (0 or 255), looked at
// eight pixels, 32 bytes, a step.
int AlphaRunEnd(const uint8_t* texels, int i, int count, uint8_t alpha) {
    constexpr uint64_t kAlphaBytes = 0xFF000000FF000000ull;
    const uint64_t wanted = alpha == 0 ? 0 : kAlphaBytes;
    for (; i + 8 <= count; i += 8) {
        uint64_t words[4];
        std::memcpy(words, texels + static_cast<size_t>(i) * 4, sizeof words);
        uint64_t differ = 0;
        for (uint64_t word : words)
            differ |= (word & kAlphaBytes) ^ wanted;
        if (differ != 0) break;
    }
    while (i < count && texels[static_cast<size_t>(i) * 4 + 3] == alpha)
        ++i;
    return i;
}

// Runs shorter than this inside a stretch being blended are blended with it: a blend leaves
// a transparent pixel as it is and copies an opaque one, and one call costs less than many.
constexpr int kLongRun = 16;

// Alpha pictures are mostly fully transparent or fully opaque: long runs of alpha 0 are
// skipped, long runs of alpha 255 under a plain rule are copied, and the rest of the span is
// blended in as few calls as possible.
void BlendAlphaSpan(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule, BlendRun blend) {
    const bool plain = IsPlain(rule);
    int start = 0;
    auto flush = [&](int end) {
        if (end > start) blend(dst + start * 4, texels + start * 4, end - start, rule);
    };
    auto alpha = [texels](int k) { return texels[static_cast<size_t>(k) * 4 + 3]; };
    int i = 0;
    while (i < count) {
        if (alpha(i) == 0) {
            const int end = AlphaRunEnd(texels, i, count, 0);
            if (i == start || end == count || end - i >= kLongRun) {
                flush(i);
                start = end;
            }
            i = end;
        } else if (plain && alpha(i) == 255) {
            const int end = AlphaRunEnd(texels, i, count, 255);
            if (i == start || end - i >= kLongRun) {
                flush(i);
                std::memcpy(dst + i * 4, texels + i * 4, static_cast<size_t>(end - i) * 4);
                start = end;
            }
            i = end;
        } else {
            while (i < count && alpha(i) != 0 && !(plain && alpha(i) == 255))
                ++i;
        }
    }
    flush(count);
}

} // namespace

int SetBlendMode(int mode, int n) {
    if (mode != 0 && mode != 1) return -1;
    gDrawState.blendMode = mode;
    gDrawState.blendOpacity = ClampByte(n);
    return 0;
}

int SetDrawBright(int r, int g, int b) {
    gDrawState.bright[0] = ClampByte(b);
    gDrawState.bright[1] = ClampByte(g);
    gDrawState.bright[2] = ClampByte(r);
    return 0;
}

int SetGraphSamplingMode(int mode) {
    if (mode != 0 && mode != 1) return -1;
    gDrawState.samplingMode = mode;
    return 0;
}

int GetGraphSamplingMode() {
    return gDrawState.samplingMode;
}

void FillPixels(uint8_t* dst, size_t count, uint32_t pixel) {
    for (size_t i = 0; i < count; ++i)
        std::memcpy(dst + i * 4, &pixel, 4);
}

bool ReplacesPixels(const PixelRule& rule) {
    return !rule.useAlpha && rule.opacity == 255;
}

PixelRule CurrentPixelRule(bool useAlpha, bool texelsOpaque) {
    PixelRule rule;
    rule.useAlpha = useAlpha && !texelsOpaque;
    rule.texelsOpaque = texelsOpaque;
    std::copy(std::begin(gDrawState.bright), std::end(gDrawState.bright), rule.bright);
    rule.opacity = gDrawState.blendMode == 1 ? gDrawState.blendOpacity : 255;
    return rule;
}

const std::vector<BlendVariant>& BlendVariants() {
    static const std::vector<BlendVariant> variants = FindBlendVariants();
    return variants;
}

void BlendSpan(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    BlendSpanWith(BlendVariants().front(), dst, texels, count, rule);
}

void BlendSpanWith(const BlendVariant& variant, uint8_t* dst, const uint8_t* texels, int count,
                   const PixelRule& rule) {
    if (count <= 0) return;
    if (rule.useAlpha) {
        BlendAlphaSpan(dst, texels, count, rule, variant.blend);
    } else if (!IsPlain(rule)) {
        variant.blend(dst, texels, count, rule);
    } else if (rule.texelsOpaque) {
        std::memcpy(dst, texels, static_cast<size_t>(count) * 4);
    } else {
        CopyOpaque(dst, texels, count);
    }
}
