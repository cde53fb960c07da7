// The picture cache of the scene layers, and the one place that throws every graph away and
// makes each again. Layers keep a picture's name, never the cache's soft image: a handle the
// cache gave out dies when the cache evicts or flushes its picture (kit handles carry
// generations, so a dead one is never mistaken for a newer picture), and the layer asks
// again by name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

constexpr int kPictureCacheCapacity = 50;
constexpr int kPictureCacheBudgetKb = 40000;
constexpr int kPictureCacheLowMemoryBudgetKb = 20000;
// The scene's own pictures (backgrounds, overlays, sprites, maps) stay within this much of the
// budget before one more is loaded: two pictures of a 1280 x 720 game, the background and the
// overlay say. What the scene shows stays alive through its graphs when the cache lets go of
// it, so more would only keep pictures of earlier scenes, which the memory peaks cannot spare;
// the screens' pictures use the rest, so that a screen opened again decodes nothing.
constexpr int kScenePictureBudgetKb = 8000;
// The screens' pictures that the scene's flush keeps when nothing shows them, the most recently
// used first: enough for the last screens opened (a gallery's two pages with their thumbnails
// and a flowchart's view, say), so that one opened again after a jump (from the title above
// all) decodes nothing, while the memory they hold stays the same from minute to minute, as it
// would not if they filled the whole budget.
constexpr int kScreenPicturesKeptKb = 16000;
// Toned and inverted pictures are stored under this name, so a lookup never finds them.
extern const char* const kTonedPictureName;

struct PictureCacheEntry {
    std::string name; // as asked for; kTonedPictureName for a toned picture; "" when empty
    int soft = -1;
    int sizeKb = 0; // width x height x 4 >> 10
    int width = 0;
    int height = 0;
    int64_t lastUse = 0; // the cache's count of uses when it was last stored or found
};

struct PictureCache {
    PictureCacheEntry entries[kPictureCacheCapacity];
    int count = 0; // positions in use, from 0
    int next = 0;  // the position the next loaded picture takes
    int usedKb = 0;
    int lastTone = 0;     // ColourTone (S[15]) at the last request
    int lastNegative = 0; // Negative (S[26]) at the last request
    int64_t uses = 0;
    // Screen pictures that no store had: a game that leaves a screen's picture out would
    // otherwise have every store searched for it again at each opening.
    std::unordered_set<std::string> missingScreenPictures;
};
extern PictureCache gPictureCache;

// A 1 x 1 graph that the compositor draws first in every frame to learn whether drawing works.
extern int gProbeGraph;

// Lets go of every picture but those whose bytes a graph or an open screen still holds (letting
// those go would free nothing, and the graph rebuild after the flush would only decode them
// again) and the screens' pictures most recently used within kScreenPicturesKeptKb; a toned
// picture goes, as it is never found again.
void FlushPicturesNotShown();

// The soft image of a picture, with its size; the cache keeps owning it. The name is used as
// it is (callers upper-case it). A change of the colour tone or the negative flushes the
// cache first; pictures loaded under a tone or the negative are toned or inverted and never
// found again. -1 (reported) when no store has the picture. An empty name flushes the cache
// and returns -1.
int LoadCachedPicture(const std::string& name, int* width, int* height);

// A new soft image that the caller owns, sharing the bytes of the picture as the stores hold
// it (a screen's picture is never toned): the cache keeps the picture among the scene's, within
// the same budget and under a name no scene picture has, so that a screen opened again decodes
// nothing. -1, unreported, when no store has the picture; the stores are asked for it once until
// the cache is flushed.
int LoadCachedScreenPicture(const std::string& name);
// Loads those of the named screen pictures that the cache lacks as LoadCachedScreenPicture
// would, the PNG stores' pictures decoded side by side on worker threads, so that a screen
// opened the first time waits for its largest picture rather than for all of them.
void DecodeScreenPicturesAhead(const std::vector<std::string>& names);
// For a screen that draws only what it makes of a picture and makes it once, in the picture's
// own bytes: the cache lets go of the picture (a soft image the caller holds keeps its bytes,
// now alone, so writing them copies nothing), then keeps made under the name and the form.
// Find returns a new soft image sharing the kept bytes, or -1 when none is kept.
void ForgetCachedScreenPicture(const std::string& name);
int KeepCachedScreenPictureMade(const std::string& name, const std::string& form, int made);
int FindCachedScreenPictureMade(const std::string& name, const std::string& form);
// Whether one is kept, without counting a use.
bool CachedScreenPictureMadeKept(const std::string& name, const std::string& form);

// Frees every graph and makes the probe graph and the scene's graphs again (RecreateAllGraphs
// in core/AppServices.h adds the screens). rebuildLayers 1 also rebuilds the background and
// scene layers of the game mode, 0 leaves that to the caller.
void RecreateSceneGraphs(int rebuildLayers);
// The kit's restore callback after the graphics device was lost.
void OnRestoreGraphics();
