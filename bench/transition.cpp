// One 1280 x 720 frame of a running transition (the step and the draw of the old scene over
// the new one): a cross-fade and a soft-edged rule-mask fade, beside a copy of one frame's
// bytes in the same run; each transition also reports its time as a multiple of that copy
// ("x_memcpy"). Run: build with -DTOLV_BENCH=ON in Release, then build/bench_transition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "HeadlessGame.h"
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "scene/GraphCache.h"
#include "scene/GraphTransition.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * 4;

using Clock = std::chrono::steady_clock;

// The fastest of many copies of one frame's bytes, in microseconds.
double MemcpyMicroseconds() {
    static const double micros = [] {
        std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
        double best = 1e9;
        for (int i = 0; i < 200; ++i) {
            const auto start = Clock::now();
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        return best;
    }();
    return micros;
}

// A scene with variety in every channel, composed into the back buffer.
void DrawScene(int shift) {
    const int soft = CreateSoftImageXRGB8(kWidth, kHeight);
    uint8_t* p = GetSoftImagePixels(soft);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* px = p + (static_cast<size_t>(y) * kWidth + x) * 4;
            px[0] = static_cast<uint8_t>(x * 7 + y + shift);
            px[1] = static_cast<uint8_t>((x ^ y) + shift);
            px[2] = static_cast<uint8_t>(y * 3);
        }
    }
    const int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    SetBlendMode(0, 255);
    DrawGraphAt(0, 0, graph, 0);
    DeleteGraphHandle(graph);
}

// The headless kit with a 1280 x 720 game, an old scene captured by `transition` and a new
// scene in the back buffer; a rule picture of diagonal bands for the rule-mask fades.
struct RunningTransition {
    explicit RunningTransition(int transition) {
        StartHeadlessGame(kWidth, kHeight);
        gRuleMaskSoft = CreateSoftImageMask8(kWidth, kHeight);
        uint8_t* bytes = GetSoftImagePixels(gRuleMaskSoft);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bytes[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>((x + y) / 4);
        gRuleMaskGraph = MakeMaskGraphFromSoftImage(gRuleMaskSoft);
        DrawScene(0);
        StartTransition(transition);
        DrawScene(90);
    }
    ~RunningTransition() {
        CancelTransition();
        LoadRuleMask("");
        ShutdownKit();
    }
};

// Steps and draws the transition, held half-way, frame after frame.
void RunFrames(benchmark::State& state, int transition) {
    RunningTransition running(transition);
    const auto start = Clock::now();
    for (auto _ : state) {
        gTransition[1] = 128;
        DrawTransition();
        benchmark::ClobberMemory();
    }
    const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    state.counters["x_memcpy"] = micros / static_cast<double>(state.iterations()) / MemcpyMicroseconds();
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void CrossFadeFrame(benchmark::State& state) {
    RunFrames(state, 2);
}
BENCHMARK(CrossFadeFrame)->Unit(benchmark::kMicrosecond);

void RuleMaskFrame(benchmark::State& state) {
    RunFrames(state, 6);
}
BENCHMARK(RuleMaskFrame)->Unit(benchmark::kMicrosecond);

// The floor: copying one frame's bytes.
void MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
