// Playing a 1280 x 720 movie: the YUV to BGRA conversion alone, and decoding plus converting
// every picture of a generated Ogg Theora and MPEG-1 clip, beside a plain copy of the frame's
// bytes; megapixels per second in "Mpix/s". Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_movies.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "kit/KitMovieDecoder.h"
#include "kit/KitMovieWrite.h"

namespace {

// These match the clip written by BenchClip and the buffers the conversion fills.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrames = 30;
// kPixels is kept as a double, 921,600, so the megapixel counters are computed in floating point.
constexpr double kPixels = double(kWidth) * kHeight;

// A sky that darkens over the clip with a bright band moving across it.
MovieClip BenchClip() {
    MovieClip clip;
    clip.width = kWidth;
    clip.height = kHeight;
    clip.framesPerSecond = 30;
    clip.frameCount = kFrames;
    clip.paint = [](int frame, uint8_t* bgra) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = bgra + (size_t(y) * kWidth + size_t(x)) * 4;
                // The band is the 40-pixel column x / 40 == frame, so it moves 40 pixels each
                // frame. Over the 30 frames it reaches x 1160 to 1199.
                const bool band = x / 40 == frame;
                // Blue falls with y from 200 down to 200 - 719 / 4 = 21. Green rises 3 per frame
                // from 120 to 207, and red runs with x from 0 up to 213.
                p[0] = band ? 250 : static_cast<uint8_t>(200 - y / 4);
                p[1] = band ? 250 : static_cast<uint8_t>(120 + frame * 3);
                p[2] = band ? 250 : static_cast<uint8_t>(x / 6);
                p[3] = 255;
            }
        }
    };
    return clip;
}

const std::vector<uint8_t>& Encoded(bool mpeg) {
    // The static is set up on the first call only, so both clips are encoded once and shared by
    // every later call. Encoding errors are not read here.
    static const std::array<std::vector<uint8_t>, 2> movies = [] {
        std::array<std::vector<uint8_t>, 2> encoded;
        std::string error;
        EncodeTheoraMovie(BenchClip(), &encoded[0], &error);
        EncodeMpegMovie(BenchClip(), &encoded[1], &error);
        return encoded;
    }();
    // Index 0 holds the Theora clip and index 1 the MPEG clip.
    return movies[mpeg ? 1 : 0];
}

void ReportMegapixels(benchmark::State& state, double pixelsPerIteration) {
    // kIsRate divides by the elapsed time. For example, 921,600 pixels per iteration over 1,000
    // iterations in one second reports 921.6.
    state.counters["Mpix/s"] = benchmark::Counter(pixelsPerIteration * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(kPixels) * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    ReportMegapixels(state, kPixels);
}

void BM_YuvToBgra(benchmark::State& state) {
    // The chroma planes are a quarter of the luma size (half width, half height) with strides of
    // 640. Their values are constant, so every pixel converts the same colour.
    std::vector<uint8_t> luma(size_t(kPixels), 120), blue(size_t(kPixels) / 4, 100),
        red(size_t(kPixels) / 4, 160);
    MoviePicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.planes[0] = luma.data();
    picture.planes[1] = blue.data();
    picture.planes[2] = red.data();
    picture.strides[0] = kWidth;
    picture.strides[1] = picture.strides[2] = kWidth / 2;
    std::vector<uint8_t> bgra(size_t(kPixels) * 4);
    for (auto _ : state) {
        ConvertYuvToBgra(picture, bgra.data());
        benchmark::DoNotOptimize(bgra.data());
    }
    ReportMegapixels(state, kPixels);
}

void DecodeAll(benchmark::State& state, bool mpeg) {
    // Encoded is called before the loop, so encoding on first use falls outside the timed part.
    const std::vector<uint8_t>& bytes = Encoded(mpeg);
    std::vector<uint8_t> bgra(size_t(kPixels) * 4);
    for (auto _ : state) {
        std::string error;
        // The decoder is opened inside the loop, so opening the stream is timed with the decoding.
        auto decoder = OpenMovieDecoder(MovieInput::FromMemory(bytes.data(), bytes.size()), &error);
        if (!decoder) {
            state.SkipWithError(((mpeg ? "the MPEG clip: " : "the Theora clip: ") + error).c_str());
            // SkipWithError does not stop the loop by itself; returning at once ends the benchmark
            // before another iteration runs.
            return;
        }
        MoviePicture picture;
        // Every picture is converted into the same buffer, so the cost of conversion is timed but
        // no frame is kept.
        while (decoder->NextPicture(picture))
            ConvertYuvToBgra(picture, bgra.data());
    }
    // The rate assumes all kFrames pictures were decoded in each iteration.
    ReportMegapixels(state, kPixels * kFrames);
}

void BM_TheoraPlayback(benchmark::State& state) {
    DecodeAll(state, false);
}
void BM_MpegPlayback(benchmark::State& state) {
    DecodeAll(state, true);
}

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YuvToBgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheoraPlayback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MpegPlayback)->Unit(benchmark::kMillisecond);

} // namespace
