// The sprite base and part caches: graphs of recent sprite pictures kept across frames, so
// that only a change of the layout makes graphs. A picture ages with every request for
// another one and is dropped when its age runs out, unless a sprite still shows it.
#include <string>

#include "core/ScriptReporter.h"
#include "kit/KitDraw.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphSprite.h"

// Process state: caches of decoded sprite pictures, which a later run may use as they are.
SpriteCacheEntry gSpriteBaseCache[kSpriteCacheSize];
SpriteCacheEntry gSpritePartCache[kSpriteCacheSize];

namespace {

constexpr int kBaseAge = 10;
constexpr int kPartAge = 39;
// Above every age a slot can have.
constexpr int kAgeBound = 100;
// "エンジンの設計ミス": no free part slot, which the ages rule out.
constexpr const char* kNoFreePartSlot =
    "\x83\x47\x83\x93\x83\x57\x83\x93\x82\xcc\x90\xdd\x8c\x76\x83\x7e\x83\x58";

void FreeEntry(SpriteCacheEntry& entry) {
    FreeGraph(entry.graph);
    entry.soft = -1;
    entry.name.clear();
    entry.age = 0;
}

void EmptyCache(SpriteCacheEntry (&cache)[kSpriteCacheSize]) {
    for (SpriteCacheEntry& entry : cache)
        if (entry.age != 0 || entry.graph != -1) FreeEntry(entry);
}

bool BaseShown(int cacheSlot) {
    for (const SpriteSlot& sprite : gSpriteSlots)
        if (sprite.partCount > 0 && sprite.baseCacheSlot == cacheSlot) return true;
    return false;
}

bool PartShown(int cacheSlot) {
    for (const SpriteSlot& sprite : gSpriteSlots)
        for (int k = 1; k < sprite.partCount; ++k)
            if (sprite.parts[k - 1].cacheSlot == cacheSlot) return true;
    return false;
}

// One request's ageing: a picture that runs out of age is dropped, unless it is shown, which
// keeps it at age 1 until the sprite lets go of it.
void Age(SpriteCacheEntry (&cache)[kSpriteCacheSize], bool (*shown)(int)) {
    for (int i = 0; i < kSpriteCacheSize; ++i) {
        SpriteCacheEntry& entry = cache[i];
        if (entry.age <= 0 || --entry.age > 0) continue;
        if (shown(i)) {
            entry.age = 1;
        } else {
            FreeEntry(entry);
        }
    }
}

void Fill(SpriteCacheEntry& entry, const std::string& name, int soft, int width, int height, int age) {
    DeleteGraphHandle(entry.graph);
    entry.graph = MakeGraphFromSoftImage(soft);
    entry.soft = soft;
    entry.name = name;
    entry.width = width;
    entry.height = height;
    entry.age = age;
}

} // namespace

int FindOrLoadSpriteBase(const std::string& name) {
    if (name.empty()) {
        EmptyCache(gSpriteBaseCache);
        return -1;
    }
    Age(gSpriteBaseCache, BaseShown);
    int victim = -1;
    int victimAge = kAgeBound;
    for (int i = 0; i < kSpriteCacheSize; ++i) {
        SpriteCacheEntry& entry = gSpriteBaseCache[i];
        if (entry.age > 0 && entry.name == name) {
            entry.age = kBaseAge;
            return i;
        }
        if (entry.age < victimAge && !BaseShown(i)) {
            victim = i;
            victimAge = entry.age;
        }
    }
    int width = 0, height = 0;
    const int soft = LoadCachedPicture(name, &width, &height);
    if (soft == -1 || victim == -1) return -1;
    Fill(gSpriteBaseCache[victim], name, soft, width, height, kBaseAge);
    return victim;
}

int FindOrLoadSpritePart(const std::string& name) {
    if (name.empty()) {
        EmptyCache(gSpritePartCache);
        return -1;
    }
    Age(gSpritePartCache, PartShown);
    int free = -1;
    for (int i = 0; i < kSpriteCacheSize; ++i) {
        SpriteCacheEntry& entry = gSpritePartCache[i];
        if (entry.age > 0 && entry.name == name) {
            entry.age = kPartAge;
            return i;
        }
        if (free == -1 && entry.age == 0) free = i;
    }
    if (free == -1) {
        ReportScriptMessage(kRunTimeMessage, kNoFreePartSlot);
        return -1;
    }
    int width = 0, height = 0;
    const int soft = LoadCachedPicture(name, &width, &height);
    if (soft == -1) return -1;
    Fill(gSpritePartCache[free], name, soft, width, height, kPartAge);
    return free;
}

void ForgetSpriteCacheGraphs() {
    for (auto* cache : {&gSpriteBaseCache, &gSpritePartCache}) {
        for (SpriteCacheEntry& entry : *cache) {
            entry.graph = -1;
            FreeEntry(entry);
        }
    }
}
