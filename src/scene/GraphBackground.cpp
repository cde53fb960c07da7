// The background and the overlay: choosing and loading their pictures.
#include "scene/GraphBackground.h"

#include <cstdint>

#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "core/Sub.h"
#include "core/TitleServices.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphBackgroundInternal.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"

std::string gBgName;
int gBgSoft = -1;
int gBgGraph = -1;
std::string gOverlayName;
int gOverlayGraph = -1;
std::string gBgAnimName;
int gBgZoomSoft = -1;
int gBgZoomGraph = -1;

int gBgColourSoft = -1;
int gBgPartCount = 0;
int gBgPartSlots[kBgPartLimit] = {};
BgPartCacheEntry gBgPartCache[kBgPartCacheSize];
BgZoomBaseEntry gBgZoomBaseCache[kBgZoomBaseCacheSize];
int gBgAnimGraph = -1;
int gBgAnimDigits = 0;
int gBgAnimStart = 0;
int gBgAnimFrame = 0;

const char* const kBgMissingSuffix = "\x20\x82\xaa\x82\xc8\x82\xa2";

namespace {

// A composite's elements: at most this many lines after its name, empty ones included.
constexpr int kCompositeLineLimit = 10;
constexpr int kPartAge = 10;
// The lowest age a slot can have is 0, so any slot is below this.
constexpr int kAgeBound = 100;

bool IsColourName(const std::string& name) {
    return !name.empty() && name[0] == 'S' && (name.size() == 4 || name.size() == 5);
}

// One hexadecimal digit as a colour level: d x 16, or 255 for anything else.
int HexLevel(char c) {
    if (c >= '0' && c <= '9') return (c - '0') * 16;
    if (c >= 'A' && c <= 'F') return (c - 'A' + 10) * 16;
    return 255;
}

// A screen-sized image of one colour (0xAARRGGBB); -1 when it cannot be made.
int MakeColourImage(bool withAlpha, uint32_t colour) {
    const int soft = withAlpha ? CreateSoftImageARGB8(gScreenSize.width, gScreenSize.height)
                               : CreateSoftImageXRGB8(gScreenSize.width, gScreenSize.height);
    FillSoftImageColor(soft, 0, 0, gScreenSize.width, gScreenSize.height, colour);
    return soft;
}

void FreePartSlot(BgPartCacheEntry& slot) {
    FreeGraph(slot.graph);
    slot.name.clear();
    slot.age = 0;
}

// The new base picture `soft` becomes the shown one with a new graph.
void ShowBase(int soft) {
    ReplaceGraph(&gBgGraph, soft == -1 ? -1 : MakeGraphFromSoftImage(soft));
    gBgSoft = soft;
}

// A solid colour from characters 2 to 4 of the name; a fifth character is ignored.
void ShowColour(const std::string& work) {
    gBgColourSoft =
        MakeColourImage(false, 0xFF000000u | static_cast<uint32_t>(ParseHexColor3(work.substr(1))));
    FindOrLoadBackgroundPart("");
    ShowBase(gBgColourSoft);
}

// The composite's base and parts; false (reported) when the definition is absent or a picture
// is missing, which ends the command there.
bool ShowComposite(const std::string& work, std::string* baseName, int* width, int* height) {
    std::vector<std::string> elements;
    if (!FindCompositeElements(work, &elements) || elements.empty()) {
        ReportScriptMessage(kRunTimeMessage, "GRA:" + work + kBgMissingSuffix);
        return false;
    }
    // The picture cache reports a picture it cannot find.
    *baseName = SjisUpper(elements[0]);
    const int base = LoadCachedPicture(*baseName, width, height);
    if (base == -1) return false;
    if (base != gBgSoft || gVarS[ColourTone] != 0 || gVarS[Negative] != 0) ShowBase(base);
    for (size_t i = 1; i < elements.size() && i <= kBgPartLimit; ++i) {
        const BgPartElement part = ParsePartElement(elements[i]);
        const int slot = FindOrLoadBackgroundPart(part.name);
        if (slot == -1) return false;
        gBgPartSlots[i - 1] = slot;
        gBgPartCount = static_cast<int>(i);
        gBgPartCache[slot].x = part.x;
        gBgPartCache[slot].y = part.y;
    }
    return true;
}

// A plain picture; a missing one shows nothing, and a zoom that is on or armed ends.
void ShowPlainPicture(const std::string& work, int* width, int* height) {
    const int soft = LoadCachedPicture(work, width, height);
    if (soft != gBgSoft) {
        FindOrLoadBackgroundPart("");
        ShowBase(soft);
    }
    if (soft == -1) {
        *width = 0;
        *height = 0;
        if (gVarS[BgZoomMode] != kBgZoomOff) gVarS[BgZoomMode] = kBgZoomEnding;
    }
}

} // namespace

void ReplaceGraph(int* graph, int next) {
    MarkFrameChanged();
    DeleteGraphHandle(*graph);
    *graph = next;
}

int ParseHexColor3(const std::string& text) {
    int colour = 0;
    for (size_t i = 0; i < 3; ++i)
        colour = colour << 8 | HexLevel(i < text.size() ? text[i] : '\0');
    return colour;
}

bool FindCompositeElements(const std::string& name, std::vector<std::string>* elements) {
    const int at = gBgDefs.IndexOf(name);
    if (at < 0) return false;
    elements->clear();
    for (int i = at + 1; i < gBgDefs.Count() && i <= at + kCompositeLineLimit; ++i) {
        const std::string& line = gBgDefs[i];
        if (!line.empty() && line[0] == '#') break;
        if (!line.empty()) elements->push_back(line);
    }
    return true;
}

BgPartElement ParsePartElement(const std::string& element) {
    BgPartElement part;
    part.name = SjisUpper(GetArgField(element, 0));
    if (element.find(',') != std::string::npos) {
        part.x = GetArgInt(element, 1);
        part.y = GetArgInt(element, 2);
    }
    return part;
}

void LoadBackground(const std::string& name, int transition) {
    MarkFrameChanged();
    const std::string work = MapImageName(name, kBackgroundName);
    gBgName = name;
    if (work.empty()) return;
    FreeSoft(gBgColourSoft);
    MarkCgSeen(name);
    if (gVarS[BgZoomMode] == kBgZoomSequence) StartMovieBackground("");
    if (gVarS[BgZoomMode] == kBgZoomOn && LoadZoomedBackground(work, transition)) return;

    gBgPartCount = 0;
    std::string baseName = work;
    int width = 0, height = 0;
    if (IsColourName(work)) {
        ShowColour(work);
        width = gScreenSize.width;
        height = gScreenSize.height;
    } else if (work[0] == '#') {
        if (!ShowComposite(work, &baseName, &width, &height)) return;
    } else {
        ShowPlainPicture(work, &width, &height);
    }
    FollowUpBackgroundZoom(baseName, width, height);
    if (transition >= 0) StartTransition(transition);
}

int FindOrLoadBackgroundPart(const std::string& name) {
    if (name.empty()) {
        for (BgPartCacheEntry& slot : gBgPartCache)
            FreePartSlot(slot);
        return 0;
    }
    for (BgPartCacheEntry& slot : gBgPartCache) {
        if (slot.age > 0 && --slot.age == 0) FreePartSlot(slot);
    }
    int oldest = 0;
    int oldestAge = kAgeBound;
    for (int i = 0; i < kBgPartCacheSize; ++i) {
        BgPartCacheEntry& slot = gBgPartCache[i];
        if (slot.age > 0 && slot.name == name) {
            slot.age = kPartAge;
            return i;
        }
        if (slot.age < oldestAge) {
            oldest = i;
            oldestAge = slot.age;
        }
    }
    int width = 0, height = 0;
    const int soft = LoadCachedPicture(name, &width, &height);
    if (soft == -1) return -1;
    BgPartCacheEntry& slot = gBgPartCache[oldest];
    ReplaceGraph(&slot.graph, MakeGraphFromSoftImage(soft));
    slot.soft = soft;
    slot.name = name;
    slot.width = width;
    slot.height = height;
    slot.age = kPartAge;
    return oldest;
}

void LoadOverlayPicture(const std::string& name, int transition) {
    MarkFrameChanged();
    gOverlayName = name;
    if (name.empty() || name == "OFF") {
        ReplaceGraph(&gOverlayGraph, -1);
        StartTransition(transition);
        return;
    }
    if (IsColourName(name)) {
        const uint32_t alpha = name.size() == 5 ? static_cast<uint32_t>(HexLevel(name[4])) : 255u;
        const int soft =
            MakeColourImage(true, alpha << 24 | static_cast<uint32_t>(ParseHexColor3(name.substr(1))));
        ReplaceGraph(&gOverlayGraph, MakeGraphFromSoftImage(soft));
        DeleteSoftImageHandle(soft);
    } else {
        int width = 0, height = 0;
        const int soft = LoadCachedPicture(name, &width, &height);
        if (soft == -1) return;
        ReplaceGraph(&gOverlayGraph, MakeGraphFromSoftImage(soft));
    }
    if (transition >= 0) StartTransition(transition);
}

void ClearOverlayPicture() {
    MarkFrameChanged();
    ReplaceGraph(&gOverlayGraph, -1);
    gOverlayName.clear();
}

std::string SequenceFramePath(const std::string& name, int digits, int frame) {
    std::string number = std::to_string(frame);
    if (static_cast<int>(number.size()) < digits)
        number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
    return "qv_jpg\\" + name + number + ".JPG";
}

void ForgetBackgroundGraphs() {
    MarkFrameChanged();
    gBgGraph = -1;
    FindOrLoadBackgroundPart("");
}

void ReleaseBackgroundGraphs() {
    ReplaceGraph(&gBgGraph, -1);
    ReplaceGraph(&gOverlayGraph, -1);
    ReplaceGraph(&gBgZoomGraph, -1);
    ForgetBackgroundGraphs();
}

void RebuildBackgroundLayers(int gameMode) {
    // A story that stopped or ended still shows the adventure scene as it was left: its layers
    // come back like those of a story in play, or a screen-mode change would leave it black.
    if (gameMode < kScriptEndedMode || gameMode > kBattleMode) return;
    // Loading the background stops a running sequence and forgets its name.
    const std::string sequence = gBgAnimName;
    gBgSoft = -1;
    LoadBackground(gBgName, -1);
    if (gameMode <= kChoiceMode) LoadOverlayPicture(gOverlayName, -1);
    if (gameMode <= kAdventureMode && !sequence.empty()) StartBackgroundAnimation(sequence);
}
