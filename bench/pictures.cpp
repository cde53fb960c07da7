// Loading a 1280 x 720 picture by name from the packed store and from the PNG store, and
// decoding it from memory, beside zlib's inflate of the same pixels; megapixels per second
// in "Mpix/s". Run: build with -DTOLV_BENCH=ON in Release, then build/bench_pictures.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <vector>

#include "core/FileArchives.h"
#include "core/FilePictures.h"
#include "core/PackedImage.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitPngWrite.h"
#include "kit/KitSoftImage.h"
#include "kit/format/KitArchiveWriter.h"

namespace {

// 1280 x 720 gives 921,600 pixels per picture; kPixels is a double so that multiplying it by an
// iteration count in ReportMegapixels cannot overflow an int.
constexpr int kWidth = 1280, kHeight = 720;
constexpr double kPixels = double(kWidth) * kHeight;

// A background as games have them: a sky gradient, flat walls, a dithered floor and a
// transparent-edged figure, so that every stage of the packer has work.
std::vector<uint8_t> MakeBackground() {
    // Four bytes per pixel, filled as p[0] to p[3], for 3,686,400 bytes in all; the PNG encoder
    // reads them as PngSource::Bgrx.
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    // The fixed seed makes every run build the same bytes, so the packed, PNG and deflated sizes
    // stay the same between runs.
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &bgra[(size_t(y) * kWidth + x) * 4];
            // Rows 0 to 299 change slowly in both directions: at y = 150 and x = 640 the pixel is
            // 205, 185, 137.
            if (y < 300) {
                p[0] = static_cast<uint8_t>(255 - y / 3);
                p[1] = static_cast<uint8_t>(160 + y / 6);
                p[2] = static_cast<uint8_t>(90 + y / 4 + x / 64);
            } else if (y < 560) {
                // Windows cover the odd 160-pixel columns (160 to 319, 480 to 639, and so on) on
                // rows 361 to 479; the rest of rows 300 to 559 is one flat colour.
                bool window = (x / 160) % 2 == 1 && y > 360 && y < 480;
                p[0] = window ? 230 : 96;
                p[1] = window ? 220 : 110;
                p[2] = window ? 180 : 128;
            } else {
                // Rows 560 to 719 take noise from the low four bits of the generator (0 to 15),
                // and p[2] repeats every 24 steps along each diagonal.
                uint8_t grain = static_cast<uint8_t>(random() & 15);
                p[0] = static_cast<uint8_t>(40 + grain);
                p[1] = static_cast<uint8_t>(60 + grain);
                p[2] = static_cast<uint8_t>(80 + (x + y) % 24);
            }
            // Every pixel has alpha 255.
            p[3] = 255;
        }
    }
    return bgra;
}

// Members are initialized in declaration order, so pixels is built before packed encodes it; png
// and deflated are filled in the constructor body.
struct Stores {
    std::vector<uint8_t> pixels = MakeBackground();
    std::vector<uint8_t> packed =
        EncodePackedImage(pixels.data(), kWidth, kHeight, kPackedImageRunLength | kPackedImageDelta);
    std::vector<uint8_t> png;
    std::vector<uint8_t> deflated;
    std::string folder;

    Stores() {
        EncodePng(pixels.data(), kWidth, kHeight, PngSource::Bgrx, png);
        // compressBound gives the largest size compress2 can need; compress2 writes the real size
        // back into size, and the vector is then cut to it.
        uLongf size = compressBound(pixels.size());
        deflated.resize(size);
        compress2(deflated.data(), &size, pixels.data(), pixels.size(), Z_DEFAULT_COMPRESSION);
        deflated.resize(size);

        // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so folder becomes the
        // created path; the run aborts if the folder cannot be made, since every archive is
        // written there.
        folder = (std::filesystem::temp_directory_path() / "tolv-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) abort();
        SetDataFolder(folder);
        std::string problem;
        // A scripts archive with no entries is written beside the pictures archive, which holds
        // PACKED_BG.
        WriteArchiveFile(folder + "/qv_scr.qvx", ArchiveFamily::kScripts, {}, &problem);
        WriteArchiveFile(folder + "/qv_gra.qvx", ArchiveFamily::kPictures, {{"PACKED_BG", packed}}, &problem);
        KitArchiveWriteOptions stored;
        stored.pack = false; // PNG files are compressed already, as kitpack --store keeps them
        std::vector<uint8_t> archive;
        // The kit archive holds one entry, PNG_BG.png, stored without packing.
        BuildKitArchive({{"PNG_BG.png", png}}, ReadKitArchiveKeySettings(), stored, &archive, &problem);
        WriteFileAtomically(folder + "/qv_pg.qvx", archive.data(), archive.size());
        // The extension and the data folder are both set before OpenArchives, which runs last.
        SetArchiveFileExtension("QVX");
        OpenArchives();
    }
    // The archive layer is stopped before the folder holding its files is deleted.
    ~Stores() {
        StopArchiveLayer();
        std::filesystem::remove_all(folder);
    }
};

// The function-local static is built on the first call only, so every benchmark shares one set of
// stores, and it is destroyed at process exit.
Stores& TheStores() {
    static Stores stores;
    return stores;
}

void ReportMegapixels(benchmark::State& state) {
    state.counters["Mpix/s"] =
        benchmark::Counter(kPixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    // Bytes are counted at four per decoded pixel, 3,686,400 per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels) * 4);
}

void LoadByName(benchmark::State& state, const char* name) {
    // Called for its side effect, so the archives are written and opened before timing starts.
    TheStores();
    for (auto _ : state) {
        int soft = LoadImageFromArchives(name);
        if (soft < 0) state.SkipWithError((std::string("the picture ") + name + " did not load").c_str());
        // Each loaded image is released in the same iteration, so images do not pile up across
        // iterations.
        DeleteSoftImageHandle(soft);
    }
    ReportMegapixels(state);
}

void BM_PackedStoreLoad(benchmark::State& state) {
    LoadByName(state, "packed_bg");
}
void BM_PngStoreLoad(benchmark::State& state) {
    LoadByName(state, "png_bg");
}

void BM_PackedDecode(benchmark::State& state) {
    const Stores& stores = TheStores();
    // The label gives the packed size in whole KiB (integer division).
    state.SetLabel(std::to_string(stores.packed.size() / 1024) + " KB packed");
    for (auto _ : state) {
        // The output and error are made anew each iteration, so their setup is timed along with
        // the decode.
        PackedImagePixels image;
        std::string error;
        benchmark::DoNotOptimize(
            DecodePackedImageBytes(stores.packed.data(), stores.packed.size(), &image, &error));
    }
    ReportMegapixels(state);
}

void BM_PngDecode(benchmark::State& state) {
    const Stores& stores = TheStores();
    state.SetLabel(std::to_string(stores.png.size() / 1024) + " KB PNG");
    for (auto _ : state) {
        DecodedPicture picture;
        std::string error;
        benchmark::DoNotOptimize(DecodePictureBytes(stores.png.data(), stores.png.size(), &picture, &error));
    }
    ReportMegapixels(state);
}

void BM_ZlibInflate(benchmark::State& state) {
    const Stores& stores = TheStores();
    state.SetLabel(std::to_string(stores.deflated.size() / 1024) + " KB deflated");
    // The output buffer is allocated once, outside the timed loop.
    std::vector<uint8_t> out(stores.pixels.size());
    for (auto _ : state) {
        // uncompress overwrites size with the bytes it wrote, so it is reset to the buffer's
        // capacity before each call.
        uLongf size = out.size();
        benchmark::DoNotOptimize(
            uncompress(out.data(), &size, stores.deflated.data(), stores.deflated.size()));
    }
    ReportMegapixels(state);
}

BENCHMARK(BM_PackedStoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngStoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace
