// Building the glyph atlas of a 24-point message font: the whole build (every glyph rendered,
// blurred, and the cache written piece by piece), the cells alone as the cache's completion makes
// them, FreeType rendering the same glyphs bare (the baseline the cells' ratio is printed
// against), and reading the cache back. Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_glyph_atlas.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BareFreeType.h"
#include "RatioReport.h"
#include "core/Global.h"
#include "kit/KitFiles.h"
#include "kit/KitGlyph.h"
#include "kit/Sjis.h"
#include "scene/TextAtlas.h"

namespace {

constexpr int kFontSize = 24;

// The codes the atlas renders, in its order.
std::vector<int> AtlasCodes() {
    std::vector<int> codes;
    for (int code = 0x20; code <= 0x7E; ++code)
        codes.push_back(code);
    for (int code = 0xA1; code <= 0xDF; ++code)
        codes.push_back(code);
    for (int lead : {0x81, 0xE0}) {
        for (int row = lead; row <= (lead == 0x81 ? 0x9F : 0xEF); ++row) {
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                if (trail != 0x7F) codes.push_back(row << 8 | trail);
        }
    }
    return codes;
}

// A scratch data folder and settings home with the message font set up as at start-up.
struct AtlasSetting {
    std::string folder;
    AtlasSetting() {
        char pattern[] = "/tmp/tolv-bench-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        SetDataFolder(folder);
        gRegistryVendor = "BenchVendor";
        gRegistrySection = "Glyphs";
        gFontName = "IPAGothic";
        gFontSize = kFontSize;
        SetGlyphCellGeometry(kFontSize);
    }
    ~AtlasSetting() {
        CloseFontAtlas();
        std::filesystem::remove_all(folder);
    }
};

// As at start-up, the atlas is made in fresh memory.
void FreeAtlas(benchmark::State& state) {
    state.PauseTiming();
    CloseFontAtlas();
    state.ResumeTiming();
}

void BuildWholeAtlas(benchmark::State& state) {
    AtlasSetting setting;
    for (auto _ : state) {
        FreeAtlas(state);
        BuildFontAtlas();
        CompleteFontAtlas();
        benchmark::DoNotOptimize(gFontAtlas.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AtlasCodes().size()));
}

// Each cell into one reused cell of memory, as the cache's completion makes the cells nobody drew.
void MakeCells(benchmark::State& state) {
    AtlasSetting setting;
    SetGlyphFont(gFontName, gFontSize, 0);
    std::vector<uint8_t> cell(static_cast<size_t>(gGlyphCell.bytesPerGlyph));
    const std::vector<int> codes = AtlasCodes();
    for (auto _ : state) {
        for (int code : codes)
            RenderGlyphIntoCell(code, cell.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}

// FreeType alone: the same face, size and glyphs, rendered to grey and thrown away.
void RenderWithFreeTypeBare(benchmark::State& state) {
    RenderCodesWithFreeTypeBare(state, AtlasCodes(), kFontSize);
}

void LoadAtlasCache(benchmark::State& state) {
    AtlasSetting setting;
    BuildFontAtlas();
    CompleteFontAtlas();
    for (auto _ : state) {
        FreeAtlas(state);
        LoadOrBuildFontAtlas();
        benchmark::DoNotOptimize(gFontAtlas.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gFontAtlas.size()));
}

} // namespace

BENCHMARK(RenderWithFreeTypeBare)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeCells)->Name("MakeCells/vs_RenderWithFreeTypeBare")->Unit(benchmark::kMillisecond);
BENCHMARK(BuildWholeAtlas)
    ->Name("BuildWholeAtlas/vs_RenderWithFreeTypeBare")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(LoadAtlasCache)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv);
}
