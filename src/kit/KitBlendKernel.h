// The blend loop of the one pixel rule, written once over a set of vector operations and
// built for each instruction set the kit chooses from at run time: KitDrawBlend.cpp builds it
// for the x86-64 baseline (SSE2), KitDrawBlendAvx2.cpp for AVX2. Everything here has internal
// linkage, so the AVX2 build never lends its copy of a function to a processor without AVX2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/KitPixelRule.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x / 255 for 0 <= x < 65535 without a division. Every value of the blend stays in 16 bits,
// so the vector loops work on 16-bit lanes with the same arithmetic.
inline uint16_t Div255(uint16_t x) {
    return static_cast<uint16_t>(static_cast<uint16_t>(x + 1 + (x >> 8)) >> 8);
}

// d + (s - d) x a / 255 with the quotient truncated toward zero, which is the same as
// (d x (255 - a) + s x a) / 255 rounded toward d: down when s >= d, up when s < d.
inline uint8_t Mix(uint16_t d, uint16_t s, uint16_t a) {
    return static_cast<uint8_t>(
        Div255(static_cast<uint16_t>(d * static_cast<uint16_t>(255 - a) + s * a + (s < d ? 254 : 0))));
}

// The pixels [from, count) one at a time: the ends of spans shorter than a vector.
inline void BlendPixels(uint8_t* dst, const uint8_t* texels, int from, int count, const PixelRule& rule) {
    const uint16_t n = rule.opacity;
    for (int i = from; i < count; ++i) {
        uint8_t* d = dst + static_cast<size_t>(i) * 4;
        const uint8_t* s = texels + static_cast<size_t>(i) * 4;
        const uint16_t a = Div255(static_cast<uint16_t>((rule.useAlpha ? s[3] : 255) * n));
        for (int c = 0; c < 3; ++c)
            d[c] = Mix(d[c], Div255(static_cast<uint16_t>(s[c] * rule.bright[c])), a);
        // The frame's own alpha byte moves toward 255.
        d[3] = Mix(d[3], 255, a);
    }
}

#if defined(__SSE2__)
// Four pixels a vector.
struct Sse2 {
    using V = __m128i;
    static constexpr int kPixels = 4;
    static V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void Store(uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Splat16(uint16_t x) { return _mm_set1_epi16(static_cast<int16_t>(x)); }
    static V Splat32(uint32_t x) { return _mm_set1_epi32(static_cast<int32_t>(x)); }
    static V Splat64(uint64_t x) { return _mm_set1_epi64x(static_cast<int64_t>(x)); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
    // x / 255 in each 16-bit lane, exact for every 16-bit x: (x x 0x8081) >> 23.
    static V Div255(V x) {
        return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
    }
    // Lanes hold 0 to 255, so the signed comparison is the unsigned one.
    static V Greater16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    static bool Same(V a, V b) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) == 0xFFFF; }
    static V WidenLow(V a) { return _mm_unpacklo_epi8(a, Zero()); }
    static V WidenHigh(V a) { return _mm_unpackhi_epi8(a, Zero()); }
    static V Narrow(V low, V high) { return _mm_packus_epi16(low, high); }
    // Each pixel's fourth 16-bit lane (its alpha) copied to its four lanes.
    static V SpreadAlpha(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
    // Byte lanes: a - b, or 0 where b is the larger; a + b, or 255 where it would pass it; the
    // smaller of a and b.
    static V SubSaturated8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V AddSaturated8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V Min8(V a, V b) { return _mm_min_epu8(a, b); }
    // The high 16 bits of each unsigned 16-bit product.
    static V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V ShiftRight16By8(V a) { return _mm_srli_epi16(a, 8); }
    static V ShiftLeft16By8(V a) { return _mm_slli_epi16(a, 8); }
};
#endif

// The rule's d + (s - d) x a / 255 truncated toward zero for every byte at one a below 255,
// with the bytes kept as bytes: that is d plus or minus floor(|s - d| x a / 255), and for a
// byte x that quotient is the high half of x times factor = ceil(a x 65536 / 255) (the error
// of the rounded-up factor stays below 1/255 over x up to 255, so it never reaches the next
// whole number). s carries alpha 255, as the frame's alpha moves toward it.
template <typename Ops>
inline typename Ops::V StepTowardTexels(typename Ops::V s, typename Ops::V old, typename Ops::V factor) {
    using V = typename Ops::V;
    const V lowBytes = Ops::Splat16(0x00FF);
    const V up = Ops::SubSaturated8(s, old);
    const V down = Ops::SubSaturated8(old, s);
    const V distance = Ops::Or(up, down);
    const V low = Ops::MulHigh16(Ops::And(distance, lowBytes), factor);
    const V high = Ops::MulHigh16(Ops::ShiftRight16By8(distance), factor);
    const V step = Ops::Or(low, Ops::ShiftLeft16By8(high));
    // One of up and down is 0 and the step is no larger than the other, so the step goes up
    // or down whole without saturating, and the other way not at all.
    return Ops::SubSaturated8(Ops::AddSaturated8(old, Ops::Min8(step, up)), Ops::Min8(step, down));
}

inline uint16_t StepFactor(uint16_t a) {
    return static_cast<uint16_t>((uint32_t{a} * 65536 + 254) / 255);
}

// The whole vectors of the span by the rule, built for each kind of rule so that the loop
// holds no test of it; returns how many pixels it did. A vector of transparent texels is
// skipped and, under a plain rule, one of opaque texels copied: the rule leaves those pixels
// as they are or sets them to the texel, so the bytes are the same. A vector whose texels
// share one alpha (the body of a translucent window) has one a for all its bytes, so it takes
// the byte-lane step, which gives the same bytes with less work.
template <typename Ops, bool kUseAlpha, bool kBright, bool kPlain>
inline int BlendVectorsFor(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    using V = typename Ops::V;
    const V zero = Ops::Zero();
    const V full = Ops::Splat16(255);
    const V roundTowardDst = Ops::Splat16(254);
    const V alphaBytes = Ops::Splat32(0xFF000000u);
    const V alphaLane = Ops::Splat64(uint64_t{255} << 48);
    // The alpha lane is multiplied by 255, which keeps it at 255.
    const V brightLanes = Ops::Splat64(rule.bright[0] | uint64_t{rule.bright[1]} << 16 |
                                       uint64_t{rule.bright[2]} << 32 | uint64_t{255} << 48);
    const V opacity = Ops::Splat16(rule.opacity);
    const V fixedAlpha = Ops::Splat16(Div255(static_cast<uint16_t>(255 * rule.opacity)));
    // Pixels widened to 16-bit lanes, as BlendPixels does each byte.
    auto blend = [&](V s, V d) {
        V a = fixedAlpha;
        if constexpr (kUseAlpha) a = Ops::Div255(Ops::Mul16(Ops::SpreadAlpha(s), opacity));
        s = Ops::Or(s, alphaLane);
        if constexpr (kBright) s = Ops::Div255(Ops::Mul16(s, brightLanes));
        const V sum = Ops::Add16(Ops::Mul16(d, Ops::Sub16(full, a)), Ops::Mul16(s, a));
        return Ops::Div255(Ops::Add16(sum, Ops::And(Ops::Greater16(d, s), roundTowardDst)));
    };
    // The alpha of the last vector that shared one, its alpha bytes and its step factor. A run
    // of one alpha (most of a window) is told by one comparison with the vector before; 0 is
    // skipped.
    uint8_t sharedAlpha = 0;
    V sharedAlphaBytes = zero;
    V sharedFactor = zero;
    int i = 0;
    for (; i + Ops::kPixels <= count; i += Ops::kPixels) {
        uint8_t* d = dst + static_cast<size_t>(i) * 4;
        const V s = Ops::Load(texels + static_cast<size_t>(i) * 4);
        if constexpr (kUseAlpha) {
            const V alpha = Ops::And(s, alphaBytes);
            if constexpr (!kBright) {
                if (Ops::Same(alpha, sharedAlphaBytes)) {
                    if (sharedAlpha != 0)
                        Ops::Store(d,
                                   StepTowardTexels<Ops>(Ops::Or(s, alphaBytes), Ops::Load(d), sharedFactor));
                    continue;
                }
            }
            if (Ops::Same(alpha, zero)) continue;
            if (kPlain && Ops::Same(alpha, alphaBytes)) {
                Ops::Store(d, s);
                continue;
            }
            if constexpr (!kBright) {
                const uint8_t texelAlpha = texels[static_cast<size_t>(i) * 4 + 3];
                const V texelAlphaBytes = Ops::Splat32(uint32_t{texelAlpha} << 24);
                if (Ops::Same(alpha, texelAlphaBytes)) {
                    sharedAlpha = texelAlpha;
                    sharedAlphaBytes = texelAlphaBytes;
                    sharedFactor =
                        Ops::Splat16(StepFactor(Div255(static_cast<uint16_t>(texelAlpha * rule.opacity))));
                    Ops::Store(d, StepTowardTexels<Ops>(Ops::Or(s, alphaBytes), Ops::Load(d), sharedFactor));
                    continue;
                }
            }
        }
        const V old = Ops::Load(d);
        Ops::Store(d, Ops::Narrow(blend(Ops::WidenLow(s), Ops::WidenLow(old)),
                                  blend(Ops::WidenHigh(s), Ops::WidenHigh(old))));
    }
    return i;
}

// Opaque texels at one opacity below 255 with their colours as they are (a cross-fade's old
// scene): one a for every byte, so every vector takes the byte-lane step.
template <typename Ops>
inline int BlendVectorsAtOpacity(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    using V = typename Ops::V;
    const V alphaBytes = Ops::Splat32(0xFF000000u);
    const V factor = Ops::Splat16(StepFactor(rule.opacity));
    int i = 0;
    for (; i + Ops::kPixels <= count; i += Ops::kPixels) {
        uint8_t* d = dst + static_cast<size_t>(i) * 4;
        const V s = Ops::Or(Ops::Load(texels + static_cast<size_t>(i) * 4), alphaBytes);
        Ops::Store(d, StepTowardTexels<Ops>(s, Ops::Load(d), factor));
    }
    return i;
}

template <typename Ops>
inline int BlendVectors(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    const bool bright = rule.bright[0] != 255 || rule.bright[1] != 255 || rule.bright[2] != 255;
    if (!rule.useAlpha) {
        if (bright) return BlendVectorsFor<Ops, false, true, false>(dst, texels, count, rule);
        return rule.opacity < 255 ? BlendVectorsAtOpacity<Ops>(dst, texels, count, rule)
                                  : BlendVectorsFor<Ops, false, false, false>(dst, texels, count, rule);
    }
    if (bright) return BlendVectorsFor<Ops, true, true, false>(dst, texels, count, rule);
    return rule.opacity == 255 ? BlendVectorsFor<Ops, true, false, true>(dst, texels, count, rule)
                               : BlendVectorsFor<Ops, true, false, false>(dst, texels, count, rule);
}

} // namespace

#if defined(__x86_64__)
// The blend loop built for AVX2 (KitDrawBlendAvx2.cpp); only for a processor that has it.
void BlendRunAvx2(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule);
#endif
