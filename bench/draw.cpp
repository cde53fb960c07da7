// Composing a 1280 x 720 frame with the software renderer, beside a plain copy of the same
// number of bytes. Run: build with -DTOLV_BENCH=ON in Release, then build/bench_draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A picture with some variety in every channel; with alpha, a transparent border, soft
// edges and an opaque middle, like a character sprite.
int MakePicture(int w, int h, bool alpha) {
    // Opaque pictures use XRGB and only the sprite uses ARGB, so each draw can be timed with its
    // own pixel format.
    int soft = alpha ? CreateSoftImageARGB8(w, h) : CreateSoftImageXRGB8(w, h);
    uint8_t* p = GetSoftImagePixels(soft);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are packed at four bytes per pixel. The offset is computed in size_t, so y * w
            // cannot overflow int.
            uint8_t* px = p + (static_cast<size_t>(y) * w + x) * 4;
            px[0] = static_cast<uint8_t>(x * 7 + y);
            px[1] = static_cast<uint8_t>(x ^ y);
            px[2] = static_cast<uint8_t>(y * 3);
            // edge is the distance to the nearest border. Alpha is 0 under 40, then rises 16 per
            // pixel up to 240 at 55, and is 255 from 56: an edge of 50 gives 160.
            int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            px[3] = static_cast<uint8_t>(edge < 40 ? 0 : edge < 56 ? (edge - 40) * 16 : 255);
        }
    }
    // Only the graph is drawn, so the soft image is deleted once the graph is made from it.
    int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}

// The three pictures are default member initialisers, so they are made before the constructor body
// sets the screen resolution.
struct Scene {
    int background = MakePicture(kWidth, kHeight, false);
    int smaller = MakePicture(1024, 576, false);
    int sprite = MakePicture(400, 600, true);
    Scene() { SetScreenResolution(kWidth, kHeight, 32, 60); }
    ~Scene() {
        DeleteGraphHandle(background);
        DeleteGraphHandle(smaller);
        DeleteGraphHandle(sprite);
    }
};

void ComposeFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // The blend mode is reset at the top of each iteration because the sprite draw at the end
        // leaves it at 1, 128.
        SetBlendMode(0, 255);
        DrawGraphAt(0, 0, scene.background, 0);
        SetGraphSamplingMode(1);
        DrawGraphStretched(0, 0, kWidth, kHeight, scene.smaller, 0);
        SetBlendMode(1, 128);
        DrawGraphAt(440, 60, scene.sprite, 1);
        benchmark::ClobberMemory();
    }
    // The blend mode is state kept across calls, so it is put back for the benchmarks that run
    // after this one.
    SetBlendMode(0, 255);
}

void OpaqueDrawAt(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        DrawGraphAt(0, 0, scene.background, 0);
        benchmark::ClobberMemory();
    }
}

void BilinearStretch(benchmark::State& state) {
    Scene scene;
    // The sampling mode is set once, outside the timed loop, and is not reset afterwards.
    SetGraphSamplingMode(1);
    for (auto _ : state) {
        DrawGraphStretched(0, 0, kWidth, kHeight, scene.smaller, 0);
        benchmark::ClobberMemory();
    }
}

void HalfTransparentSprite(benchmark::State& state) {
    Scene scene;
    SetBlendMode(1, 128);
    for (auto _ : state) {
        // The 400 x 600 sprite at 440, 60 covers x 440 to 839 and y 60 to 659, inside 1280 x 720,
        // so no clipping is timed.
        DrawGraphAt(440, 60, scene.sprite, 1);
        benchmark::ClobberMemory();
    }
    SetBlendMode(0, 255);
}

void MemcpyFrame(benchmark::State& state) {
    // 1280 * 720 * 4 = 3,686,400 bytes, the size of one frame.
    std::vector<uint8_t> from(static_cast<size_t>(kWidth) * kHeight * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(ComposeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpaqueDrawAt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BilinearStretch)->Unit(benchmark::kMicrosecond);
BENCHMARK(HalfTransparentSprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);
