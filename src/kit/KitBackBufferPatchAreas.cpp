// Parts of a kept patch put back, for a frame that changed the buffer only inside them.
#include <algorithm>
#include <cstring>

#include "kit/KitBackBuffer.h"
#include "kit/KitDraw.h"

// Puts back only each area's overlap with the patch, row by row, clipped to the buffer too.
void PutBackBufferPatchAreas(const BackBufferPatch& patch, const std::vector<PixelArea>& areas) {
    // Taken before the size check, so the buffer counts as drawn even when nothing is copied.
    BackBuffer& buffer = GetBackBufferToDraw();
    if (patch.pixels.size() != static_cast<size_t>(patch.width) * static_cast<size_t>(patch.height) * 4)
        return;
    const int patchRight = std::min(patch.x + patch.width, buffer.width);
    const int patchBottom = std::min(patch.y + patch.height, buffer.height);
    for (const PixelArea& area : areas) {
        const int left = std::max(area.x, patch.x), top = std::max(area.y, patch.y);
        // The sum is taken in 64 bits so a huge area cannot overflow; e.g. area x 10, width 50
        // over a patch at x 0, width 40 copies columns 10 to 39.
        const int right = static_cast<int>(std::min<int64_t>(int64_t{area.x} + area.width, patchRight));
        const int bottom = static_cast<int>(std::min<int64_t>(int64_t{area.y} + area.height, patchBottom));
        if (right <= left || bottom <= top) continue;
        const size_t bytes = static_cast<size_t>(right - left) * 4;
        // Buffer rows are buffer.width pixels, patch rows patch.width, offset by the patch's
        // corner.
        for (int y = top; y < bottom; ++y)
            std::memcpy(buffer.pixels.data() + (static_cast<size_t>(y) * buffer.width + left) * 4,
                        patch.pixels.data() +
                            (static_cast<size_t>(y - patch.y) * patch.width + (left - patch.x)) * 4,
                        bytes);
    }
}
