// The draw state as the one pixel rule uses it, kept apart so that the blend kernels can be
// built for other instruction sets without the rest of the kit's headers.
#pragma once

#include <cstdint>

// Bright per byte (B, G, R) and the opacity n, 255 while blending is off.
struct PixelRule {
    bool useAlpha = false;
    bool texelsOpaque = false;
    uint8_t bright[3] = {255, 255, 255};
    uint8_t opacity = 255;
};
