/*
 * Keeps decoded pictures in a ring of up to kPictureCacheCapacity positions under a kilobyte
 * budget, and rebuilds every graph after a device loss or a full reset. Scene pictures are stored
 * under their own names; screen pictures go under a key that starts with kScreenPictureMark, so
 * the two never collide, and screen pictures are handed out as duplicates the caller owns. Stores
 * write at next, MakeRoom evicts before each decode, and Evict shifts the later entries down so
 * that positions 0 to count - 1 stay filled and next keeps pointing at the same oldest entry.
 */
#include "scene/GraphCache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/AppServices.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphSprite.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Select.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"

const char* const kTonedPictureName = "$$$$$";
// Process state: decoded pictures outlive a run, as any cache does; a run sees only their bytes.
PictureCache gPictureCache;
// -1 until RecreateSceneGraphs makes it.
int gProbeGraph = -1;

namespace {

// Screen pictures are kept under their name after this byte, which no picture name holds.
const char kScreenPictureMark = '\x01';

// Frees the handle first, then resets the entry so its soft is -1 and its name empty, which
// IsScreenPicture and Find both rely on.
void EmptyEntry(PictureCacheEntry& entry) {
    DeleteSoftImageHandle(entry.soft);
    entry = PictureCacheEntry{};
}

// Drops screen pictures too, and forgets which ones were missing, so the stores are asked for them
// again.
void Flush(PictureCache& cache) {
    for (PictureCacheEntry& entry : cache.entries)
        EmptyEntry(entry);
    cache.count = 0;
    cache.next = 0;
    cache.usedKb = 0;
    cache.missingScreenPictures.clear();
}

bool IsScreenPicture(const PictureCacheEntry& entry) {
    return !entry.name.empty() && entry.name[0] == kScreenPictureMark;
}

// The position of the oldest picture: next, where the ring has come round, else the first.
int OldestPosition(const PictureCache& cache) {
    // Before the ring wraps, next equals count and the oldest is at 0; after it wraps, next is the
    // position Store overwrites next, which is the oldest. With count 50 and next 7, the oldest is
    // at 7.
    return cache.next >= cache.count ? 0 : cache.next;
}

// Removes the picture at `victim`, moving the later ones down.
void Evict(PictureCache& cache, int victim) {
    // With count 5 and next 3, evicting position 1 moves 2 to 4 down to 1 to 3, and next becomes
    // 2, which still names the same picture.
    cache.usedKb -= cache.entries[victim].sizeKb;
    EmptyEntry(cache.entries[victim]);
    for (int i = victim; i + 1 < cache.count; ++i)
        cache.entries[i] = std::move(cache.entries[i + 1]);
    cache.entries[cache.count - 1] = PictureCacheEntry{};
    --cache.count;
    if (victim < cache.next) --cache.next;
    // Only happens when the last position held next's picture.
    if (cache.next > cache.count) cache.next = cache.count;
}

void EvictOldest(PictureCache& cache) {
    Evict(cache, OldestPosition(cache));
}

// Removes the oldest scene picture; false when the cache holds none.
bool EvictOldestScenePicture(PictureCache& cache) {
    for (int age = 0; age < cache.count; ++age) {
        // Walks from oldest to newest, wrapping modulo count, so the first non-screen picture
        // found is the oldest scene picture.
        const int position = (OldestPosition(cache) + age) % cache.count;
        if (IsScreenPicture(cache.entries[position])) continue;
        Evict(cache, position);
        return true;
    }
    return false;
}

int ScenePicturesKb(const PictureCache& cache) {
    int kb = 0;
    for (int i = 0; i < cache.count; ++i)
        kb += IsScreenPicture(cache.entries[i]) ? 0 : cache.entries[i].sizeKb;
    return kb;
}

void ApplyTone(uint8_t* pixels, int64_t count, int tone) {
    // Bits 24 to 26 pick the mode and the low three bytes give the red, green and blue factors out
    // of 256; pixel bytes are blue, green, red, and alpha is left alone. In mode 0 a grey of 200
    // with a factor of 128 becomes 100. Any other mode leaves the pixels as they are.
    int mode = (tone >> 24) & 7;
    unsigned r = (tone >> 16) & 0xFF;
    unsigned g = (tone >> 8) & 0xFF;
    unsigned b = tone & 0xFF;
    for (int64_t i = 0; i < count; ++i, pixels += 4) {
        if (mode == 0) {
            unsigned grey = (pixels[0] + pixels[1] + pixels[2]) / 3u;
            pixels[0] = static_cast<uint8_t>(grey * b >> 8);
            pixels[1] = static_cast<uint8_t>(grey * g >> 8);
            pixels[2] = static_cast<uint8_t>(grey * r >> 8);
        } else if (mode == 1) {
            pixels[0] = static_cast<uint8_t>(pixels[0] * b >> 8);
            pixels[1] = static_cast<uint8_t>(pixels[1] * g >> 8);
            pixels[2] = static_cast<uint8_t>(pixels[2] * r >> 8);
        }
    }
}

void Invert(uint8_t* pixels, int64_t count) {
    for (int64_t i = 0; i < count; ++i, pixels += 4)
        for (int c = 0; c < 3; ++c)
            pixels[c] = static_cast<uint8_t>(255 - pixels[c]);
}

void Store(PictureCache& cache, const std::string& name, int soft, int width, int height) {
    PictureCacheEntry& entry = cache.entries[cache.next];
    if (entry.soft != -1) {
        cache.usedKb -= entry.sizeKb;
        EmptyEntry(entry);
    }
    entry.name = name;
    entry.soft = soft;
    // A 1280 x 720 picture counts 1280 * 720 * 4 >> 10 = 3600 kb; the 64-bit product keeps large
    // sizes from overflowing.
    entry.sizeKb = static_cast<int>(int64_t{width} * height * 4 >> 10);
    entry.width = width;
    entry.height = height;
    entry.lastUse = ++cache.uses;
    cache.usedKb += entry.sizeKb;
    // While the ring fills, count and next grow together; once it has wrapped, next only advances,
    // overwriting the oldest.
    if (cache.count == cache.next) {
        ++cache.count;
        ++cache.next;
        if (cache.next == kPictureCacheCapacity) cache.next = 0;
    } else {
        cache.next = (cache.next + 1) % kPictureCacheCapacity;
    }
}

// The entry of that name, or nullptr.
PictureCacheEntry* Find(PictureCache& cache, const std::string& name) {
    for (int i = 0; i < cache.count; ++i)
        if (cache.entries[i].name == name) return &cache.entries[i];
    return nullptr;
}

// The same, counted as a use of the picture.
const PictureCacheEntry* Use(PictureCache& cache, const std::string& name) {
    PictureCacheEntry* found = Find(cache, name);
    if (found) found->lastUse = ++cache.uses;
    return found;
}

// Evicts the oldest pictures until a new one may be stored.
void MakeRoom(PictureCache& cache) {
    // Scene pictures are first cut to at most kScenePictureBudgetKb, leaving screen pictures
    // alone; then the oldest of either kind go until the total is within budget and a position is
    // free for Store.
    int budget = gVarG[LowMemory] != 0 ? kPictureCacheLowMemoryBudgetKb : kPictureCacheBudgetKb;
    while (ScenePicturesKb(cache) > std::min(budget, kScenePictureBudgetKb) &&
           EvictOldestScenePicture(cache)) {
    }
    while (cache.count > 0 && (cache.usedKb > budget || cache.count == kPictureCacheCapacity))
        EvictOldest(cache);
}

// The cache's screen picture under key, loaded by load (a new soft image, or -1) and stored
// when it is not there.
template <typename Load> int FindOrStoreScreenPicture(const std::string& key, Load load) {
    PictureCache& cache = gPictureCache;
    // A hit counts as a use; load runs only on a miss, and a failed load stores nothing.
    if (const PictureCacheEntry* found = Use(cache, key)) return found->soft;
    MakeRoom(cache);
    const int soft = load();
    if (soft == -1) return -1;
    int width = 0;
    int height = 0;
    GetSoftImageDimensions(soft, &width, &height);
    Store(cache, key, soft, width, height);
    return soft;
}

std::string ScreenPictureKey(const std::string& name) {
    // The leading mark byte keeps every screen key apart from any scene picture's name.
    return kScreenPictureMark + SjisUpper(name);
}

std::string MadeScreenPictureKey(const std::string& name, const std::string& form) {
    return ScreenPictureKey(name) + kScreenPictureMark + form;
}

} // namespace

void FlushPicturesNotShown() {
    PictureCache& cache = gPictureCache;
    bool kept[kPictureCacheCapacity] = {};
    std::vector<int> screenPictures;
    for (int i = 0; i < cache.count; ++i) {
        const PictureCacheEntry& entry = cache.entries[i];
        // A toned picture is never found again, so keeping it would save no decoding.
        if (entry.name == kTonedPictureName) continue;
        // A picture whose bytes are still shared is kept whatever its size, and is not counted
        // against kScreenPicturesKeptKb.
        kept[i] = SoftImageBytesShared(entry.soft);
        if (!kept[i] && IsScreenPicture(entry)) screenPictures.push_back(i);
    }
    const PictureCacheEntry* entries = cache.entries;
    std::sort(screenPictures.begin(), screenPictures.end(),
              [entries](int a, int b) { return entries[a].lastUse > entries[b].lastUse; });
    int keptKb = 0;
    // Greedy, newest first: a picture too large for what is left is skipped, but smaller, older
    // ones may still fit.
    for (int i : screenPictures) {
        if (keptKb + cache.entries[i].sizeKb > kScreenPicturesKeptKb) continue;
        keptKb += cache.entries[i].sizeKb;
        kept[i] = true;
    }
    // Evicting from the end means the shifting in Evict never moves an entry whose kept flag has
    // not yet been read.
    for (int i = cache.count - 1; i >= 0; --i)
        if (!kept[i]) Evict(cache, i);
}

int LoadCachedPicture(const std::string& name, int* width, int* height) {
    PictureCache& cache = gPictureCache;
    int tone = gVarS[ColourTone];
    int negative = gVarS[Negative];
    // The tone check runs before the empty-name check, so an empty name after a tone change
    // flushes twice.
    if (tone != cache.lastTone || negative != cache.lastNegative) {
        cache.lastTone = tone;
        cache.lastNegative = negative;
        Flush(cache);
        // The layers' own caches hold pictures of the old tone too.
        FindOrLoadSpritePart("");
        FindOrLoadBackgroundPart("");
        FindOrLoadSpriteBase("");
    }
    if (name.empty()) {
        Flush(cache);
        return -1;
    }
    // With a tone set and no negative, the lookup is skipped and the picture is decoded again.
    if (tone == 0 || negative != 0) {
        if (const PictureCacheEntry* found = Use(cache, name)) {
            *width = found->width;
            *height = found->height;
            return found->soft;
        }
    }
    MakeRoom(cache);

    int soft = LoadImageFromArchives(name);
    if (soft == -1) return -1;
    int w = 0;
    int h = 0;
    GetSoftImageDimensions(soft, &w, &h);
    std::string storedName = name;
    int64_t pixels = int64_t{w} * h;
    // The tone is applied before the inversion; any nonzero negative marks the picture toned, but
    // only an odd value inverts it.
    if (tone != 0) {
        ApplyTone(GetSoftImagePixels(soft), pixels, tone);
        storedName = kTonedPictureName;
    }
    if (negative != 0) {
        if (negative & 1) Invert(GetSoftImagePixels(soft), pixels);
        storedName = kTonedPictureName;
    }
    Store(cache, storedName, soft, w, h);
    *width = w;
    *height = h;
    return soft;
}

int LoadCachedScreenPicture(const std::string& name) {
    const std::string key = ScreenPictureKey(name);
    std::unordered_set<std::string>& missing = gPictureCache.missingScreenPictures;
    // A key already known missing returns at once, without searching the stores.
    if (missing.count(key) != 0) return -1;
    const int soft = FindOrStoreScreenPicture(key, [&name] { return LoadOptionalImage(name); });
    if (soft == -1) {
        missing.insert(key);
        return -1;
    }
    return DuplicateSoftImage(soft, GetSoftImageFormat(soft));
}

void DecodeScreenPicturesAhead(const std::vector<std::string>& names) {
    PictureCache& cache = gPictureCache;
    std::vector<std::string> keys, wanted;
    for (const std::string& name : names) {
        const std::string key = ScreenPictureKey(name);
        // Skips keys already cached, known missing, or repeated in names, so keys and wanted stay
        // aligned by index with the decoded softs.
        if (Find(cache, key) || cache.missingScreenPictures.count(key) != 0 ||
            std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(key);
        wanted.push_back(name);
    }
    const std::vector<int> softs = LoadOptionalImages(wanted);
    for (size_t i = 0; i < keys.size(); ++i) {
        // The stored soft is the one just decoded; FindOrStoreScreenPicture still calls MakeRoom
        // before each store.
        if (softs[i] == -1)
            cache.missingScreenPictures.insert(keys[i]);
        else
            FindOrStoreScreenPicture(keys[i], [&softs, i] { return softs[i]; });
    }
}

void ForgetCachedScreenPicture(const std::string& name) {
    PictureCache& cache = gPictureCache;
    if (const PictureCacheEntry* found = Find(cache, ScreenPictureKey(name)))
        Evict(cache, static_cast<int>(found - cache.entries));
}

int KeepCachedScreenPictureMade(const std::string& name, const std::string& form, int made) {
    ForgetCachedScreenPicture(name);
    if (made == -1) return -1;
    // When a picture is already kept under that name and form, it wins and made is deleted; either
    // way the caller gets a new duplicate, never made itself.
    const int kept = FindOrStoreScreenPicture(MadeScreenPictureKey(name, form), [made] { return made; });
    if (kept != made) DeleteSoftImageHandle(made);
    return DuplicateSoftImage(kept, GetSoftImageFormat(kept));
}

bool CachedScreenPictureMadeKept(const std::string& name, const std::string& form) {
    return Find(gPictureCache, MadeScreenPictureKey(name, form)) != nullptr;
}

int FindCachedScreenPictureMade(const std::string& name, const std::string& form) {
    // Counts as a use, unlike CachedScreenPictureMadeKept.
    const PictureCacheEntry* found = Use(gPictureCache, MadeScreenPictureKey(name, form));
    return found ? DuplicateSoftImage(found->soft, GetSoftImageFormat(found->soft)) : -1;
}

void RecreateSceneGraphs(int rebuildLayers) {
    MarkFrameChanged();
    // The layers and screens re-make their own graphs here as they come: interface pictures
    // from the soft images they keep, scene layers by name through the cache.
    DeleteAllGraphs();
    // Made first, before any layer's graphs.
    gProbeGraph = CreateGraph(1, 1);
    RecreateCharQueueGraphs();
    RecreateWindowGraphs();
    BuildHiraganaCells(1);
    RecreateChoiceGraphs();
    CreateClickMapGraphs();
    ForgetBackgroundGraphs();
    RemakeTransitionGraphs();
    ForgetSceneLayerGraphs();
    // The comic symbols keep their frames' soft images, so they come back in every case.
    RebuildManpuGraphs(-1);
    // With 0, the comic symbols are the last graphs rebuilt here; the background and scene layers
    // wait for the caller.
    if (rebuildLayers == 0) return;
    RebuildBackgroundLayers(gGameMode);
    RebuildSceneLayers(gGameMode);
}

void OnRestoreGraphics() {
    RecreateAllGraphs(1);
}
