// Every build of the blend loop gives the same bytes as the pixel rule worked out one pixel at
// a time, on random spans whose alpha comes in runs as pictures have it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kit/KitDrawInternal.h"

namespace {

// The rule as written: d += (s - d) x a / 255, truncated toward zero.
uint8_t RuleByte(int d, int s, int a) {
    return static_cast<uint8_t>(d + (s - d) * a / 255);
}

void BlendByRule(std::vector<uint8_t>& dst, const std::vector<uint8_t>& texels, const PixelRule& rule) {
    for (size_t p = 0; p < dst.size(); p += 4) {
        const int alpha = rule.useAlpha ? texels[p + 3] : 255;
        const int a = alpha * rule.opacity / 255;
        for (int c = 0; c < 3; ++c)
            dst[p + c] = RuleByte(dst[p + c], texels[p + c] * rule.bright[c] / 255, a);
        dst[p + 3] = RuleByte(dst[p + 3], 255, a);
    }
}

// Alpha in runs of 0, 255, one value held (a translucent window's body) and anything, of
// random lengths from 1 to 40 pixels.
std::vector<uint8_t> RandomTexels(std::mt19937& random, int count) {
    std::vector<uint8_t> texels(static_cast<size_t>(count) * 4);
    for (uint8_t& byte : texels)
        byte = static_cast<uint8_t>(random());
    for (int i = 0; i < count;) {
        const int run = 1 + static_cast<int>(random() % 40);
        const int kind = static_cast<int>(random() % 4);
        const uint8_t held = static_cast<uint8_t>(random());
        for (int k = i; k < std::min(count, i + run); ++k) {
            uint8_t& alpha = texels[static_cast<size_t>(k) * 4 + 3];
            if (kind < 2) alpha = kind == 0 ? 0 : 255;
            if (kind == 2) alpha = held;
        }
        i += run;
    }
    return texels;
}

// Full or random opacity and white or random brightness, each alone or together, since
// each combination has its own loop.
PixelRule RandomRule(std::mt19937& random) {
    PixelRule rule;
    rule.useAlpha = random() % 4 != 0;
    const bool fullOpacity = random() % 2 == 0, white = random() % 2 == 0;
    rule.opacity = fullOpacity ? 255 : static_cast<uint8_t>(random());
    for (uint8_t& b : rule.bright)
        b = white ? 255 : static_cast<uint8_t>(random());
    return rule;
}

TEST(DrawVariants, EveryVariantFollowsTheRuleBitForBit) {
    const std::vector<BlendVariant>& variants = BlendVariants();
    ASSERT_FALSE(variants.empty());
    EXPECT_STREQ(variants.back().name, "baseline");
    std::mt19937 random(1234);
    for (int round = 0; round < 800; ++round) {
        const int count = 1 + static_cast<int>(random() % 700);
        const std::vector<uint8_t> texels = RandomTexels(random, count);
        std::vector<uint8_t> frame(texels.size());
        for (uint8_t& byte : frame)
            byte = static_cast<uint8_t>(random());
        const PixelRule rule = RandomRule(random);
        std::vector<uint8_t> expected = frame;
        BlendByRule(expected, texels, rule);
        for (const BlendVariant& variant : variants) {
            std::vector<uint8_t> out = frame;
            BlendSpanWith(variant, out.data(), texels.data(), count, rule);
            ASSERT_EQ(out, expected) << variant.name << ", round " << round << ", " << count << " pixels";
        }
    }
}

// A cross-fade's rule (opaque texels at one opacity, colours as they are) has a loop of its
// own that divides by a multiply: every texel byte against every frame byte, at every opacity.
TEST(DrawVariants, EveryOpacityOfAnOpaqueDrawFollowsTheRuleForEveryPairOfBytes) {
    // Three pairs a pixel; the frame's alpha byte runs through every value too.
    constexpr int kPairs = 256 * 256;
    const int count = (kPairs + 2) / 3;
    std::vector<uint8_t> texels(static_cast<size_t>(count) * 4), frame(texels.size());
    for (int pair = 0; pair < kPairs; ++pair) {
        const size_t at = static_cast<size_t>(pair / 3) * 4 + static_cast<size_t>(pair % 3);
        texels[at] = static_cast<uint8_t>(pair);
        frame[at] = static_cast<uint8_t>(pair >> 8);
    }
    for (int p = 0; p < count; ++p) {
        texels[static_cast<size_t>(p) * 4 + 3] = static_cast<uint8_t>(p * 7);
        frame[static_cast<size_t>(p) * 4 + 3] = static_cast<uint8_t>(p);
    }
    for (int opacity = 0; opacity < 255; ++opacity) {
        PixelRule rule;
        rule.opacity = static_cast<uint8_t>(opacity);
        std::vector<uint8_t> expected = frame;
        BlendByRule(expected, texels, rule);
        for (const BlendVariant& variant : BlendVariants()) {
            std::vector<uint8_t> out = frame;
            BlendSpanWith(variant, out.data(), texels.data(), count, rule);
            ASSERT_EQ(out, expected) << variant.name << ", opacity " << opacity;
        }
    }
}

} // namespace
