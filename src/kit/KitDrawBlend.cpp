// The draw state and the one pixel rule that every draw goes through.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "kit/KitBlendKernel.h"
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

// The baseline x86-64 build of the blend loop (SSE2), and a plain one elsewhere.
void BlendRunBaseline(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule) {
    int done = 0;
#if defined(__SSE2__)
    done = BlendVectors<Sse2>(dst, texels, count, rule);
#endif
    BlendPixels(dst, texels, done, count, rule);
}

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

} // namespace

void ResetDrawState() {
    gDrawState = DrawState{};
}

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
    // The C library's wide fill is a 32-bit fill tuned for each processor (it streams a
    // whole frame past the caches); wchar_t is 32 bits on every platform the kit runs on.
    static_assert(sizeof(wchar_t) == 4);
    std::wmemset(reinterpret_cast<wchar_t*>(dst), static_cast<wchar_t>(pixel), count);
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
    if (rule.useAlpha || !IsPlain(rule)) {
        variant.blend(dst, texels, count, rule);
    } else if (rule.texelsOpaque) {
        std::memcpy(dst, texels, static_cast<size_t>(count) * 4);
    } else {
        CopyOpaque(dst, texels, count);
    }
}
