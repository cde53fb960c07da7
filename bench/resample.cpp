// The sound converter beside SDL2's audio stream doing the same conversion, in one run: a
// second of a 22050 Hz mono voice converted whole, and a second of 44100 Hz stereo music put
// through in the mixer's pieces of 512 frames, both to float stereo at 48 kHz. The ratio table
// at the end gives each as a multiple of SDL's time. Run: build with -DTOLV_BENCH=ON in
// Release, then build/bench_resample.
#include <SDL_audio.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RatioReport.h"
#include "kit/KitResampler.h"

namespace {

constexpr int kOutRate = 48000;
constexpr size_t kPieceFrames = 512;

struct Source {
    int channels;
    int rate;
    size_t pieceFrames; // the whole second at once when 0
};

constexpr Source kVoice{1, 22050, 0};
constexpr Source kMusic{2, 44100, kPieceFrames};

// A second of a 1 kHz tone.
std::vector<int16_t> OneSecondOf(const Source& source) {
    std::vector<int16_t> samples(size_t(source.rate) * size_t(source.channels));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i / size_t(source.channels)) / source.rate;
        samples[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * 1000 * t)));
    }
    return samples;
}

void RunSdl(benchmark::State& state, const Source& source) {
    const std::vector<int16_t> samples = OneSecondOf(source);
    const size_t frames = samples.size() / size_t(source.channels);
    const size_t piece = source.pieceFrames ? source.pieceFrames : frames;
    std::vector<float> out(2 * kOutRate + 4096);
    for (auto _ : state) {
        SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(source.channels),
                                                     source.rate, AUDIO_F32SYS, 2, kOutRate);
        for (size_t at = 0; at < frames; at += piece) {
            const size_t count = std::min(piece, frames - at);
            SDL_AudioStreamPut(stream, samples.data() + at * size_t(source.channels),
                               static_cast<int>(count * size_t(source.channels) * 2));
            SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
        }
        SDL_AudioStreamFlush(stream);
        SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
        benchmark::DoNotOptimize(out.data());
        SDL_FreeAudioStream(stream);
    }
}

void RunOwn(benchmark::State& state, const Source& source) {
    const std::vector<int16_t> samples = OneSecondOf(source);
    const size_t frames = samples.size() / size_t(source.channels);
    const size_t piece = source.pieceFrames ? source.pieceFrames : frames;
    std::vector<float> out(2 * kOutRate + 4096);
    std::string problem;
    for (auto _ : state) {
        Resampler converter;
        converter.Open(source.channels, source.rate, kOutRate, &problem);
        for (size_t at = 0; at < frames; at += piece) {
            converter.Put(samples.data() + at * size_t(source.channels), std::min(piece, frames - at),
                          &problem);
            converter.Get(out.data(), out.size() / 2);
        }
        converter.Flush(&problem);
        converter.Get(out.data(), out.size() / 2);
        benchmark::DoNotOptimize(out.data());
    }
}

void SdlVoice(benchmark::State& state) {
    RunSdl(state, kVoice);
}
void Voice(benchmark::State& state) {
    RunOwn(state, kVoice);
}
void SdlMusic(benchmark::State& state) {
    RunSdl(state, kMusic);
}
void Music(benchmark::State& state) {
    RunOwn(state, kMusic);
}

BENCHMARK(SdlVoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(Voice)->Name("Voice/vs_SdlVoice")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlMusic)->Unit(benchmark::kMicrosecond);
BENCHMARK(Music)->Name("Music/vs_SdlMusic")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv);
}
