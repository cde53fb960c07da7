// What the background layer's files share; nothing outside them (and their tests) uses it.
#pragma once

#include <string>
#include <vector>

constexpr int kBgPartCacheSize = 10;
constexpr int kBgPartLimit = 9;
constexpr int kBgZoomBaseCacheSize = 4;

struct BgPartCacheEntry {
    std::string name;
    int graph = -1;
    int soft = -1; // the picture cache's
    int width = 0;
    int height = 0;
    // Where the part was last placed.
    int x = 0;
    int y = 0;
    // 0 free; 10 when used, less 1 at every later call of FindOrLoadBackgroundPart.
    int age = 0;
};

// A private copy of a recent base picture for zoom mode.
struct BgZoomBaseEntry {
    std::string name;
    int soft = -1;
    int width = 0;
    int height = 0;
};

// The screen-sized colour image of an "S" background, -1 when none.
extern int gBgColourSoft;
// The parts of the shown composite: their part cache slots in definition order.
extern int gBgPartCount;
extern int gBgPartSlots[kBgPartLimit];
extern BgPartCacheEntry gBgPartCache[kBgPartCacheSize];
// Most recent first.
extern BgZoomBaseEntry gBgZoomBaseCache[kBgZoomBaseCacheSize];
extern int gBgAnimGraph;
// The digits of the sequence's frame numbers, apart from those of ANIM's sequence.
extern int gBgAnimDigits;
extern int gBgAnimStart;
extern int gBgAnimFrame;

// S[150]: the zoom mode.
constexpr int kBgZoomOff = 0;
constexpr int kBgZoomArmed = 1;
constexpr int kBgZoomOn = 2;
constexpr int kBgZoomEnding = 3;
constexpr int kBgZoomSequence = 5;

// " がない" ("is missing"), after the kind and the name.
extern const char* const kBgMissingSuffix;

// Replaces the graph held in *graph by `next` (which may be -1).
void ReplaceGraph(int* graph, int next);
// The element lines of the composite `name` in gBgDefs (the base first, empty lines left
// out); false when the definition is absent.
bool FindCompositeElements(const std::string& name, std::vector<std::string>* elements);
// A part element "name[,x,y]".
struct BgPartElement {
    std::string name;
    int x = 0;
    int y = 0;
};
BgPartElement ParsePartElement(const std::string& element);
// The zoom path of LoadBackground while zoom mode is on: true when it showed the background.
bool LoadZoomedBackground(const std::string& work, int transition);
// After the normal path: turns an armed zoom on with a bake of the new background, or ends an
// ending zoom. baseName and the size are those of the base picture.
void FollowUpBackgroundZoom(const std::string& baseName, int width, int height);
