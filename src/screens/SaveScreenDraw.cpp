// The save and load screen's drawing: hovered, pressed and selected controls are the same
// rectangle copied from the on-state or hover picture over the base picture.
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "screens/Save.h"
#include "screens/SaveScreenState.h"

namespace {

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

void DrawSlots() {
    for (int i = 0; i < SlotsOnPage(); ++i) {
        const ScreenRect r = SaveSlotRect(i);
        const int slot = SlotOfIndex(i);
        DrawAt(r.x, r.y, gSaveScreenHover == kHoverFirstSlot + i ? gSaveScreen.hoverFrame.graph : gSaveScreen.frame.graph);
        if (gSlotExists[slot - 1] != 0) DrawAt(r.x, r.y, gSaveScreen.slots[i].graph);
        if (slot == gLatestSave)
            DrawAt(r.x + gGameConfig[kCfgLatestSaveMarkerX], r.y + gGameConfig[kCfgLatestSaveMarkerY],
                   gSaveScreen.latest.graph);
    }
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
    DrawAt(0, 0, parts.base.graph);
    DrawRectFrom(PageTabRect(gSavePage), parts.on.graph);
    DrawSlots();

    SetBlendMode(1, parts.hoverMissing ? kTranslucentHover : 255);
    if (gSaveScreenHover >= kButtonDelete && gSaveScreenHover <= kButtonLoadMode)
        DrawRectFrom(ButtonRect(gSaveScreenHover), hoverGraph);
    if (gSaveScreenSubMode == kSubModeNone && gGameConfig[kCfgSaveModeButton] > 0)
        DrawRectFrom(ButtonRect(gSaveScreenMode == kSaveMode ? kButtonSaveMode : kButtonLoadMode), parts.on.graph);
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
