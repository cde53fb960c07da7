#include "scene/Mmx.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kit/KitSoftImage.h"

namespace {

// Byte is const for an image that is only read, which leaves bytes it shares unshared.
template <typename Byte> struct Image32 {
    Byte* pixels;
    int width;
    int height;
    bool hasAlpha;
};
using Target32 = Image32<uint8_t>;
using Source32 = Image32<const uint8_t>;

template <typename Byte> bool Open32(int soft, Image32<Byte>* image) {
    if constexpr (std::is_const_v<Byte>) {
        image->pixels = ReadSoftImagePixels(soft);
    } else {
        image->pixels = GetSoftImagePixels(soft);
    }
    if (!image->pixels || GetSoftImageDimensions(soft, &image->width, &image->height) != 0) return false;
    SoftImageFormat format = GetSoftImageFormat(soft);
    image->hasAlpha = format == SoftImageFormat::ARGB8;
    return format != SoftImageFormat::Mask8;
}

// The part of the source rectangle (sx, sy, w, h) placed at (x, y) that lies inside both
// images; every pixel keeps its place. False when nothing is left.
struct Area {
    int64_t x, y, sx, sy, w, h;
};
bool ClipArea(const Target32& dst, const Source32& src, Area* a) {
    auto cut = [](int64_t& from, int64_t& to, int64_t& length) {
        if (from < 0) {
            to -= from;
            length += from;
            from = 0;
        }
    };
    cut(a->sx, a->x, a->w);
    cut(a->sy, a->y, a->h);
    cut(a->x, a->sx, a->w);
    cut(a->y, a->sy, a->h);
    a->w = std::min({a->w, int64_t{src.width} - a->sx, int64_t{dst.width} - a->x});
    a->h = std::min({a->h, int64_t{src.height} - a->sy, int64_t{dst.height} - a->y});
    return a->w > 0 && a->h > 0;
}

template <typename PixelOp>
void ForEachRow(const Target32& dst, const Source32& src, const Area& a, PixelOp op) {
    for (int64_t row = 0; row < a.h; ++row) {
        uint8_t* d = dst.pixels + ((a.y + row) * dst.width + a.x) * 4;
        const uint8_t* s = src.pixels + ((a.sy + row) * src.width + a.sx) * 4;
        op(d, s, a.w);
    }
}

#if defined(__SSE2__)
// Two pixels in 16-bit lanes: every product stays below 65536, so the arithmetic is the
// scalar loop's, lane by lane; the alpha lanes keep the destination's byte.
__m128i BlendTwoPixels(__m128i d, __m128i s, bool sourceAlpha) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i a = sourceAlpha ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                                        _MM_SHUFFLE(3, 3, 3, 3))
                                  : full;
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(full, a), d), _mm_mullo_epi16(a, s));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, _mm_srli_epi16(sum, 8)), _mm_and_si128(alphaLanes, d));
}
#endif

void BlendRow(uint8_t* d, const uint8_t* s, int64_t count, bool sourceAlpha) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4, d += 16, s += 16) {
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i low =
            BlendTwoPixels(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), sourceAlpha);
        const __m128i high =
            BlendTwoPixels(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), sourceAlpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i, d += 4, s += 4) {
        unsigned a = sourceAlpha ? s[3] : 255;
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<uint8_t>(((255 - a) * d[c] + a * s[c]) >> 8);
    }
}

// An opaque texel gives a = 255 whatever lies under it: (0 x d + 255 x s) >> 8 is s less one,
// or 0 for 0, so the row is one subtraction in byte lanes that stops at 0, a pass as cheap as
// a copy. The alpha byte becomes `alpha`.
void OpaqueRow(uint8_t* d, const uint8_t* s, int64_t count, uint8_t alpha) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(0x00010101);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int32_t>(uint32_t{alpha} << 24));
    for (; i + 4 <= count; i += 4, d += 16, s += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i less = _mm_and_si128(_mm_subs_epu8(sv, one), colourBytes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(less, alphaBytes));
    }
#endif
    for (; i < count; ++i, d += 4, s += 4) {
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<uint8_t>((255 * s[c]) >> 8);
        d[3] = alpha;
    }
}

} // namespace

int AlphaBlendSoftImageArea(int dst, int x, int y, int src, int sx, int sy, int w, int h) {
    Target32 d;
    Source32 s;
    if (!Open32(dst, &d) || !Open32(src, &s)) return 1;
    Area area{x, y, sx, sy, w, h};
    if (!ClipArea(d, s, &area)) return 0;
    bool sourceAlpha = s.hasAlpha;
    ForEachRow(d, s, area, [sourceAlpha](uint8_t* dr, const uint8_t* sr, int64_t n) {
        BlendRow(dr, sr, n, sourceAlpha);
    });
    return 0;
}

int AlphaBlendSoftImageOverColor(int dst, int src, uint32_t colour) {
    // Asked before dst is opened: a write access into bytes that src shares forgets what is
    // known of their alpha.
    const bool opaque = SoftImageIsOpaque(src);
    Target32 d;
    Source32 s;
    if (!Open32(dst, &d) || !Open32(src, &s)) return 1;
    Area area{0, 0, 0, 0, s.width, s.height};
    const bool blended = ClipArea(d, s, &area);
    // In place, each source row is set aside before the fill writes over it; an opaque row
    // reads each pixel before it writes it, so it needs no copy.
    std::vector<uint8_t> sourceRow(d.pixels == s.pixels && !opaque ? static_cast<size_t>(area.w) * 4 : 0);
    for (int64_t row = 0; row < d.height; ++row) {
        uint8_t* target = d.pixels + row * d.width * 4;
        const uint8_t* source = s.pixels + row * s.width * 4;
        if (blended && row < area.h && opaque) {
            OpaqueRow(target, source, area.w, static_cast<uint8_t>(colour >> 24));
            std::fill_n(reinterpret_cast<uint32_t*>(target) + area.w, d.width - area.w, colour);
            continue;
        }
        if (blended && row < area.h && !sourceRow.empty()) {
            std::copy_n(source, sourceRow.size(), sourceRow.data());
            source = sourceRow.data();
        }
        std::fill_n(reinterpret_cast<uint32_t*>(target), d.width, colour);
        if (blended && row < area.h) BlendRow(target, source, area.w, s.hasAlpha);
    }
    return 0;
}

int AlphaBlendSoftImageClipped(int dst, int x, int y, int src) {
    int w = 0;
    int h = 0;
    if (GetSoftImageDimensions(src, &w, &h) != 0) return 1;
    return AlphaBlendSoftImageArea(dst, x, y, src, 0, 0, w, h);
}

int CopySoftImageGreyscale(int dst, int x, int y, int mode, int src) {
    Target32 d;
    Source32 s;
    if (!Open32(dst, &d) || !Open32(src, &s)) return 1;
    Area area{x, y, 0, 0, s.width, s.height};
    if (mode != 0 || !ClipArea(d, s, &area)) return 0;
    ForEachRow(d, s, area, [](uint8_t* dr, const uint8_t* sr, int64_t n) {
        for (int64_t i = 0; i < n; ++i, dr += 4, sr += 4)
            dr[0] = dr[1] = dr[2] = static_cast<uint8_t>((sr[0] + sr[1] + sr[2]) / 3);
    });
    return 0;
}
