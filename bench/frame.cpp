// The reference frame at 1280 x 720 (a background, five alpha sprites of 400 x 600, a message
// window with 300 glyphs, a cross-fade at half) drawn by the kit, beside a memcpy of the frame
// and beside SDL2's own software blitter doing each of the same draws on SDL surfaces.
// Run: build with -DTOLV_BENCH=ON in Release, then build-bench/bench_frame; the table after
// the times gives each draw as a multiple of its baseline (below 1 is faster).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "RatioReport.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSprites = 5, kSpriteWidth = 400, kSpriteHeight = 600;
constexpr int kGlyphs = 300, kGlyphWidth = 36, kGlyphHeight = 46, kGlyphsPerLine = 34;
constexpr int kWindowX = 40, kWindowY = 500, kWindowWidth = 1200, kWindowHeight = 200;

// B, G, R, A pixels of one picture, shared by the kit's graph and SDL's surface.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Colour with variety in every channel; alpha by shape: 255 everywhere for an opaque picture,
// a transparent border, soft edges and an opaque middle for a sprite, a translucent panel for
// the window, and for a glyph a blurred outline around a grey stroke.
enum class Shape { kOpaque, kSprite, kWindow, kGlyph };

Picture MakePicture(int w, int h, Shape shape) {
    Picture picture{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &picture.pixels[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = static_cast<uint8_t>(x * 7 + y);
            px[1] = static_cast<uint8_t>(x ^ y);
            px[2] = static_cast<uint8_t>(y * 3);
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            switch (shape) {
            case Shape::kOpaque:
                px[3] = 255;
                break;
            case Shape::kSprite:
                px[3] = static_cast<uint8_t>(edge < 40 ? 0 : edge < 56 ? (edge - 40) * 16 : 255);
                break;
            case Shape::kWindow:
                px[3] = static_cast<uint8_t>(edge < 4 ? 255 : 160);
                break;
            case Shape::kGlyph: {
                // A cross-shaped stroke with a soft outline, clear around it.
                const int dx = std::abs(x - w / 2), dy = std::abs(y - h / 2);
                const int d = std::min(dx, dy);
                const int reach = std::max(dx, dy);
                const bool inside = reach < w / 2 - 6;
                px[3] = static_cast<uint8_t>(!inside ? 0 : d < 3 ? 255 : d < 8 ? 255 - (d - 3) * 50 : 0);
                px[0] = px[1] = px[2] = static_cast<uint8_t>(d < 3 ? 255 : 0);
                break;
            }
            }
        }
    }
    return picture;
}

int MakeGraph(const Picture& picture, bool alpha) {
    const int soft = alpha ? CreateSoftImageARGB8(picture.width, picture.height)
                           : CreateSoftImageXRGB8(picture.width, picture.height);
    std::memcpy(GetSoftImagePixels(soft), picture.pixels.data(), picture.pixels.size());
    const int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}

SDL_Surface* MakeSurface(Picture& picture) {
    return SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                              picture.width * 4, SDL_PIXELFORMAT_BGRA32);
}

struct GlyphPlace {
    int x, y;
    uint8_t r, g, b;
};

// The same pictures as graphs of the kit and as SDL surfaces, with a screen of each.
struct ReferenceScene {
    Picture background = MakePicture(kWidth, kHeight, Shape::kOpaque);
    Picture sprite = MakePicture(kSpriteWidth, kSpriteHeight, Shape::kSprite);
    Picture window = MakePicture(kWindowWidth, kWindowHeight, Shape::kWindow);
    Picture glyph = MakePicture(kGlyphWidth, kGlyphHeight, Shape::kGlyph);
    Picture captured = MakePicture(kWidth, kHeight, Shape::kOpaque);
    std::vector<GlyphPlace> glyphs;
    int backgroundGraph, spriteGraph, windowGraph, glyphGraph, capturedGraph;
    SDL_Surface* screen;
    SDL_Surface *backgroundSurface, *spriteSurface, *windowSurface, *glyphSurface, *capturedSurface;

    ReferenceScene() {
        SetScreenResolution(kWidth, kHeight, 32, 60);
        backgroundGraph = MakeGraph(background, false);
        spriteGraph = MakeGraph(sprite, true);
        windowGraph = MakeGraph(window, true);
        glyphGraph = MakeGraph(glyph, true);
        capturedGraph = MakeGraph(captured, false);
        screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_BGRA32);
        backgroundSurface = MakeSurface(background);
        spriteSurface = MakeSurface(sprite);
        windowSurface = MakeSurface(window);
        glyphSurface = MakeSurface(glyph);
        capturedSurface = MakeSurface(captured);
        SDL_SetSurfaceBlendMode(backgroundSurface, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceBlendMode(spriteSurface, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceBlendMode(windowSurface, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceBlendMode(glyphSurface, SDL_BLENDMODE_BLEND);
        // The cross-fade draws the opaque captured frame at half opacity.
        SDL_SetSurfaceBlendMode(capturedSurface, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(capturedSurface, 128);
        for (int i = 0; i < kGlyphs; ++i) {
            const int line = i / kGlyphsPerLine, column = i % kGlyphsPerLine;
            glyphs.push_back({kWindowX + 60 + column * 30, kWindowY + 20 + line * 20,
                              static_cast<uint8_t>(255 - line * 20), 255,
                              static_cast<uint8_t>(200 + line * 5)});
        }
    }
    ~ReferenceScene() {
        for (int graph : {backgroundGraph, spriteGraph, windowGraph, glyphGraph, capturedGraph})
            DeleteGraphHandle(graph);
        for (SDL_Surface* surface :
             {screen, backgroundSurface, spriteSurface, windowSurface, glyphSurface, capturedSurface})
            SDL_FreeSurface(surface);
    }

    void KitBackground() const {
        SetBlendMode(1, 255);
        DrawGraphAt(0, 0, backgroundGraph, 0);
    }
    void KitSprites() const {
        SetBlendMode(1, 255);
        for (int i = 0; i < kSprites; ++i)
            DrawGraphAt(-100 + i * 280, 120, spriteGraph, 1);
    }
    void KitGlyphs() const {
        SetBlendMode(1, 255);
        for (const GlyphPlace& g : glyphs) {
            SetDrawBright(g.r, g.g, g.b);
            DrawGraphAt(g.x, g.y, glyphGraph, 1);
        }
        SetDrawBright(255, 255, 255);
    }
    void KitWindowAndGlyphs() const {
        SetBlendMode(1, 255);
        DrawGraphAt(kWindowX, kWindowY, windowGraph, 1);
        KitGlyphs();
    }
    void KitCrossFade() const {
        SetBlendMode(1, 128);
        DrawGraphAt(0, 0, capturedGraph, 0);
        SetBlendMode(1, 255);
    }

    void SdlBackground() const { SDL_BlitSurface(backgroundSurface, nullptr, screen, nullptr); }
    void SdlSprites() const {
        for (int i = 0; i < kSprites; ++i) {
            SDL_Rect where = {-100 + i * 280, 120, 0, 0};
            SDL_BlitSurface(spriteSurface, nullptr, screen, &where);
        }
    }
    void SdlGlyphs() const {
        for (const GlyphPlace& g : glyphs) {
            SDL_SetSurfaceColorMod(glyphSurface, g.r, g.g, g.b);
            SDL_Rect where = {g.x, g.y, 0, 0};
            SDL_BlitSurface(glyphSurface, nullptr, screen, &where);
        }
    }
    void SdlCrossFade() const { SDL_BlitSurface(capturedSurface, nullptr, screen, nullptr); }
};

template <typename Draw> void RunDraw(benchmark::State& state, Draw draw) {
    ReferenceScene scene;
    for (auto _ : state) {
        draw(scene);
        benchmark::ClobberMemory();
    }
}

void ReferenceFrame(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) {
        ClearDrawTarget();
        s.KitBackground();
        s.KitSprites();
        s.KitWindowAndGlyphs();
        s.KitCrossFade();
    });
}
BENCHMARK(ReferenceFrame)->Unit(benchmark::kMicrosecond);

void SdlReferenceFrame(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) {
        SDL_FillRect(s.screen, nullptr, 0xFF000000u);
        s.SdlBackground();
        s.SdlSprites();
        SDL_Rect where = {kWindowX, kWindowY, 0, 0};
        SDL_BlitSurface(s.windowSurface, nullptr, s.screen, &where);
        s.SdlGlyphs();
        s.SdlCrossFade();
    });
}
BENCHMARK(SdlReferenceFrame)->Unit(benchmark::kMicrosecond);

void Background(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.KitBackground(); });
}
void SdlBackground(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.SdlBackground(); });
}
void Sprites(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.KitSprites(); });
}
void SdlSprites(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.SdlSprites(); });
}
void Glyphs(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.KitGlyphs(); });
}
void SdlGlyphs(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.SdlGlyphs(); });
}
void CrossFade(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.KitCrossFade(); });
}
void SdlCrossFade(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { s.SdlCrossFade(); });
}
void Clear(benchmark::State& state) {
    // A clear that nothing covers: the pixels are read back, so it is done in full.
    RunDraw(state, [](const ReferenceScene&) {
        ClearDrawTarget();
        int w = 0, h = 0;
        benchmark::DoNotOptimize(GetBackBufferPixels(&w, &h));
    });
}
void SdlClear(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) { SDL_FillRect(s.screen, nullptr, 0xFF000000u); });
}
// How a frame begins: the clear, then the opaque background over the whole screen. The kit
// drops the clear that the background covers; SDL pays for both.
void ClearAndBackground(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) {
        ClearDrawTarget();
        s.KitBackground();
    });
}
void SdlClearAndBackground(benchmark::State& state) {
    RunDraw(state, [](const ReferenceScene& s) {
        SDL_FillRect(s.screen, nullptr, 0xFF000000u);
        s.SdlBackground();
    });
}

BENCHMARK(SdlBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(Background)->Name("Background/vs_SdlBackground")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sprites)->Name("Sprites/vs_SdlSprites")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(Glyphs)->Name("Glyphs/vs_SdlGlyphs")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlCrossFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrossFade)->Name("CrossFade/vs_SdlCrossFade")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlClear)->Unit(benchmark::kMicrosecond);
BENCHMARK(Clear)->Name("Clear/vs_SdlClear")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlClearAndBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearAndBackground)
    ->Name("ClearAndBackground/vs_SdlClearAndBackground")
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv);
}
