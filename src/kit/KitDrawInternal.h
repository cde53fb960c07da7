// What the kit's drawing files share: the graph store and the one pixel rule. Nothing
// outside src/kit includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/KitPixelRule.h"
#include "kit/KitSharedPixels.h"

// A movie playing into a graph (KitMovie.cpp).
struct MoviePlayback;
struct MoviePlaybackDeleter {
    void operator()(MoviePlayback* movie) const;
};

struct Graph {
    int width = 0;
    int height = 0;
    // A mask graph holds one byte a pixel and serves only as the mask of a mask blend.
    bool isMask = false;
    // B, G, R, A pixels whose alpha a transparent draw honours; without it the picture is
    // opaque and its alpha bytes are not read as alpha.
    bool hasAlpha = false;
    // Every alpha byte is known to be 255, so an unchanged draw is a plain copy.
    bool opaquePixels = true;
    // Shared with the soft image it was made from until either side writes.
    SharedPixels pixels;
    // A movie graph's pixels show the movie's picture of the moment.
    std::unique_ptr<MoviePlayback, MoviePlaybackDeleter> movie;
};

// nullptr for -1 or a dead handle. A movie graph is brought up to the clock first.
Graph* FindGraph(int graph);

// Blend mode, brightness and sampling as a started kit has them: each start begins with them.
void ResetDrawState();

// The rule for drawing texels under the current blend mode and brightness. useAlpha: the
// texels' alpha counts (a picture with alpha, drawn transparent); texelsOpaque: every texel's
// alpha is 255 anyway, which allows a plain copy.
PixelRule CurrentPixelRule(bool useAlpha, bool texelsOpaque);
// 1 when stretched draws sample bilinearly.
int GetGraphSamplingMode();

// B, G, R, A bytes of a pixel as one little-endian word.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Sets count pixels to the same value, a word at a time.
void FillPixels(uint8_t* dst, size_t count, uint32_t pixel);

// True when a draw under the rule sets each pixel to the texel's colour whatever was there.
bool ReplacesPixels(const PixelRule& rule);

// Draws count texels (B, G, R, A) over count back-buffer pixels by the one pixel rule:
// a = 255 unless rule.useAlpha, else the texel's alpha; rgb = texel rgb x bright / 255;
// a = a x n / 255; d += (rgb - d) x a / 255, the quotient truncated toward zero. The back
// buffer's own alpha byte moves toward 255 by the same a, so it stays opaque.
void BlendSpan(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule);

// The blend loop of BlendSpan, built once for each instruction set; every one gives the same
// bytes, and BlendSpan runs the first one this processor has.
using BlendRun = void (*)(uint8_t* dst, const uint8_t* texels, int count, const PixelRule& rule);
struct BlendVariant {
    const char* name;
    BlendRun blend;
};
// The fastest first; the baseline is always there.
const std::vector<BlendVariant>& BlendVariants();
void BlendSpanWith(const BlendVariant& variant, uint8_t* dst, const uint8_t* texels, int count,
                   const PixelRule& rule);
