#include "scene/FrameCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"

namespace {

bool ReadCheckSetting() {
    const char* value = std::getenv("TOLV_CHECK_REDRAW");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

bool gCheckSkippedFrames = ReadCheckSetting();

} // namespace

bool SkippedFramesChecked() {
    return gCheckSkippedFrames;
}

void CheckSkippedFrames(bool on) {
    gCheckSkippedFrames = on;
}

void CheckSkippedFrame(void (*compose)()) {
    PixelArea differing;
    if (!RedrawChangesBackBuffer(compose, &differing)) return;
    std::fprintf(
        stderr,
        "tolv: stale frame %d (game mode %d, overlay mode %d): composing it changes %d x %d pixels at "
        "%d, %d, but nothing marked it changed\n",
        gFrameCount, gGameMode, gOverlayMode, differing.width, differing.height, differing.x, differing.y);
    std::abort();
}

void CheckKeptScene(const BackBufferPatch& kept, const char* what) {
    int width = 0, height = 0;
    const uint8_t* pixels = GetBackBufferPixels(&width, &height);
    const bool same = kept.x == 0 && kept.y == 0 && kept.width == width && kept.height == height &&
                      std::memcmp(pixels, kept.pixels.data(), kept.pixels.size()) == 0;
    if (same) return;
    std::fprintf(stderr,
                 "tolv: stale frame %d (game mode %d, overlay mode %d): the scene kept under the screen "
                 "differs from %s\n",
                 gFrameCount, gGameMode, gOverlayMode, what);
    std::abort();
}

void CheckKeptPicture(int kept, int composed, const char* what) {
    int width = 0, height = 0, composedWidth = 0, composedHeight = 0;
    const SoftImageFormat format = GetSoftImageFormat(kept);
    const size_t pixelBytes = format == SoftImageFormat::Mask8 ? 1 : 4;
    const bool same = GetSoftImageDimensions(kept, &width, &height) == 0 &&
                      GetSoftImageDimensions(composed, &composedWidth, &composedHeight) == 0 &&
                      width == composedWidth && height == composedHeight &&
                      format == GetSoftImageFormat(composed) &&
                      std::memcmp(ReadSoftImagePixels(kept), ReadSoftImagePixels(composed),
                                  pixelBytes * static_cast<size_t>(width) * static_cast<size_t>(height)) == 0;
    if (same || (kept == -1 && composed == -1)) return;
    std::fprintf(stderr,
                 "tolv: stale picture at frame %d (game mode %d, overlay mode %d): %s kept from an earlier "
                 "opening differs from the picture composed again\n",
                 gFrameCount, gGameMode, gOverlayMode, what);
    std::abort();
}

void CheckCoverHidesScene(int cover) {
    int width = 0, height = 0;
    GetBackBufferPixels(&width, &height);
    BackBufferPatch scene, overScene, overCleared;
    KeepBackBufferPatch(0, 0, width, height, &scene);
    const ScreenPoint o = gScreenOrigin;
    SetBlendMode(1, 255);
    DrawGraphAt(o.x, o.y, cover, 1);
    KeepBackBufferPatch(o.x, o.y, gScreenSize.width, gScreenSize.height, &overScene);
    ClearDrawTarget();
    DrawGraphAt(o.x, o.y, cover, 1);
    KeepBackBufferPatch(o.x, o.y, gScreenSize.width, gScreenSize.height, &overCleared);
    BeginBackBufferPatch(scene);
    EndBackBufferPatch();
    if (overScene.pixels == overCleared.pixels) return;
    std::fprintf(stderr,
                 "tolv: frame %d (game mode %d, overlay mode %d): the screen's cover does not hide the scene "
                 "that was left undrawn under it\n",
                 gFrameCount, gGameMode, gOverlayMode);
    std::abort();
}
