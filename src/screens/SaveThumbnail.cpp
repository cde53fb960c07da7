#include <cstring>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/ScreenRequests.h"
#include "kit/KitDraw.h"
#include "kit/KitFiles.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphBackground.h"
#include "scene/Makescr.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

int gPreviewSoft = -1;
int gPreviewGraph = -1;

namespace {

// Nearest neighbour with `fraction` bits of sub-pixel step; whole pixels, alpha included.
bool ScaleInto(int soft, int fraction, int width, int height, std::vector<uint8_t>* out) {
    int sourceWidth = 0;
    int sourceHeight = 0;
    const uint8_t* source = ReadSoftImagePixels(soft);
    if (!source || GetSoftImageDimensions(soft, &sourceWidth, &sourceHeight) != 0) return false;
    if (GetSoftImageFormat(soft) == SoftImageFormat::Mask8) return false;
    int64_t stepX = (int64_t{sourceWidth} << fraction) / width;
    int64_t stepY = (int64_t{sourceHeight} << fraction) / height;
    for (int y = 0; y < height; ++y) {
        int64_t sy = (y * stepY) >> fraction;
        for (int x = 0; x < width; ++x) {
            int64_t sx = (x * stepX) >> fraction;
            std::memcpy(out->data() + (size_t(y) * width + x) * 4, source + (sy * sourceWidth + sx) * 4, 4);
        }
    }
    return true;
}

bool ScalePicture(const std::string& name, int width, int height, std::vector<uint8_t>* out) {
    int soft = LoadImageFromArchives(name);
    if (soft == -1) return false;
    bool ok = ScaleInto(soft, 8, width, height, out);
    DeleteSoftImageHandle(soft);
    return ok;
}

} // namespace

std::vector<uint8_t> MakeSlotThumbnail(int width, int height) {
    // Black stands in when the named picture does not load, so the block keeps its size.
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    std::string scenePicture = "thm1_" + gBgName;
    if (!gBgName.empty() && ImageExists(scenePicture) != 0) {
        ScalePicture(scenePicture, width, height, &pixels);
    } else if (!gThumbnailName.empty()) {
        ScalePicture(gThumbnailName, width, height, &pixels);
    } else {
        if (gScreenCapture == -1) CaptureGameScreen();
        // The capture's fourth bytes are the frame's, not alpha: the thumbnail is opaque.
        if (gScreenCapture != -1 && ScaleInto(gScreenCapture, 4, width, height, &pixels))
            for (size_t i = 3; i < pixels.size(); i += 4)
                pixels[i] = 255;
    }
    return pixels;
}

int LoadSlotThumbnail(int slot) {
    if (slot <= 0) return 0;
    int64_t count = ThumbnailByteCount();
    uint8_t* pixels = GetSoftImagePixels(gPreviewSoft);
    int width = 0;
    int height = 0;
    GetSoftImageDimensions(gPreviewSoft, &width, &height);
    if (count <= 0 || !pixels || int64_t{width} * height * 4 != count) return 0;
    std::vector<uint8_t> bytes;
    // Quiet: the listing of the screen has said why a slot cannot be read.
    std::string problem;
    bool loaded = slot <= kSaveSlotCapacity &&
                  ReadRegularFile(SlotSavePath(slot), size_t(kSlotHeaderSize + count), {}, &bytes, &problem) ==
                      FileRead::kRead &&
                  bytes.size() == size_t(kSlotHeaderSize + count);
    if (loaded) {
        std::memcpy(pixels, bytes.data() + kSlotHeaderSize, size_t(count));
        for (int64_t i = 3; i < count; i += 4) pixels[i] = 255;
    } else {
        std::memset(pixels, 0, size_t(count));
    }
    DeleteGraphHandle(gPreviewGraph);
    gPreviewGraph = MakeGraphFromSoftImage(gPreviewSoft);
    MarkFrameChanged();
    return loaded ? 1 : 0;
}
