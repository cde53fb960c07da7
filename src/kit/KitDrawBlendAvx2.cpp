// The blend loop built for AVX2: this file alone is compiled with -mavx2, and the kit calls
// it only where the processor has AVX2. It includes nothing that other files share code with
// beyond the kernel, whose functions stay its own.
#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "KitDrawBlendAvx2.cpp must be compiled with -mavx2"
#endif

#include <immintrin.h>

#include "kit/KitBlendKernel.h"

namespace {

// Eight pixels a vector; the 128-bit halves widen, narrow and shuffle each on their own,
// which keeps every pixel in its place.
struct Avx2 {
    using V = __m256i;
    static constexpr int kPixels = 8;
    static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    static void Store(uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Splat16(uint16_t x) { return _mm256_set1_epi16(static_cast<int16_t>(x)); }
    static V Splat32(uint32_t x) { return _mm256_set1_epi32(static_cast<int32_t>(x)); }
    static V Splat64(uint64_t x) { return _mm256_set1_epi64x(static_cast<int64_t>(x)); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V Div255(V x) {
        return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<int16_t>(0x8081))), 7);
    }
    static V Greater16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    static bool Same(V a, V b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)) == -1; }
    static V WidenLow(V a) { return _mm256_unpacklo_epi8(a, Zero()); }
    static V WidenHigh(V a) { return _mm256_unpackhi_epi8(a, Zero()); }
    static V Narrow(V low, V high) { return _mm256_packus_epi16(low, high); }
    static V SpreadAlpha(V a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
    static V SubSaturated8(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V AddSaturated8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V Min8(V a, V b) { return _mm256_min_epu8(a, b); }
    static V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V ShiftRight16By8(V a) { return _mm256_srli_epi16(a, 8); }
    static V ShiftLeft16By8(V a) { return _mm256_slli_epi16(a, 8); }
};

} // namespace

void BlendRunAvx2(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    int done = BlendVectors<Avx2>(dst, texels, count, rule);
    done += BlendVectors<Sse2>(dst + static_cast<size_t>(done) * 4, texels + static_cast<size_t>(done) * 4,
                               count - done, rule);
    BlendPixels(dst, texels, done, count, rule);
}
#endif
