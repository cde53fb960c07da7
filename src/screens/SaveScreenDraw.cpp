// The save and load screen's drawing: hovered, pressed and selected controls are the same
// rectangle copied from the on-state or hover picture over the base picture.
#include <string>

#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameCheck.h"
#include "scene/GraphCache.h"
#include "screens/Save.h"
#include "screens/SaveScreenState.h"

namespace {

// The picture cache's name for the base with the slot frames: no store has a picture of it.
constexpr const char* kFramedName = "save screen framed";

constexpr int kTranslucentHover = 200;
constexpr int kTranslucentTab = 150;

void DrawRectFrom(const ScreenRect& r, int graph) {
    DrawGraphPart(gScreenOrigin.x + r.x, gScreenOrigin.y + r.y, r.x, r.y, r.w, r.h, graph, 1);
}

void DrawAt(int x, int y, int graph) {
    DrawGraphAt(gScreenOrigin.x + x, gScreenOrigin.y + y, graph, 1);
}

bool Blinking() {
    return (gFrameCount & 8) != 0;
}

bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
           a.y < b.y + b.h && b.y < a.y + a.h;
}

// The rectangle the graph covers drawn at (x, y) of the game area; empty for no graph.
ScreenRect GraphRect(int x, int y, int graph) {
    int w = 0, h = 0;
    if (GetGraphSize(graph, &w, &h) != 0) return {x, y, 0, 0};
    return {x, y, w, h};
}

ScreenRect LatestMarkRect(const ScreenRect& slot) {
    return GraphRect(slot.x + gGameConfig[kCfgLatestSaveMarkerX], slot.y + gGameConfig[kCfgLatestSaveMarkerY],
                     gSaveScreen.latest.graph);
}

// Each slot's picture and latest-save mark, each over its frame unless the frames are drawn.
void DrawSlots(bool framesDrawn) {
    for (int i = 0; i < SlotsOnPage(); ++i) {
        const ScreenRect r = SaveSlotRect(i);
        const int slot = SlotOfIndex(i);
        if (!framesDrawn)
            DrawAt(r.x, r.y,
                   gSaveScreenHover == kHoverFirstSlot + i ? gSaveScreen.hoverFrame.graph
                                                           : gSaveScreen.frame.graph);
        if (gSlotExists[slot - 1] != 0) DrawAt(r.x, r.y, gSaveScreen.slots[i].graph);
        if (slot == gLatestSave) {
            const ScreenRect mark = LatestMarkRect(r);
            DrawAt(mark.x, mark.y, gSaveScreen.latest.graph);
        }
    }
}

// The form under which the base with the slot frames is kept: the pictures, the game area and
// every frame's place. Empty where it cannot be kept or drawn in place of its parts: a picture
// shows the game, a slot is pointed at (its frame is the hover frame), the base is not exactly
// the game area or lets something show through, a frame reaches outside the game area or under
// the page's tab (drawn before the frames), or a slot's picture or mark lies under a later
// slot's frame (the frames are drawn first).
std::string FramedForm() {
    const SaveScreenParts& parts = gSaveScreen;
    const int slots = SlotsOnPage();
    const bool slotPointedAt =
        gSaveScreenHover >= kHoverFirstSlot && gSaveScreenHover < kHoverFirstSlot + slots;
    if (parts.shownPictures.empty() || slotPointedAt) return {};
    const ScreenRect area{0, 0, gScreenSize.width, gScreenSize.height};
    const ScreenRect base = GraphRect(0, 0, parts.base.graph);
    if (GetGraphOpaque(parts.base.graph) != 1 || base.w != area.w || base.h != area.h) return {};
    const ScreenRect tab = PageTabRect(gSavePage);
    std::string form = parts.shownPictures + " in " + std::to_string(area.w) + "x" + std::to_string(area.h);
    for (int j = 0; j < slots; ++j) {
        const ScreenRect r = SaveSlotRect(j);
        const ScreenRect frame = GraphRect(r.x, r.y, parts.frame.graph);
        const bool inside =
            frame.x >= 0 && frame.y >= 0 && frame.x + frame.w <= area.w && frame.y + frame.h <= area.h;
        if (!inside || Overlaps(frame, tab)) return {};
        for (int i = 0; i < j; ++i) {
            const ScreenRect earlier = SaveSlotRect(i);
            if (Overlaps(GraphRect(earlier.x, earlier.y, parts.slots[i].graph), frame) ||
                Overlaps(LatestMarkRect(earlier), frame))
                return {};
        }
        form += " " + std::to_string(frame.x) + "," + std::to_string(frame.y) + "," +
                std::to_string(frame.w) + "x" + std::to_string(frame.h);
    }
    return form;
}

// The base with the frames just drawn over the game area is kept in the picture cache; the
// checking mode (TOLV_CHECK_REDRAW=1) draws them at every frame and stops the run if they
// differ from the kept picture.
void KeepOrCheckFramed(const std::string& form) {
    SaveScreenPicture& framed = gSaveScreen.framed;
    const ScreenPoint o = gScreenOrigin;
    const int composed = MakeSoftImageFromScreen(o.x, o.y, o.x + gScreenSize.width, o.y + gScreenSize.height);
    if (framed.soft != -1) {
        CheckKeptPicture(framed.soft, composed, "the save screen's slot frames");
        DeleteSoftImageHandle(composed);
        return;
    }
    if (composed == -1) return;
    framed.soft = KeepCachedScreenPictureMade(kFramedName, form, composed);
    RemakeSaveScreenGraph(framed);
}

// The base, the page's tab and the slots. The base with the frames is the same at every
// opening and on every page, so it is drawn once and then put back with one copy instead of
// a blend of each frame.
void DrawPage() {
    const SaveScreenParts& parts = gSaveScreen;
    const std::string form = FramedForm();
    if (form.empty()) {
        DrawAt(0, 0, parts.base.graph);
        DrawRectFrom(PageTabRect(gSavePage), parts.on.graph);
        DrawSlots(false);
        return;
    }
    SaveScreenPicture& framed = gSaveScreen.framed;
    if (form != gSaveScreen.framedForm) {
        FreeSaveScreenPicture(framed);
        framed.soft = FindCachedScreenPictureMade(kFramedName, form);
        RemakeSaveScreenGraph(framed);
        gSaveScreen.framedForm = form;
    }
    if (framed.graph == -1 || SkippedFramesChecked()) {
        DrawAt(0, 0, parts.base.graph);
        for (int i = 0; i < SlotsOnPage(); ++i) {
            const ScreenRect r = SaveSlotRect(i);
            DrawAt(r.x, r.y, parts.frame.graph);
        }
        KeepOrCheckFramed(form);
    } else {
        DrawAt(0, 0, framed.graph);
    }
    DrawRectFrom(PageTabRect(gSavePage), parts.on.graph);
    DrawSlots(true);
}

// SAVE_DEL_RECT of the system definitions: its fields 1 to 4 as left, top, right, bottom.
constexpr int kDeleteRectLeft = 84;
constexpr int kDeleteRectTop = 85;
constexpr int kDeleteRectBottom = 86;
constexpr int kDeleteRectRight = 87;

// The delete mode's rectangle, when the system definitions set one.
bool DeleteModeRect(ScreenRect* r) {
    const int* layout = gSystemLayout;
    *r = {layout[kDeleteRectLeft], layout[kDeleteRectTop], layout[kDeleteRectRight] - layout[kDeleteRectLeft],
          layout[kDeleteRectBottom] - layout[kDeleteRectTop]};
    return r->w > 0 && r->h > 0;
}

void DrawSubModeMarks() {
    const int on = gSaveScreen.on.graph;
    ScreenRect deleteRect{};
    switch (gSaveScreenSubMode) {
    case kSubModeDelete:
        if (DeleteModeRect(&deleteRect)) {
            DrawRectFrom(deleteRect, on);
        } else if (Blinking()) {
            DrawRectFrom(ButtonRect(kButtonDelete), on);
        }
        break;
    case kSubModeCopySource:
        DrawRectFrom(ButtonRect(kButtonCopy), on);
        break;
    case kSubModeMoveSource:
        DrawRectFrom(ButtonRect(kButtonMove), on);
        break;
    case kSubModeCopyTarget:
        if (Blinking()) DrawRectFrom(ButtonRect(kButtonCopy), on);
        break;
    case kSubModeMoveTarget:
        if (Blinking()) DrawRectFrom(ButtonRect(kButtonMove), on);
        break;
    default:
        break;
    }
}

} // namespace

int SaveLoadScreenCover() {
    return gSaveScreen.base.graph;
}

void DrawSaveLoadScreen() {
    const SaveScreenParts& parts = gSaveScreen;
    const int hoverGraph = parts.hoverMissing ? parts.on.graph : parts.hover.graph;
    SetBlendMode(1, 255);
    DrawPage();

    SetBlendMode(1, parts.hoverMissing ? kTranslucentHover : 255);
    if (gSaveScreenHover >= kButtonDelete && gSaveScreenHover <= kButtonLoadMode)
        DrawRectFrom(ButtonRect(gSaveScreenHover), hoverGraph);
    if (gSaveScreenSubMode == kSubModeNone && gGameConfig[kCfgSaveModeButton] > 0)
        DrawRectFrom(ButtonRect(gSaveScreenMode == kSaveMode ? kButtonSaveMode : kButtonLoadMode),
                     parts.on.graph);
    if (gGameConfig[kCfgThumbnailsInSlots] == 0)
        DrawAt(gGameConfig[kCfgThumbnailX], gGameConfig[kCfgThumbnailY], gPreviewGraph);

    const int tab = gSaveScreenHover - 1;
    if (tab >= 0 && tab < kSavePageCapacity && tab != gSavePage) {
        SetBlendMode(1, parts.hoverMissing ? kTranslucentTab : 255);
        DrawRectFrom(PageTabRect(tab), hoverGraph);
    }
    SetBlendMode(1, 255);
    DrawSubModeMarks();
}
