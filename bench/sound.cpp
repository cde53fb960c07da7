// The sound's hot paths beside their baselines, in one run: mixing 16 playing voices against a
// plain sum of 16 float buffers (nanoseconds per output frame), and decoding the streamed
// music format against a memcpy of the same output (MB/s of code bytes). "x_baseline" is the
// time of each against its baseline. Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_sound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "kit/KitSoundMixer.h"
#include "scene/SoundStreamFormat.h"

namespace {

constexpr int kVoices = 16;
constexpr int kFrames = 1024;
constexpr int kTrackRate = 44100;

double gPlainSumNs = 0.0;
double gMemcpyNs = 0.0;

// Runs the loop body, timing it by hand so that a later benchmark can compare with it.
template <typename F> double TimedLoop(benchmark::State& state, F body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / double(state.iterations());
}

void PlainSumOf16Buffers(benchmark::State& state) {
    std::vector<std::vector<float>> buffers(kVoices, std::vector<float>(2 * kFrames, 0.25f));
    std::vector<float> out(2 * kFrames);
    gPlainSumNs = TimedLoop(state, [&] {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const std::vector<float>& buffer : buffers)
            for (size_t k = 0; k < out.size(); ++k)
                out[k] += buffer[k] * 0.5f;
        benchmark::DoNotOptimize(out.data());
    });
    state.counters["ns/frame"] = gPlainSumNs / kFrames;
}

void Mix16Voices(benchmark::State& state) {
    SoundMixer& mixer = GetSoundMixer();
    std::vector<int> handles;
    for (int v = 0; v < kVoices; ++v) {
        MixerSound sound;
        sound.pcm.assign(2 * 48000, static_cast<int16_t>(1000 + v));
        sound.frames = 48000;
        sound.playing = true;
        sound.looping = true;
        sound.gain.gain = sound.gain.target = 0.5f;
        handles.push_back(mixer.sounds.Add(std::move(sound)));
    }
    std::vector<float> out(2 * kFrames);
    const double ns = TimedLoop(state, [&] {
        MixSoundFramesLocked(mixer, out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    });
    for (int handle : handles)
        mixer.sounds.Remove(handle);
    state.counters["ns/frame"] = ns / kFrames;
    if (gPlainSumNs > 0) state.counters["x_baseline"] = ns / gPlainSumNs;
}

std::vector<uint8_t> OneSecondOfCodes() {
    std::vector<uint8_t> codes(2 * kTrackRate);
    uint32_t seed = 12345;
    for (uint8_t& code : codes) {
        seed = seed * 1103515245 + 12345;
        code = static_cast<uint8_t>(seed >> 24);
    }
    return codes;
}

void MemcpyOfOneSecond(benchmark::State& state) {
    const std::vector<uint8_t> codes = OneSecondOfCodes();
    std::vector<int16_t> pcm(codes.size());
    std::vector<uint8_t> source(pcm.size() * 2, 7);
    gMemcpyNs = TimedLoop(state, [&] {
        std::memcpy(pcm.data(), source.data(), source.size());
        benchmark::DoNotOptimize(pcm.data());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
}

void DecodeOneSecondOfWady(benchmark::State& state) {
    const std::vector<uint8_t> codes = OneSecondOfCodes();
    std::vector<int16_t> pcm(codes.size());
    int16_t predictors[2] = {};
    const double ns = TimedLoop(state, [&] {
        DecodeWadyBlock(codes.data(), pcm.data(), kTrackRate, 2, predictors, 2, false);
        benchmark::DoNotOptimize(pcm.data());
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
    if (gMemcpyNs > 0) state.counters["x_baseline"] = ns / gMemcpyNs;
}

BENCHMARK(PlainSumOf16Buffers);
BENCHMARK(Mix16Voices);
BENCHMARK(MemcpyOfOneSecond);
BENCHMARK(DecodeOneSecondOfWady);

} // namespace
