// Click maps: pictures with clickable areas, read from a section of the definition list "_MAP".
#include <string>

#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "core/Sub.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/Mmx.h"
#include "scene/Select.h"
#include "scene/SelectInternal.h"
#include "scene/Text.h"
#include "script/Expression.h"
#include "script/Script.h"

int gMapHasNoBase = 0;
// Holds the map's base, hover and third pictures, its parts and each area's looks, all owned here
// and released by FreeMapPictures.
ClickMapState gClickMap;

namespace {

// The slot nothing else runs in, so that reading "_MAP" never replaces a CALL2 sub-script.
constexpr int kMapListSlot = 2;
constexpr int kDefaultMapTransition = 1;
constexpr int kDefaultFadeAllTransition = 4;

void FreePicture(MapPicture& picture) {
    DeleteGraphHandle(picture.graph);
    DeleteSoftImageHandle(picture.image);
    // Both handles are deleted first, then the whole picture is reset to a default MapPicture,
    // dropping its size too.
    picture = MapPicture{};
}

// A private copy of the picture `name`, so that painting on it never touches the cache's.
MapPicture LoadMapPicture(const std::string& name) {
    MapPicture picture;
    if (name.empty()) return picture;
    // The width and height come from the cached picture; only the ARGB duplicate is kept.
    const int cached = LoadCachedPicture(SjisUpper(name), &picture.width, &picture.height);
    picture.image = DuplicateSoftImageArgb(cached);
    // A failed copy also clears the size, so an area sized from this picture gets zero width and
    // height.
    if (picture.image == -1) picture = MapPicture{};
    return picture;
}

void ReplacePicture(MapPicture& picture, const std::string& name) {
    FreePicture(picture);
    picture = LoadMapPicture(name);
}

void MakeGraph(MapPicture& picture) {
    DeleteGraphHandle(picture.graph);
    picture.graph = MakeGraphFromSoftImage(picture.image);
}

} // namespace

void FreeMapPictures() {
    for (MapPicture& picture : gClickMap.pictures)
        FreePicture(picture);
    for (MapPicture& part : gClickMap.parts)
        FreePicture(part);
    for (MapArea& area : gClickMap.areas) {
        for (MapPicture& look : area.looks)
            FreePicture(look);
    }
}

namespace {

// The body of case `caseIndex` (from 0) when it is shown, else 0. The ChoiceSet keeps the
// shown cases only, so the case is found by its rank among them; flags past the case count
// are left from earlier tables and never count.
int CaseBody(int caseIndex) {
    if (gBlockDepth < 0 || gBlockDepth >= kChoiceDepthCount) return 0;
    if (caseIndex < 0 || caseIndex >= kChoiceCapacity || gChoiceEnabled[caseIndex] == 0) return 0;
    // Example: enabled flags 1, 0, 1, 1 and caseIndex 3 give rank 2, so the body is set.pos[2].
    int rank = 0;
    for (int i = 0; i < caseIndex; ++i)
        rank += gChoiceEnabled[i] != 0 ? 1 : 0;
    const ChoiceSet& set = gChoiceSets[gBlockDepth];
    return rank < set.count ? set.pos[rank] : 0;
}

bool StartsWith(const std::string& line, const char* prefix) {
    // rfind starting at position 0 can only match at 0, so this is a prefix test.
    return line.rfind(prefix, 0) == 0;
}

// Reads the lines of one section into the map; the transition to start it with.
class MapSectionReader {
  public:
    explicit MapSectionReader(const std::string& name) : name_(name) {}

    // Lines arrive upper-cased. TYPE must come before GRA: and the area lines, since they read
    // gClickMap.type as it stands when they are reached. Any line without a keyword is an area.
    void Read(const std::string& line) {
        if (StartsWith(line, "TYPE")) {
            gClickMap.type = GetArgInt(line, 1);
        } else if (StartsWith(line, "GPARTS:")) {
            ReadParts(line);
        } else if (StartsWith(line, "GRA:")) {
            ReadPictures(line);
        } else if (StartsWith(line, "OBJ:")) {
            // The object is painted onto the map's private base only when its condition is
            // nonzero, so the cached picture is left as it was.
            if (EvaluateConditionText(GetArgField(line, 1)) != 0) {
                int w = 0, h = 0;
                const int object = LoadCachedPicture(SjisUpper(GetArgField(line, 2)), &w, &h);
                AlphaBlendSoftImageClipped(gClickMap.pictures[kMapBase].image, GetArgInt(line, 3),
                                           GetArgInt(line, 4), object);
            }
        } else {
            ReadArea(line);
        }
    }

    int Transition() const { return transition_; }

  private:
    void ReadParts(const std::string& line) {
        // Field 1 is the base and fields 2 onward fill parts 1 upward until an empty field.
        // parts[0] is never loaded here, and it is the part an out-of-range part number falls back
        // to.
        ReplacePicture(gClickMap.pictures[kMapBase], GetArgField(line, 1));
        for (int part = 1; part < kMapPartCapacity; ++part) {
            const std::string name = GetArgField(line, part + 1);
            if (name.empty()) break;
            ReplacePicture(gClickMap.parts[part], name);
        }
    }

    void ReadPictures(const std::string& line) {
        ReplacePicture(gClickMap.pictures[kMapBase], GetArgField(line, 1));
        const int type = gClickMap.type;
        // Types 3 and 4 take only a base and a transition number from field 2.
        if (type == 3 || type == 4) {
            transition_ = GetArgInt(line, 2);
            return;
        }
        ReplacePicture(gClickMap.pictures[kMapHover], GetArgField(line, 2));
        if (type == 2) {
            ReplacePicture(gClickMap.pictures[kMapThird], GetArgField(line, 3));
            // Any F in field 4 sets fadeAll, which every later type 2 area copies.
            if (GetArgField(line, 4).find('F') != std::string::npos) gClickMap.fadeAll = 1;
            transition_ = GetArgInt(line, 5);
            if (transition_ == 0) transition_ = kDefaultFadeAllTransition;
            return;
        }
        // For types 0 and 1, a field 3 that parses to a nonzero integer is the transition,
        // otherwise a third picture's name; a nonzero field 4 overrides. "GRA:A,B,5" gives
        // transition 5 and no third picture.
        const std::string third = GetArgField(line, 3);
        if (ParseIntLiteral(third) != 0)
            transition_ = ParseIntLiteral(third);
        else
            ReplacePicture(gClickMap.pictures[kMapThird], third);
        if (GetArgInt(line, 4) != 0) transition_ = GetArgInt(line, 4);
    }

    void ReadArea(const std::string& line) {
        const int type = gClickMap.type;
        // Type 4 maps take no areas.
        if (type == 4) return;
        // Every area line uses up a case index, even when dropped, so cases follow the order of
        // the lines.
        const int caseIndex = nextCase_++;
        // Type 3 keeps areas whose case is hidden; the other types drop them.
        if (type != 3 && CaseBody(caseIndex) == 0) return;
        if (gChoiceCount >= kSelectCapacity) {
            ReportScriptMessage(kRunTimeMessage,
                                "CMAP " + name_ + ": more than 30 areas, the rest are left out");
            return;
        }
        MapArea& area = gClickMap.areas[gChoiceCount];
        SelectRect& r = gSelectRects[gChoiceCount];
        area = MapArea{};
        area.caseIndex = caseIndex;
        r = SelectRect{};
        // For type 0, field 0 is a marker ("*" fades the area), so its coordinates start at field
        // 1.
        r.x1 = GetArgInt(line, type == 0 ? 1 : 0);
        r.y1 = GetArgInt(line, type == 0 ? 2 : 1);
        if (type == 0) {
            const std::string marker = GetArgField(line, 0);
            area.fadeFlag = marker == "*" ? 1 : 0;
            r.x2 = GetArgInt(line, 3);
            r.y2 = GetArgInt(line, 4);
            // An empty source field makes the area's hover picture read from the area's own
            // position.
            r.sourceX = GetArgField(line, 5).empty() ? r.x1 : GetArgInt(line, 5);
            r.sourceY = GetArgField(line, 6).empty() ? r.y1 : GetArgInt(line, 6);
        } else if (type == 1) {
            area.part = PartIndex(GetArgInt(line, 2));
            area.hoverX = GetArgInt(line, 3);
            area.hoverY = GetArgInt(line, 4);
            area.hoverPart = PartIndex(GetArgInt(line, 5));
            // A type 1 area takes its size from its part picture.
            r.x2 = r.x1 + gClickMap.parts[area.part].width;
            r.y2 = r.y1 + gClickMap.parts[area.part].height;
        } else if (type == 2) {
            r.x2 = GetArgInt(line, 2);
            r.y2 = GetArgInt(line, 3);
            r.sourceX = r.x1;
            r.sourceY = r.y1;
            area.fadeFlag = gClickMap.fadeAll;
            // For type 2, the area's rectangle of the third picture is painted onto the same place
            // on the base.
            BlitSoftImageRect(gClickMap.pictures[kMapBase].image, r.x1, r.y1,
                              gClickMap.pictures[kMapThird].image, r.x1, r.y1, r.x2, r.y2);
        } else {
            for (int look = 0; look < 4; ++look)
                area.looks[look] = LoadMapPicture(GetArgField(line, 2 + look));
            // For type 3, looks come from fields 2 to 5, and the area is the size of the normal
            // look.
            r.x2 = r.x1 + area.looks[kMapNormalLook].width;
            r.y2 = r.y1 + area.looks[kMapNormalLook].height;
        }
        ++gChoiceCount;
    }

    // Part numbers outside 1 to 29 name no picture.
    static int PartIndex(int part) { return part >= 1 && part < kMapPartCapacity ? part : 0; }

    std::string name_;
    int nextCase_ = 0;
    int transition_ = kDefaultMapTransition;
};

} // namespace

void BeginClickMap(const std::string& name) {
    ResetSelectState();
    // If "_MAP" fails to load, the map returns at once, leaving the state cleared by
    // ResetSelectState.
    if (LoadScriptIntoSlot("_MAP", kMapListSlot) != 0) return;
    const TextLineList& lines = gScriptSlots[kMapListSlot].strings;
    const std::string upper = SjisUpper(name);
    const int heading = lines.IndexOf(":" + upper);
    // A missing ":NAME" heading is reported and the game mode is left unchanged.
    if (heading < 0) {
        ReportScriptMessage(kRunTimeMessage, "CMAP " + name);
        return;
    }
    MapSectionReader reader(upper);
    for (int i = heading + 1; i < lines.Count(); ++i) {
        const std::string line = SjisUpper(lines[i]);
        // The next heading ends the section; empty lines are skipped.
        if (StartsWith(line, ":")) break;
        if (!line.empty()) reader.Read(line);
    }
    MovePointerToFirstEntry();
    gGameMode = kClickMapMode;
    // Graphs are made only after the mode is set, because CreateClickMapGraphs does nothing
    // outside the click map mode.
    CreateClickMapGraphs();
    gMapHasNoBase = gClickMap.pictures[kMapBase].graph == -1 ? 1 : 0;
    StartTransition(reader.Transition());
    // Saved once the map is up, so that the save counts the map's block as a choice's and a
    // load comes back to this map instead of one block deeper.
    AutoSaveAtChoice();
    MarkFrameChanged();
}

void EndClickMap() {
    MapPicture& base = gClickMap.pictures[kMapBase];
    const MapPicture& hover = gClickMap.pictures[kMapHover];
    // The hovered area's rectangle of the hover picture is painted onto the base first. For an
    // area at (100,50)-(160,80) with source (0,0), the rectangle (0,0)-(60,30) is copied to
    // (100,50).
    if (gSelectHover >= 1 && gSelectHover <= gChoiceCount && hover.image != -1) {
        const SelectRect& r = gSelectRects[gSelectHover - 1];
        BlitSoftImageRect(base.image, r.x1, r.y1, hover.image, r.sourceX, r.sourceY, r.sourceX + r.x2 - r.x1,
                          r.sourceY + r.y2 - r.y1);
    }
    gSelectCancelTarget = 0;
    gSelectHover = 0;
    for (MapArea& area : gClickMap.areas)
        area.fade = 0;
    // The chosen area stays in view: the background shows the base as it is now, through a
    // graph of its own, since the map's pictures go.
    if (gClickMap.type <= 2 && base.image != -1) {
        DeleteGraphHandle(gBgGraph);
        gBgGraph = MakeGraphFromSoftImage(base.image);
    }
    FreeMapPictures();
    gChoiceCount = 0;
    gMapHasNoBase = 0;
    if (gVarG[KeepSkipAfterChoice] == 0) SetSkipping(0);
    MarkFrameChanged();
}

void CreateClickMapGraphs() {
    if (gGameMode != kClickMapMode) return;
    // MakeGraph deletes a picture's old graph before making one from its image.
    for (MapPicture& picture : gClickMap.pictures)
        MakeGraph(picture);
    for (MapPicture& part : gClickMap.parts)
        MakeGraph(part);
    for (MapArea& area : gClickMap.areas) {
        for (MapPicture& look : area.looks)
            MakeGraph(look);
    }
}

int ClickMapAreaTarget(int area) {
    // Areas count from 0. An index outside the shown areas, or an area whose case is hidden, gives
    // 0.
    if (area < 0 || area >= gChoiceCount) return 0;
    return CaseBody(gClickMap.areas[area].caseIndex);
}

bool ClickMapAreaSelectable(int area) {
    return ClickMapAreaTarget(area) != 0;
}
