// Building the glyph atlas of a 24-point message font: the whole build (every glyph rendered,
// blurred, and the cache written), the glyphs alone, FreeType rendering the same glyphs bare,
// and reading the cache back. Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_glyph_atlas.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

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
        std::vector<uint8_t>().swap(gFontAtlas);
        std::filesystem::remove_all(folder);
    }
};

// As at start-up, the atlas is made in fresh memory.
void FreeAtlas(benchmark::State& state) {
    state.PauseTiming();
    std::vector<uint8_t>().swap(gFontAtlas);
    state.ResumeTiming();
}

void BuildWholeAtlas(benchmark::State& state) {
    AtlasSetting setting;
    for (auto _ : state) {
        FreeAtlas(state);
        BuildFontAtlas();
        benchmark::DoNotOptimize(gFontAtlas.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(AtlasCodes().size()));
}

void RenderAtlasGlyphs(benchmark::State& state) {
    AtlasSetting setting;
    gFontAtlas.assign(kFontAtlasHeaderSize + size_t{kGlyphAtlasCells} * size_t(gGlyphCell.bytesPerGlyph), 0);
    SetGlyphFont(gFontName, gFontSize, 0);
    const std::vector<int> codes = AtlasCodes();
    for (auto _ : state) {
        for (int code : codes)
            RenderGlyph(code, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}

// FreeType alone: the same face, size and glyphs, rendered to grey and thrown away.
void RenderWithFreeTypeBare(benchmark::State& state) {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FT_Library library;
    FT_Face face;
    FT_Init_FreeType(&library);
    FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FT_Set_Pixel_Sizes(face, 0, kFontSize * 96 / 72);
    std::vector<FT_UInt> glyphs;
    for (int code : AtlasCodes()) {
        std::string text;
        if (code > 0xFF) text.push_back(static_cast<char>(code >> 8));
        text.push_back(static_cast<char>(code));
        const std::string utf8 = SjisToUtf8(text);
        const auto b = static_cast<uint8_t>(utf8[0]);
        char32_t cp = b < 0x80 ? b : b < 0xE0 ? b & 0x1F : b & 0x0F;
        for (size_t k = 1; k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<uint8_t>(utf8[k]) & 0x3F);
        glyphs.push_back(FT_Get_Char_Index(face, cp));
    }
    for (auto _ : state) {
        for (FT_UInt glyph : glyphs) {
            if (glyph != 0) FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
        }
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void LoadAtlasCache(benchmark::State& state) {
    AtlasSetting setting;
    BuildFontAtlas();
    for (auto _ : state) {
        FreeAtlas(state);
        LoadOrBuildFontAtlas();
        benchmark::DoNotOptimize(gFontAtlas.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(gFontAtlas.size()));
}

} // namespace

BENCHMARK(BuildWholeAtlas)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(RenderAtlasGlyphs)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderWithFreeTypeBare)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAtlasCache)->Unit(benchmark::kMillisecond)->MinTime(3.0);
