// What the sprite, object and face layers share among their files and with their tests; the
// script commands reach these layers through scene/Graph.h.
#pragma once

#include <string>
#include <vector>

#include "core/Global.h"

// Slots 0 to 4 are laid out automatically; standing positions for n sprites start at entry
// kLayoutEntryOfCount[n] of SpriteLayoutX and SpriteLayoutY.
constexpr int kLaidOutSpriteLimit = 5;
constexpr int kLayoutEntryOfCount[kLaidOutSpriteLimit + 1] = {0, 0, 1, 3, 6, 10};
constexpr int kSpritePartLimit = 6;
constexpr int kSpriteCacheSize = 40;
constexpr int kObjectSlotWords = 8;

// One part of a composite sprite: its part cache slot (-1 missing) and its place on the base.
struct SpritePart {
    int cacheSlot = -1;
    int dx = 0;
    int dy = 0;
};

// A sprite slot's pictures and geometry; its name, manual opacity and zoom are gSpriteNames,
// gSpriteState[slot] and gSpriteZoom, which the script commands write.
struct SpriteSlot {
    int baseCacheSlot = -1;
    SpritePart parts[kSpritePartLimit];
    // 0 nothing to draw, 1 the base only, k the base and parts 1 to k - 1.
    int partCount = 0;
    int x = 0;
    int y = 0;
    int halfWidth = 0;
    int yBase = 0;
    int centreX = 0;
    int centreY = 0;
    int width = 0;
    int height = 0;
    // Added in manual layout (the viewer and the battle set them).
    int extraX = 0;
    int extraY = 0;
};
extern SpriteSlot gSpriteSlots[kSpriteSlotCount];

// A picture of the sprite base or part cache. age 0: free.
struct SpriteCacheEntry {
    std::string name;
    int graph = -1;
    int soft = -1; // the picture cache's
    int width = 0;
    int height = 0;
    int age = 0;
};
extern SpriteCacheEntry gSpriteBaseCache[kSpriteCacheSize];
extern SpriteCacheEntry gSpritePartCache[kSpriteCacheSize];

// A composite baked into one picture while it fades or moves, so that it fades as one.
struct BakedSprite {
    int graph = -1;
    int slot = -1;
};
extern BakedSprite gBakedSprite;

// The variation keys of the set definitions, each with its list of body names; the player's
// choice for key i is VariantChoice + i.
constexpr int kVariationKeyLimit = 100;
struct VariationKey {
    std::string key;
    std::vector<std::string> bodies;
};
extern std::vector<VariationKey> gVariationKeys;

// Cache slot of the picture, loaded when needed; -1 when it cannot be loaded. "" empties the
// cache. A picture a sprite shows is never aged out.
int FindOrLoadSpriteBase(const std::string& name);
int FindOrLoadSpritePart(const std::string& name);

// The words of an object slot in the engine state, which saves and scripts see.
enum ObjectWordIndex : int { kObjectLayer = 0, kObjectX = 1, kObjectY = 2, kObjectOpacity = 3 };
int& ObjectWord(int slot, int word);

// Frames a move of `time` milliseconds takes: 16 ms a frame, 64 while skipping or with fast
// effects.
int MoveFrames(int time);

// Draws sprite slot `slot` (its base, then its parts) with its top-left at (x, y) of the back
// buffer, at the blend set; the character viewer places the sprites itself.
void DrawSpriteSlotAt(int slot, int x, int y);
// The slot drawn at `step` of the automatic layout of `count` sprites in CharacterDrawOrder
// `order`.
int CharacterDrawSlot(int step, int count, int order);

// After every graph was thrown away: the layers' handles are forgotten, not freed.
void ForgetSpriteCacheGraphs();
void ForgetObjectGraphs();
void ForgetFaceGraphs();
