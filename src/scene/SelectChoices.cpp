// Text choices: framed lines stacked about a centre line.
#include <string>

#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/Select.h"
#include "scene/SelectInternal.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"

namespace {

// The normal and hover text of one choice: transparent images of the frame's size.
struct ChoiceTextImages {
    int image[2] = {-1, -1};
    int graph[2] = {-1, -1};
};
ChoiceTextImages gChoiceTextImages[kSelectCapacity];

constexpr int kChoiceTransition = 2;
constexpr int kDefaultChoiceSpacing = 20;
constexpr int kPitchOverCell = 4;

// The window's choice frames, the hover one only when the game has it.
void MakeFrameGraphs() {
    // The old graph is freed before the new one is made, so calling this again replaces each frame
    // graph rather than adding a second one.
    for (int look = 0; look < 2; ++look) {
        FreeGraph(gChoiceFrameGraphs[look]);
        gChoiceFrameGraphs[look] = MakeGraphFromSoftImage(gChoiceFrameImages[look]);
    }
}

void FreeFrameGraphs() {
    for (int& graph : gChoiceFrameGraphs)
        FreeGraph(graph);
}

// y of the line the choices are stacked about.
int ChoiceCentreY() {
    // A nonzero configured centre wins. With the window hidden the screen's middle is used,
    // otherwise half the window's y: a window at y = 400 gives a centre line at 200.
    if (gGameConfig[kCfgChoiceCentreY] != 0) return gGameConfig[kCfgChoiceCentreY];
    if (gVarS[WindowVisible] == 0) return gScreenSize.height / 2;
    return gGameConfig[kCfgWindowY] / 2;
}

void DrawChoiceText(int choice, int frameWidth, int frameHeight) {
    // Both looks are redrawn from the text of the current block's ChoiceSet, look 0 with text
    // colour slot 2 and look 1 with slot 3.
    ChoiceTextImages& t = gChoiceTextImages[choice];
    const std::string& text = gChoiceSets[gBlockDepth].text[choice];
    // The pitch is the glyph cell plus kPitchOverCell: a 16-pixel cell gives 20.
    const int pitch = gGlyphCell.width + kPitchOverCell;
    for (int look = 0; look < 2; ++look) {
        FreeSoft(t.image[look]);
        t.image[look] = CreateSoftImageARGB8(frameWidth, frameHeight);
        DrawCenteredTextToImage(text, gGameConfig[kCfgChoiceTextY], pitch, gVarS[TextColours + 2 + look],
                                t.image[look]);
        FreeGraph(t.graph[look]);
        t.graph[look] = MakeGraphFromSoftImage(t.image[look]);
    }
}

} // namespace

void BeginChoices() {
    // With the block depth out of range nothing is shown and gGameMode stays as it was.
    if (gBlockDepth < 0 || gBlockDepth >= kChoiceDepthCount) return;
    gChoiceCount = gChoiceSets[gBlockDepth].count;
    // The count is capped because gChoiceTextImages and gSelectRects hold only kSelectCapacity
    // entries.
    if (gChoiceCount > kSelectCapacity) gChoiceCount = kSelectCapacity;
    if (gNamePlateState != 1) gSpeakerName.clear();
    StartTransition(kChoiceTransition);
    MakeFrameGraphs();
    int fw = 0, fh = 0;
    // Every choice is sized by the normal frame; if the dimensions cannot be read, fw and fh stay
    // 0.
    GetSoftImageDimensions(gChoiceFrameImages[0], &fw, &fh);

    const int cy = ChoiceCentreY();
    // Zero settings are written back with defaults, so later calls keep them. The default x
    // centres the frame horizontally.
    if (gGameConfig[kCfgChoiceCentreX] == 0) gGameConfig[kCfgChoiceCentreX] = (gScreenSize.width - fw) / 2;
    if (gGameConfig[kCfgChoiceSpacing] == 0) gGameConfig[kCfgChoiceSpacing] = kDefaultChoiceSpacing;
    const int step = fh + gGameConfig[kCfgChoiceSpacing];
    for (int i = 0; i < gChoiceCount; ++i) {
        DrawChoiceText(i, fw, fh);
        SelectRect& r = gSelectRects[i];
        // The stack is centred on cy. For 3 choices with fh 40 and spacing 20, step is 60 and the
        // offset is 3 * 60 / 2 = 90, so y1 is cy - 90, cy - 30 and cy + 30.
        r.y1 = cy + step * i - gChoiceCount * step / 2;
        r.y2 = r.y1 + fh;
        r.x1 = gGameConfig[kCfgChoiceCentreX];
        r.x2 = r.x1 + fw;
    }
    MovePointerToFirstEntry();
    // Hover, selection and blink restart at 0 (nothing) before the mode switches, so no state is
    // left from the previous choice.
    gSelectHover = 0;
    gChoiceSelected = 0;
    gChoiceBlink = 0;
    gGameMode = kChoiceMode;
    AutoSaveAtChoice();
    MarkFrameChanged();
}

void FreeChoicePictures() {
    FreeFrameGraphs();
    for (ChoiceTextImages& t : gChoiceTextImages) {
        for (int look = 0; look < 2; ++look) {
            FreeGraph(t.graph[look]);
            FreeSoft(t.image[look]);
        }
    }
}

void EndChoices() {
    FreeChoicePictures();
    gSelectCancelTarget = 0;
    gChoiceCount = 0;
    gSelectHover = 0;
    if (gVarG[KeepSkipAfterChoice] == 0) SetSkipping(0);
    EndMessagePage();
    MarkFrameChanged();
}

void RecreateChoiceGraphs() {
    // This runs only while choices are shown. Every graph was already discarded, so the stale
    // handles are overwritten, not freed, and remade from the soft images kept since BeginChoices.
    if (gGameMode != kChoiceMode) return;
    MakeFrameGraphs();
    for (int i = 0; i < gChoiceCount; ++i) {
        ChoiceTextImages& t = gChoiceTextImages[i];
        for (int look = 0; look < 2; ++look)
            t.graph[look] = MakeGraphFromSoftImage(t.image[look]);
    }
}

void DrawChoices() {
    // Stepping the blink may end the choices. hidden means the chosen text is skipped this frame,
    // which makes it blink.
    const bool hidden = StepChoiceBlink();
    // The blink's last frame ends the choices.
    if (gGameMode != kChoiceMode) return;
    SetBlendMode(1, 255);
    for (int i = 0; i < gChoiceCount; ++i) {
        const SelectRect& r = gSelectRects[i];
        const int x = r.x1 + gScreenOrigin.x;
        const int y = r.y1 + gScreenOrigin.y;
        // gSelectHover and gChoiceSelected count from 1, with 0 meaning none, hence i + 1.
        const bool hovered = i + 1 == gSelectHover;
        // The hover frame is used only when its graph exists; otherwise a hovered choice keeps the
        // normal frame.
        DrawGraphAt(x, y, gChoiceFrameGraphs[hovered && gChoiceFrameGraphs[1] != -1 ? 1 : 0], 1);
        if (hidden && i + 1 == gChoiceSelected) continue;
        DrawGraphAt(x, y, gChoiceTextImages[i].graph[hovered ? 1 : 0], 1);
    }
}
