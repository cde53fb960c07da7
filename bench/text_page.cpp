// A three-line message page at 1280 × 720: laying it out into the character queue, revealing
// it frame by frame until it is shown, drawing one frame of the shown page, and beside them
// FreeType rendering the same glyphs bare. Run: build with -DTOLV_BENCH=ON in Release, then
// build/bench_text_page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BareFreeType.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitGlyph.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"

namespace {

constexpr int kFontSize = 24;
constexpr int kRevealSpeed = 180;

const char* const kPageLines[] = {
    "「ねえ、聞いた？　駅前の古い本屋さん、今月で閉めちゃうんだって。",
    "子どものころから通っていたのに、なんだか寂しいよね」[cv v0001]",
    "彼女はそう言って、窓の外の夕焼けをしばらく黙って見つめていた。",
};

std::vector<int> PageCodes() {
    std::vector<int> codes;
    for (const char* line : kPageLines) {
        const std::string sjis = Utf8ToSjis(line);
        for (size_t i = 0; i < sjis.size();) {
            const int length = SjisCharLength(sjis, i);
            codes.push_back(length == 2
                                ? static_cast<uint8_t>(sjis[i]) << 8 | static_cast<uint8_t>(sjis[i + 1])
                                : static_cast<uint8_t>(sjis[i]));
            i += static_cast<size_t>(length);
        }
    }
    return codes;
}

// The headless kit, the message font with the page's cells rendered, and a window layout of
// 32 characters a line.
struct PageSetting {
    PageSetting() {
        SelectKitBackend(KitBackendKind::Headless);
        SetScreenResolution(1280, 720, 32, 60);
        InitializeKit();
        gFontName = "IPAGothic";
        gFontSize = kFontSize;
        SetGlyphCellGeometry(kFontSize);
        gFontAtlas.assign(kFontAtlasHeaderSize + size_t{kGlyphAtlasCells} * size_t(gGlyphCell.bytesPerGlyph),
                          0);
        SetGlyphFont(gFontName, kFontSize, 0);
        for (int code : PageCodes())
            RenderGlyph(code, 0);
        for (int i = 0; i < kHiraganaCount; ++i)
            RenderGlyph(kHiraganaFirstCode + i, 0);
        BuildHiraganaCells(0);
        gVarS[WindowLayoutSlots + 2] = 100; // window x, y
        gVarS[WindowLayoutSlots + 3] = 520;
        gVarS[WindowLayoutSlots + 4] = 40; // text offset
        gVarS[WindowLayoutSlots + 5] = 20;
        gVarS[WindowLayoutSlots + 8] = 32; // characters per line
        gVarS[WindowLayoutSlots + 9] = 4;  // lines per page
        gVarS[WindowLayoutSlots + 10] = 34;
        gVarS[WindowLayoutSlots + 11] = 42;
        gVarS[WindowVisible] = 1;
        gTextColour = 0xFFFFFF;
        gRevealSpeed = kRevealSpeed;
    }
    ~PageSetting() {
        EndMessagePage();
        CloseFontAtlas();
        ShutdownKit();
    }
};

void LayOutPage() {
    EndMessagePage();
    for (const char* line : kPageLines) {
        gPendingLine = Utf8ToSjis(line);
        LayoutMessageLine();
    }
}

void LayOutThreeLines(benchmark::State& state) {
    PageSetting setting;
    for (auto _ : state) {
        LayOutPage();
        benchmark::DoNotOptimize(gCharCount);
    }
    state.counters["entries"] = gCharCount;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(PageCodes().size()));
}

// Layout, then every frame of the reveal until the page is shown.
void LayOutAndRevealThreeLines(benchmark::State& state) {
    PageSetting setting;
    int frames = 0;
    for (auto _ : state) {
        LayOutPage();
        frames = 0;
        while (gTextBusy != 0) {
            DrawMessageText(255);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(PageCodes().size()));
}

void DrawShownPageFrame(benchmark::State& state) {
    PageSetting setting;
    LayOutPage();
    while (gTextBusy != 0)
        DrawMessageText(255);
    for (auto _ : state)
        DrawMessageText(255);
    state.SetItemsProcessed(state.iterations() * gCharCount);
}

// FreeType alone: the same face, size and characters, rendered to grey and thrown away.
void RenderPageGlyphsWithFreeTypeBare(benchmark::State& state) {
    RenderCodesWithFreeTypeBare(state, PageCodes(), kFontSize);
}

} // namespace

BENCHMARK(LayOutThreeLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayOutAndRevealThreeLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawShownPageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderPageGlyphsWithFreeTypeBare)->Unit(benchmark::kMicrosecond);
