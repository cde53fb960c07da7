// The animated click-wait icon beside the text, and its next cell drawn alone over the pixels
// kept under it.
#include <cstdint>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/Makescr.h"
#include "scene/MakescrInternal.h"
#include "scene/Text.h"
#include "scene/Win.h"

namespace {

struct ClickIconAnimation {
    int index = 0;
    int delay = 0;
    // Stepped already in this frame, before it was known to be composed.
    bool stepped = false;
    // The pixels under the icon as the last whole compose left them, kept only where nothing
    // drawn after the icon in that compose could cover it: the next cell is drawn over them
    // instead of composing the whole frame again.
    BackBufferPatch under;
    bool underKept = false;
    // The back buffer's draw count just after the icon was drawn, and at the end of the last
    // composed frame: any other draw makes the kept pixels stale.
    uint64_t drawsAfterIcon = 0;
    uint64_t drawsAtFrameEnd = 0;
};
ClickIconAnimation gClickIcon;

// The click-wait icon is shown in this frame (the compositor reaches it and it is wanted).
bool ClickWaitIconShown() {
    return gOverlayMode == kNoOverlay && gGameMode == kAdventureMode && gScriptWaitState == kWaitPageClick &&
           gSkipping == 0 && gTextBusy == 0;
}

int ClickIconCells() {
    return gGameConfig[kCfgClickIconCells] > 0 ? gGameConfig[kCfgClickIconCells] : 1;
}

// The cell of the strip on screen.
int ShownClickIconCell() {
    const int cells = ClickIconCells();
    const bool pingPong = gGameConfig[kCfgClickIconPingPong] != 0;
    return !pingPong || gClickIcon.index < cells ? gClickIcon.index : 2 * cells - 2 - gClickIcon.index;
}

// One frame of the icon's animation; true when another cell shows.
bool StepClickWaitIcon() {
    const int before = ShownClickIconCell();
    if (++gClickIcon.delay >= gGameConfig[kCfgClickIconDelay]) {
        gClickIcon.delay = 0;
        const int cells = ClickIconCells();
        const int cycle = gGameConfig[kCfgClickIconPingPong] != 0 ? 2 * cells - 2 : cells;
        if (++gClickIcon.index >= cycle) gClickIcon.index = 0;
    }
    return ShownClickIconCell() != before;
}

// The icon's top-left corner in the back buffer; false where the window type places none.
bool ClickWaitIconPlace(int* x, int* y) {
    *x = gScreenOrigin.x + gVarS[WindowX];
    *y = gScreenOrigin.y + gVarS[WindowY];
    switch (gVarS[SavedWindowType]) {
    case 0:
        *x += gGameConfig[kCfgClickIconX];
        *y += gGameConfig[kCfgClickIconY];
        return true;
    case 1:
    case 2:
        *x += gVarS[ClickIconX];
        *y += gVarS[ClickIconY];
        return true;
    default:
        return false;
    }
}

int DrawClickWaitIconAt(int x, int y) {
    return DrawGraphPart(x, y, gClickWaitCellWidth * ShownClickIconCell(), 0, gClickWaitCellWidth,
                         gClickWaitCellHeight, gClickWaitGraph, 1);
}

// The letterbox bars lie outside the game area, so they never cover an icon inside it.
bool InsideGameArea(int x, int y, int width, int height) {
    return x >= gScreenOrigin.x && y >= gScreenOrigin.y && x + width <= gScreenOrigin.x + gScreenSize.width &&
           y + height <= gScreenOrigin.y + gScreenSize.height;
}

} // namespace

void RestartClickWaitIcon() {
    gClickIcon = ClickIconAnimation{};
}

bool StepClickWaitIconOfUnchangedFrame() {
    if (!ClickWaitIconShown() || !StepClickWaitIcon()) return false;
    gClickIcon.stepped = true;
    return true;
}

bool RedrawClickWaitIconAlone() {
    int x = 0, y = 0;
    const BackBufferPatch& under = gClickIcon.under;
    if (!gClickIcon.underKept || BackBufferDrawCount() != gClickIcon.drawsAtFrameEnd ||
        !ClickWaitIconPlace(&x, &y) || under.x != x || under.y != y || under.width != gClickWaitCellWidth ||
        under.height != gClickWaitCellHeight)
        return false;
    BeginBackBufferPatch(under);
    SetBlendMode(1, 255);
    SetDrawBright(255, 255, 255);
    const int drawn = DrawClickWaitIconAt(x, y);
    EndBackBufferPatch();
    if (drawn != 0) return false;
    gClickIcon.stepped = false;
    gClickIcon.drawsAtFrameEnd = BackBufferDrawCount();
    return true;
}

// The animated click-wait icon beside the text, while the page waits for a click.
void DrawClickWaitIcon() {
    SetBlendMode(1, 255);
    if (!ClickWaitIconShown()) return;
    if (!gClickIcon.stepped) StepClickWaitIcon();
    gClickIcon.stepped = false;
    int x = 0, y = 0;
    if (!ClickWaitIconPlace(&x, &y)) return;
    gClickIcon.underKept =
        InsideGameArea(x, y, gClickWaitCellWidth, gClickWaitCellHeight) &&
        KeepBackBufferPatch(x, y, gClickWaitCellWidth, gClickWaitCellHeight, &gClickIcon.under);
    DrawClickWaitIconAt(x, y);
    gClickIcon.drawsAfterIcon = BackBufferDrawCount();
}

void ComposeSkippedFrame() {
    gClickIcon.stepped = ClickWaitIconShown();
    MarkFrameChanged();
    RenderFrame();
    gClickIcon.stepped = false;
}

void ForgetPixelsUnderClickIcon() {
    gClickIcon.underKept = false;
}

void ForgetPixelsUnderClickIconIfDrawnOver() {
    if (BackBufferDrawCount() != gClickIcon.drawsAfterIcon) gClickIcon.underKept = false;
}

void NoteClickIconFrameEnd(uint64_t drawsAtFrameEnd) {
    gClickIcon.drawsAtFrameEnd = drawsAtFrameEnd;
}
