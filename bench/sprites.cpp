// The character layer at 1280 x 720: a background and five alpha sprites drawn through the
// sprite layer, beside a plain copy of one frame's bytes and beside SDL2's own software
// blitter doing the same draws (SDL_BlitSurface with blending). Run: build with -DTOLV_BENCH=ON
// in Release, then build/bench_sprites; it prints each time in microseconds and the layer's
// time as a ratio of each.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "HeadlessGame.h"
#include "RatioReport.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/GraphSprite.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSpriteWidth = 300, kSpriteHeight = 560;
constexpr int kSprites = 5;
constexpr int kCentres[kSprites] = {140, 390, 640, 890, 1140};

// B, G, R, A pixels with variety in every channel; a sprite is a soft-edged figure on a
// transparent ground, as a character picture is.
std::vector<uint8_t> MakePixels(int w, int h, bool sprite) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            px[0] = static_cast<uint8_t>(x * 7 + y);
            px[1] = static_cast<uint8_t>(x ^ y);
            px[2] = static_cast<uint8_t>(y * 3);
            const int edge = std::min(std::min(x, w - 1 - x), y);
            px[3] = static_cast<uint8_t>(!sprite ? 255 : edge < 30 ? 0 : edge < 46 ? (edge - 30) * 16 : 255);
        }
    }
    return pixels;
}

int MakeGraph(const std::vector<uint8_t>& pixels, int w, int h) {
    const int soft = CreateSoftImageARGB8(w, h);
    std::memcpy(GetSoftImagePixels(soft), pixels.data(), pixels.size());
    const int graph = MakeGraphFromSoftImage(soft);
    DeleteSoftImageHandle(soft);
    return graph;
}

// Five plain sprites laid out automatically, their pictures put straight into the base cache.
struct CharacterScene {
    int background = -1;
    CharacterScene() {
        StartHeadlessGame(kWidth, kHeight);
        background = MakeGraph(MakePixels(kWidth, kHeight, false), kWidth, kHeight);
        const std::vector<uint8_t> sprite = MakePixels(kSpriteWidth, kSpriteHeight, true);
        gSpriteState[kSpriteCountIndex] = kSprites;
        gVarS[CharacterDrawOrder] = 0;
        for (int i = 0; i < kSprites; ++i) {
            SpriteCacheEntry& entry = gSpriteBaseCache[i];
            entry.graph = MakeGraph(sprite, kSpriteWidth, kSpriteHeight);
            entry.width = kSpriteWidth;
            entry.height = kSpriteHeight;
            entry.age = 10;
            SpriteSlot& slot = gSpriteSlots[i];
            slot.baseCacheSlot = i;
            slot.partCount = 1;
            slot.x = kCentres[i] - kSpriteWidth / 2;
            slot.y = kHeight - kSpriteHeight;
            gVarS[SpriteMoveAlpha + i] = 255 << 8;
        }
    }
    ~CharacterScene() {
        ResetSceneLayers();
        DeleteGraphHandle(background);
        ShutdownKit();
    }
};

void SpriteLayerFrame(benchmark::State& state) {
    CharacterScene scene;
    for (auto _ : state) {
        SetBlendMode(0, 255);
        DrawGraphAt(0, 0, scene.background, 0);
        DrawCharacters();
        benchmark::ClobberMemory();
    }
}

SDL_Surface* MakeSurface(const std::vector<uint8_t>& pixels, int w, int h, SDL_BlendMode blend) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    &pixels[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
    SDL_SetSurfaceBlendMode(surface, blend);
    return surface;
}

void SdlBlitFrame(benchmark::State& state) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* background =
        MakeSurface(MakePixels(kWidth, kHeight, false), kWidth, kHeight, SDL_BLENDMODE_NONE);
    SDL_Surface* sprite = MakeSurface(MakePixels(kSpriteWidth, kSpriteHeight, true), kSpriteWidth,
                                      kSpriteHeight, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_BlitSurface(background, nullptr, target, nullptr);
        for (int order : {0, 4, 1, 3, 2}) {
            SDL_Rect at{kCentres[order] - kSpriteWidth / 2, kHeight - kSpriteHeight, kSpriteWidth,
                        kSpriteHeight};
            SDL_BlitSurface(sprite, nullptr, target, &at);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(background);
    SDL_FreeSurface(target);
}

} // namespace

// The layer against the frame copy, and against SDL's blitter doing the same draws.
BENCHMARK(SpriteLayerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpriteLayerFrame)->Name("SpriteLayerFrame/vs_SdlBlitFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlBlitFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithRatios(argc, argv);
}
