// The compositor's drawing of a click map.
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/Select.h"
#include "scene/SelectInternal.h"

namespace {

// Draws the click map once per frame: it first advances the confirm blink, then paints the base
// picture and draws the areas in the way the map's type asks. Types 0 and 2 lay cut-outs of the
// hover picture between object layers 1 and 2, and keep fading the looks of areas the pointer
// left. Type 1 lays each area's part picture plus one hover part. Type 3 picks one of four state
// pictures per area. Every path reads the rectangles, hover, chosen entry and screen origin that
// the selection input keeps, and the blink's hidden phase suppresses the chosen area.
constexpr int kFullFade = 16;

// Copies the rectangle-sized piece of the hover picture found at (sourceX, sourceY) onto the
// area's screen place, using blend mode 1 at the given opacity. For example, a 40x20 area at
// (100,50) with origin (8,0) gets a 40x20 cut drawn at (108,50).
void DrawHoverLook(int area, int opacity) {
    const SelectRect& r = gSelectRects[area];
    SetBlendMode(1, opacity);
    DrawGraphPart(r.x1 + gScreenOrigin.x, r.y1 + gScreenOrigin.y, r.sourceX, r.sourceY, r.x2 - r.x1,
                  r.y2 - r.y1, gClickMap.pictures[kMapHover].graph, 1);
}

// Types 0 and 2: the hovered area's look from the hover picture, and the looks of areas the
// pointer left fading out (or gone at once).
void DrawHoverLooks(bool chosenHidden) {
    // Entries are numbered from 1 in gSelectHover and gChoiceSelected, hence the i + 1
    // comparisons.
    for (int i = 0; i < gChoiceCount; ++i) {
        MapArea& area = gClickMap.areas[i];
        if (i + 1 == gSelectHover) {
            // The hovered area is held at full fade, so once the pointer leaves, its look starts
            // fading from 16.
            area.fade = kFullFade;
            // While the blink hides the chosen entry, only its drawing is skipped; its fade is
            // still refilled.
            if (!(chosenHidden && i + 1 == gChoiceSelected)) DrawHoverLook(i, 255);
            continue;
        }
        if (area.fade <= 0) continue;
        // Opacity is fade x 16: a fade of 10 draws at 160, and a fade of 1 draws at 16.
        DrawHoverLook(i, area.fade * 16);
        // The next frame shows the look fainter, or without it.
        area.fade = area.fadeFlag != 0 ? area.fade - 1 : 0;
        // A fading look changes the picture again next frame, so frames keep being marked changed
        // until the fade reaches 0.
        MarkFrameChanged();
    }
    // Restores full opacity for everything drawn after the looks.
    SetBlendMode(1, 255);
}

// Type 1 draws each area's own part picture at its rectangle's corner. The hovered area alone then
// adds its hover part at hoverX/hoverY, drawn last so it lies on top.
void DrawPartsMap() {
    for (int i = 0; i < gChoiceCount; ++i) {
        const MapArea& area = gClickMap.areas[i];
        const SelectRect& r = gSelectRects[i];
        DrawGraphAt(r.x1 + gScreenOrigin.x, r.y1 + gScreenOrigin.y, gClickMap.parts[area.part].graph, 1);
    }
    if (gSelectHover == 0) return;
    const MapArea& hovered = gClickMap.areas[gSelectHover - 1];
    DrawGraphAt(hovered.hoverX + gScreenOrigin.x, hovered.hoverY + gScreenOrigin.y,
                gClickMap.parts[hovered.hoverPart].graph, 1);
}

// Type 3 chooses each area's look in this order: disabled, selected, hover, else normal. A wanted
// look whose graph is -1 falls back to normal.
void DrawStatePictureMap(bool chosenHidden) {
    for (int i = 0; i < gChoiceCount; ++i) {
        const MapArea& area = gClickMap.areas[i];
        const SelectRect& r = gSelectRects[i];
        int look = kMapNormalLook;
        // An area that cannot be selected never shows the hover or selected look, even under the
        // pointer.
        if (!ClickMapAreaSelectable(i)) {
            if (area.looks[kMapDisabledLook].graph != -1) look = kMapDisabledLook;
        } else if (i + 1 == gChoiceSelected && area.looks[kMapSelectedLook].graph != -1) {
            // During the blink's hidden phase the chosen area is not drawn at all, so the base
            // shows through.
            if (chosenHidden) continue;
            look = kMapSelectedLook;
        } else if (i + 1 == gSelectHover && area.looks[kMapHoverLook].graph != -1) {
            look = kMapHoverLook;
        }
        DrawGraphAt(r.x1 + gScreenOrigin.x, r.y1 + gScreenOrigin.y, area.looks[look].graph, 1);
    }
}

} // namespace

// The blink step runs before the mode check because the step may end the selection, and a map that
// has just ended must not be drawn.
void DrawClickMap() {
    const bool chosenHidden = StepChoiceBlink();
    // The blink's last frame ends the map.
    if (gGameMode != kClickMapMode) return;
    SetBlendMode(1, 255);
    // The base goes first so every look and object layer lies above it.
    DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, gClickMap.pictures[kMapBase].graph, 0);
    switch (gClickMap.type) {
    case 0:
    case 2:
        // Object layer 1 lies under the hover looks and layer 2 lies above them.
        DrawObjectsOfLayer(1);
        DrawHoverLooks(chosenHidden);
        DrawObjectsOfLayer(2);
        break;
    case 1:
        DrawPartsMap();
        break;
    case 3:
        DrawStatePictureMap(chosenHidden);
        break;
    // Type 4 and any other value shows only the base picture.
    default:
        break;
    }
}
