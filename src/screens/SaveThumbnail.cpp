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

// Pixels of four bytes to scale: the rectangle of `width` x `height` at (x, y) of rows `pitch`
// pixels long.
struct ScaleSource {
    const uint8_t* pixels;
    int64_t pitch;
    int x;
    int y;
    int width;
    int height;
};

// Nearest neighbour with `fraction` bits of sub-pixel step; whole pixels, alpha included.
void ScaleRect(const ScaleSource& from, int fraction, int width, int height, std::vector<uint8_t>* out) {
    int64_t stepX = (int64_t{from.width} << fraction) / width;
    int64_t stepY = (int64_t{from.height} << fraction) / height;
    for (int y = 0; y < height; ++y) {
        int64_t sy = from.y + ((y * stepY) >> fraction);
        for (int x = 0; x < width; ++x) {
            int64_t sx = from.x + ((x * stepX) >> fraction);
            std::memcpy(out->data() + (size_t(y) * width + x) * 4, from.pixels + (sy * from.pitch + sx) * 4,
                        4);
        }
    }
}

bool ScaleInto(int soft, int fraction, int width, int height, std::vector<uint8_t>* out) {
    int sourceWidth = 0;
    int sourceHeight = 0;
    const uint8_t* source = ReadSoftImagePixels(soft);
    if (!source || GetSoftImageDimensions(soft, &sourceWidth, &sourceHeight) != 0) return false;
    if (GetSoftImageFormat(soft) == SoftImageFormat::Mask8) return false;
    ScaleRect({source, sourceWidth, 0, 0, sourceWidth, sourceHeight}, fraction, width, height, out);
    return true;
}

// The game alone, without a system menu drawn over it.
bool ScaleGamePictureInto(int width, int height, std::vector<uint8_t>* out) {
    GamePicture game;
    if (!GetGamePicture(&game)) return false;
    ScaleRect({game.pixels, game.pitch, game.area.x, game.area.y, game.area.width, game.area.height}, 4,
              width, height, out);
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
    // A game whose saves hold no thumbnail: nothing to scale to.
    if (pixels.empty()) return pixels;
    std::string scenePicture = "thm1_" + gBgName;
    if (!gBgName.empty() && ImageExists(scenePicture) != 0) {
        ScalePicture(scenePicture, width, height, &pixels);
    } else if (!gThumbnailName.empty()) {
        ScalePicture(gThumbnailName, width, height, &pixels);
    } else {
        // The frame's fourth bytes are not alpha: the thumbnail is opaque.
        if (ScaleGamePictureInto(width, height, &pixels))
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
                  ReadRegularFile(SlotSavePath(slot), size_t(kSlotHeaderSize + count), {}, &bytes,
                                  &problem) == FileRead::kRead &&
                  bytes.size() == size_t(kSlotHeaderSize + count);
    if (loaded) {
        std::memcpy(pixels, bytes.data() + kSlotHeaderSize, size_t(count));
        for (int64_t i = 3; i < count; i += 4)
            pixels[i] = 255;
    } else {
        std::memset(pixels, 0, size_t(count));
    }
    DeleteGraphHandle(gPreviewGraph);
    gPreviewGraph = MakeGraphFromSoftImage(gPreviewSoft);
    MarkFrameChanged();
    return loaded ? 1 : 0;
}
