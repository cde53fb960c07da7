// The pointer and the presses over shown choices and click-map areas, and the confirm blink.
#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScriptVariables.h"
#include "kit/KitWindow.h"
#include "scene/FrameChange.h"
#include "scene/Select.h"
#include "scene/SelectInternal.h"
#include "scene/Sound.h"

// Tracks the pointer over the shown choices or click-map areas, turns presses into a pick or a
// cancel, and runs the confirm blink that delays the end of a selection. UpdateSelectionHover and
// HandleSelectionInput read the rectangles, write the hovered and chosen entries, and set the
// story slot's position to the picked target. StepChoiceBlink, called once per drawn frame, counts
// the blink down and ends the selection when the count reaches 0. While the blink runs, hover
// stops changing and only left or right presses matter.
int gChoiceCount = 0;
SelectRect gSelectRects[kSelectCapacity];
int gSelectHover = 0;
int gChoiceSelected = 0;
int gChoiceBlink = 0;

namespace {

constexpr int kStorySlot = 0;
constexpr int kSystemSoundChoiceTaken = 3;
constexpr int kSystemSoundPointerMoved = 4;

// Blink lengths in frames by ChoiceBlinkStyle 1 to 4; other styles take the choice at once.
constexpr int kBlinkFrames[] = {0, 20, 40, 30, 50};

// Closes whichever selection is open, then returns to adventure mode; the mode must be read before
// it is overwritten.
void EndSelection() {
    if (gGameMode == kClickMapMode)
        EndClickMap();
    else
        EndChoices();
    gGameMode = kAdventureMode;
    MarkFrameChanged();
}

// Finds a picked entry's target. The click map asks its area; choices read the position stored for
// the current block depth. A depth outside the choice sets yields 0, which the caller treats as
// nothing to pick.
int TargetOfEntry(int entry) {
    if (gGameMode == kClickMapMode) return ClickMapAreaTarget(entry - 1);
    if (gBlockDepth < 0 || gBlockDepth >= kChoiceDepthCount) return 0;
    return gChoiceSets[gBlockDepth].pos[entry - 1];
}

bool EntrySelectable(int entry) {
    return gGameMode != kClickMapMode || ClickMapAreaSelectable(entry - 1);
}

// The entry (from 1) under the game-area point, 0 none; entries the map cannot hover are
// skipped.
int SelectEntryAt(int x, int y) {
    // When rectangles overlap, the first match wins. Right and bottom edges lie outside, so a
    // point at x == x2 misses.
    for (int i = 0; i < gChoiceCount; ++i) {
        const SelectRect& r = gSelectRects[i];
        if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2 && EntrySelectable(i + 1)) return i + 1;
    }
    return 0;
}

} // namespace

void UpdateSelectionHover() {
    // Hover is frozen during the blink so the chosen entry stays the hovered one.
    if (gChoiceBlink != 0) return;
    const int hover = SelectEntryAt(gMousePos[0], gMousePos[1]);
    if (hover == gSelectHover) return;
    gSelectHover = hover;
    // Moving off every entry is silent; only landing on an entry plays the sound.
    if (hover != 0) PlaySystemSound(kSystemSoundPointerMoved);
    MarkFrameChanged();
}

void HandleSelectionInput(int pressed) {
    if (gChoiceBlink != 0) {
        // A right press takes the pick back: the choices stay for another one.
        if (pressed & kMouseRight) {
            gChoiceBlink = 0;
            gChoiceSelected = 0;
        }
        // A left press cuts the blink short; the story position stored at the pick stays.
        if (pressed & kMouseLeft) EndSelection();
        return;
    }
    // A right press cancels only when a cancel target is set. It jumps the story slot there and
    // closes the selection without any blink.
    if ((pressed & kMouseRight) && gSelectCancelTarget != 0) {
        gScriptSlots[kStorySlot].pos = gSelectCancelTarget;
        EndSelection();
        return;
    }
    if (!(pressed & kMouseLeft) || gSelectHover == 0) return;
    const int target = TargetOfEntry(gSelectHover);
    // An entry whose target is 0 leads nowhere, so the press is ignored.
    if (target == 0) return;
    PlaySystemSound(kSystemSoundChoiceTaken);
    gChoiceSelected = gSelectHover;
    gScriptSlots[kStorySlot].pos = target;
    const int style = gVarS[ChoiceBlinkStyle];
    // Style 2, for example, gives 40 frames of blink. Style 0, 5 or any other value gives 0, and
    // the selection ends within this call.
    gChoiceBlink = style >= 1 && style <= 4 ? kBlinkFrames[style] : 0;
    if (gChoiceBlink == 0)
        EndSelection();
    else
        MarkFrameChanged();
}

void MovePointerToFirstEntry() {
    if (gVarG[MoveMouseToDefault] == 0 || gChoiceCount == 0) return;
    // Places the pointer one pixel inside the first rectangle's top-left corner, shifted by the
    // origin into screen coordinates, so SelectEntryAt finds entry 1 there.
    SetMousePosition(gSelectRects[0].x1 + 1 + gScreenOrigin.x, gSelectRects[0].y1 + 1 + gScreenOrigin.y);
}

// Each running step marks a redraw because the chosen entry flips between shown and hidden.
bool StepChoiceBlink() {
    if (gChoiceBlink <= 0) return false;
    MarkFrameChanged();
    --gChoiceBlink;
    if (gChoiceBlink == 0) {
        EndSelection();
        return false;
    }
    const int style = gVarS[ChoiceBlinkStyle];
    // Styles 3 and 4 flip every 8 frames, the others every 4. With bit 4, counts 15..12 and 7..4
    // hide the entry, while 11..8 and 3..1 show it.
    const int phaseBit = style == 3 || style == 4 ? 8 : 4;
    return (gChoiceBlink & phaseBit) != 0;
}

void ResetSelectState() {
    FreeChoicePictures();
    FreeMapPictures();
    // The ClickMapState{} assignment puts every picture's image and graph back to -1 and every
    // area's fade to 0.
    gClickMap = ClickMapState{};
    gChoiceCount = 0;
    gSelectHover = 0;
    gChoiceSelected = 0;
    gChoiceBlink = 0;
    gMapHasNoBase = 0;
}
