/*
 * Test checks that abort on stale frames. The switch is read from the environment during static
 * initialisation and can be flipped later with CheckSkippedFrames. Each check compares pixels: a
 * redraw against the back buffer, a kept scene or picture against one made again, or a cover drawn
 * over the scene against the cover over a cleared frame. Any difference goes to EndOnFrameFault,
 * which prints the frame number and both modes, then aborts.
 */
#include "scene/FrameCheck.h"

#include <cstdlib>
#include <cstring>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSay.h"
#include "kit/KitSoftImage.h"

namespace {

bool ReadCheckSetting() {
    const char* value = std::getenv("TOLV_CHECK_REDRAW");
    // Only the exact text "1" turns the check on; "0", "true" or an empty value leave it off.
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
    // Only a true result, with the differing area filled in, is a fault; false means skipping the
    // frame was right.
    if (!RedrawChangesBackBuffer(compose, &differing)) return;
    EndOnFrameFault("stale ", "composing it changes " + std::to_string(differing.width) + " x " +
                                  std::to_string(differing.height) + " pixels at " +
                                  std::to_string(differing.x) + ", " + std::to_string(differing.y) +
                                  ", but nothing marked it changed");
}

void CheckKeptScene(const BackBufferPatch& kept, const char* what) {
    int width = 0, height = 0;
    const uint8_t* pixels = GetBackBufferPixels(&width, &height);
    // The kept patch must span the whole back buffer from 0, 0. A partial patch counts as
    // different even where its pixels agree.
    const bool same = kept.x == 0 && kept.y == 0 && kept.width == width && kept.height == height &&
                      std::memcmp(pixels, kept.pixels.data(), kept.pixels.size()) == 0;
    if (same) return;
    EndOnFrameFault("stale ", std::string("the scene kept under the screen differs from ") + what);
}

void CheckKeptPicture(int kept, int composed, const char* what) {
    int width = 0, height = 0, composedWidth = 0, composedHeight = 0;
    const SoftImageFormat format = GetSoftImageFormat(kept);
    // Mask8 images hold one byte per pixel, the others four: two 640 x 480 ARGB pictures compare
    // 1,228,800 bytes.
    const size_t pixelBytes = format == SoftImageFormat::Mask8 ? 1 : 4;
    // The size and format tests run before memcmp, so it never reads past a smaller or differently
    // laid out picture.
    const bool same = GetSoftImageDimensions(kept, &width, &height) == 0 &&
                      GetSoftImageDimensions(composed, &composedWidth, &composedHeight) == 0 &&
                      width == composedWidth && height == composedHeight &&
                      format == GetSoftImageFormat(composed) &&
                      std::memcmp(ReadSoftImagePixels(kept), ReadSoftImagePixels(composed),
                                  pixelBytes * static_cast<size_t>(width) * static_cast<size_t>(height)) == 0;
    // Both -1 means neither picture exists, which counts as the same.
    if (same || (kept == -1 && composed == -1)) return;
    EndOnFrameFault("stale picture at ",
                    std::string(what) +
                        " kept from an earlier opening differs from the picture composed again");
}

void CheckCoverHidesScene(int cover) {
    int width = 0, height = 0;
    GetBackBufferPixels(&width, &height);
    BackBufferPatch scene, overScene, overCleared;
    // The whole scene is kept first, so the two test draws can be undone afterwards.
    KeepBackBufferPatch(0, 0, width, height, &scene);
    const ScreenPoint o = gScreenOrigin;
    SetBlendMode(1, 255);
    DrawGraphAt(o.x, o.y, cover, 1);
    KeepBackBufferPatch(o.x, o.y, gScreenSize.width, gScreenSize.height, &overScene);
    // Drawing onto a cleared target gives the reference: what the cover alone produces.
    ClearDrawTarget();
    DrawGraphAt(o.x, o.y, cover, 1);
    KeepBackBufferPatch(o.x, o.y, gScreenSize.width, gScreenSize.height, &overCleared);
    BeginBackBufferPatch(scene);
    EndBackBufferPatch();
    // Equal pixels mean nothing of the scene shows through the cover's area.
    if (overScene.pixels == overCleared.pixels) return;
    EndOnFrameFault("", "the screen's cover does not hide the scene that was left undrawn under it");
}

void EndOnFrameFault(const std::string& lead, const std::string& fault) {
    // Gives, for example, "stale frame 120 (game mode 1, overlay mode 0): " followed by the fault.
    SayLine(lead + "frame " + std::to_string(gFrameCount) + " (game mode " + std::to_string(gGameMode) +
            ", overlay mode " + std::to_string(gOverlayMode) + "): " + fault);
    std::abort();
}
