// The frame compositor at 1280 x 720: RenderFrame over a background with an overlay, plain,
// zoomed and under the right-click popup, and a whole main-loop iteration over a page where
// nothing changes, beside a plain copy of one frame's bytes. Run: build with -DTOLV_BENCH=ON in Release, then
// build-bench/bench_compose (times in microseconds per frame, then each as a multiple of the
// copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "HeadlessGame.h"
#include "RatioReport.h"
#include "app/Main.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "scene/FrameChange.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/Makescr.h"
#include "screens/System.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kBgZoomMode = BgZoom, kBgZoomScale = BgZoom + 1, kBgZoomCentreX = BgZoom + 3,
              kBgZoomCentreY = BgZoom + 4, kBgZoomWidth = BgZoom + 5, kBgZoomHeight = BgZoom + 6;

// A background with variety in every channel; or an overlay of soft-edged translucent bands
// with clear gaps between them, as a weather or lighting overlay has.
int MakePicture(bool overlay) {
    const int soft = overlay ? CreateSoftImageARGB8(kWidth, kHeight) : CreateSoftImageXRGB8(kWidth, kHeight);
    uint8_t* p = GetSoftImagePixels(soft);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* px = p + (static_cast<size_t>(y) * kWidth + x) * 4;
            px[0] = static_cast<uint8_t>(x * 7 + y);
            px[1] = static_cast<uint8_t>(x ^ y);
            px[2] = static_cast<uint8_t>(y * 3);
            const int band = (x + y) % 96;
            px[3] = static_cast<uint8_t>(!overlay ? 255 : band < 32 ? 0 : band < 40 ? (band - 32) * 12 : 100);
        }
    }
    const int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}

// The kit on the headless backend with a 1280 x 720 game, a background and an overlay above it.
struct ComposedScene {
    ComposedScene() {
        StartHeadlessGame(kWidth, kHeight);
        gGameMode = kAdventureMode;
        gBgGraph = MakePicture(false);
        gOverlayGraph = MakePicture(true);
        gVarS[OverlayLayer] = 0;
        SetGraphSamplingMode(1);
    }
    ~ComposedScene() {
        DeleteGraphHandle(gBgGraph);
        DeleteGraphHandle(gOverlayGraph);
        DeleteGraphHandle(gBgZoomGraph);
        gBgGraph = gOverlayGraph = gBgZoomGraph = -1;
        gVarS[kBgZoomMode] = 0;
        ShutdownKit();
    }
};

void ComposeBackgroundAndOverlay(benchmark::State& state) {
    ComposedScene scene;
    for (auto _ : state) {
        MarkFrameChanged();
        RenderFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ComposeBackgroundAndOverlay)->Unit(benchmark::kMicrosecond);

// Zoom mode at 1.5 about the picture's centre: the baked background stretched bilinearly.
void ComposeZoomedBackgroundAndOverlay(benchmark::State& state) {
    ComposedScene scene;
    gBgZoomGraph = MakePicture(false);
    gVarS[kBgZoomMode] = 2;
    gVarS[kBgZoomScale] = 1500 << 8;
    gVarS[kBgZoomCentreX] = (kWidth / 2) << 8;
    gVarS[kBgZoomCentreY] = (kHeight / 2) << 8;
    gVarS[kBgZoomWidth] = kWidth;
    gVarS[kBgZoomHeight] = kHeight;
    for (auto _ : state) {
        MarkFrameChanged();
        RenderFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ComposeZoomedBackgroundAndOverlay)->Unit(benchmark::kMicrosecond);

// The right-click popup held open over the scene: the menu drawn over the frame, and what it
// covers kept for a save chosen from it, in every frame.
void ComposeUnderThePopup(benchmark::State& state) {
    ComposedScene scene;
    gVarS[PlayState] = kPlaying;
    gMousePos[0] = gMousePos[1] = 100;
    HandleSystemMenuPress(kMouseRight);
    if (gSystemMenuType != kRightClickPopup) state.SkipWithError("the popup did not open");
    for (auto _ : state) {
        MarkFrameChanged();
        RenderFrame();
        benchmark::ClobberMemory();
    }
    CloseSystemMenu();
    gVarS[PlayState] = kOutsideGame;
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ComposeUnderThePopup)->Unit(benchmark::kMicrosecond);

// A page that waits for its click and nothing moving: input, logic, the compositor's look at
// what changed, and the present that only keeps the pace (the headless clock's, so no sleep).
void IdlePageIteration(benchmark::State& state) {
    ComposedScene scene;
    gScriptWaitState = 1;
    RunMainLoopIteration();
    for (auto _ : state) {
        RunMainLoopIteration();
        benchmark::ClobberMemory();
    }
    gScriptWaitState = 0;
}
BENCHMARK(IdlePageIteration)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv);
}
