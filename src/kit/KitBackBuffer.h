// The back buffer inside the kit: the renderer draws into it, the backends present it.
#pragma once

#include <cstdint>
#include <vector>

struct BackBuffer {
    int width = 640;
    int height = 480;
    // B, G, R, A rows of width x 4 bytes.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480 * 4, 0);
};

BackBuffer& GetBackBuffer();
