// The viewer's drawing: the page, its completion figure and caption, the CG display, and the
// highlights that fade out behind the pointer.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "scene/FrameChange.h"
#include "scene/SoundStream.h"
#include "screens/View.h"
#include "screens/ViewCharacter.h"
#include "screens/ViewState.h"

namespace {

// Caps how many one-pixel moves DrawZoomedCg makes per frame, so its loop ends even when the
// zoomed CG is too small to ever cover the screen.
constexpr int kZoomFitSteps = 500;
// Frames in one pulse cycle: opacity rises over the first half and falls back over the second.
constexpr int kPulsePeriod = 64;

// Copies the same rectangle from `graph` to the same place on screen, so a picture laid out like
// the page lights just that control; opacity above 255 is clamped.
void DrawPart(const ViewerRect& r, int graph, int opacity) {
    SetBlendMode(1, std::min(opacity, 255));
    DrawGraphPart(gScreenOrigin.x + r.x1, gScreenOrigin.y + r.y1, r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1, graph,
                  1);
}

// The hovered control at full opacity; the others fading by `fall` per frame.
void DrawHighlight(const ViewerRect& r, bool hovered, int& fade, int fall, int graph) {
    if (r.x1 < 0) return;
    if (hovered) {
        fade = kHighlightFull;
        DrawPart(r, graph, 255);
        return;
    }
    // A faded-out control draws nothing; otherwise fade times 16 is its opacity (clamped in
    // DrawPart), then it drops by `fall`, or straight to 0 with fadeAtOnce.
    if (fade <= 0) return;
    DrawPart(r, graph, fade * 16);
    fade = ViewerRecord().fadeAtOnce ? 0 : std::max(0, fade - fall);
    MarkFrameChanged();
}

// Decimal digit count, capped at 4: 57 gives 2, 0 gives 1, 12345 gives 4.
int DigitsOf(int value) {
    int digits = 1;
    while (value >= 10 && digits < 4) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The strip stacks digits 0 to 9 vertically, each height / 10 tall and the picture's full width
// wide.
void DrawDigitStripNumber(int value, int digits, int x, int y) {
    int width = 0, height = 0;
    if (GetGraphSize(gViewer.strip.graph, &width, &height) != 0) return;
    const int cellHeight = height / 10;
    if (digits < 1 || digits > 4) digits = 3;
    char text[16];
    // Right-aligns in `digits` places with spaces, which are skipped and leave gaps: 7 in 3 places
    // is "  7", drawing only the third cell from row 7.
    std::snprintf(text, sizeof text, "%*d", digits, value);
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        DrawGraphPart(gScreenOrigin.x + x + i * width, gScreenOrigin.y + y, 0, (text[i] - '0') * cellHeight,
                      width, cellHeight, gViewer.strip.graph, 1);
    }
}

// Draws nothing when percent pictures are used or no position is set.
void DrawCompletion() {
    const ViewerDefinition& d = ViewerRecord();
    if (d.percentPictures || d.percentAt.x <= 0) return;
    if (d.totalAt.x == -1) {
        // With no total position it shows a percentage: 37 of 120 gives 3700 / 120 = 30, and a
        // zero total gives 0 instead of dividing by zero.
        DrawDigitStripNumber(d.cgTotal > 0 ? d.cgSeen * 100 / d.cgTotal : 0, 3, d.percentAt.x, d.percentAt.y);
        return;
    }
    // Seen and total share the total's width so they line up: 5 of 120 draws "  5" and "120".
    const int digits = DigitsOf(d.cgTotal);
    DrawDigitStripNumber(d.cgSeen, digits, d.percentAt.x, d.percentAt.y);
    DrawDigitStripNumber(d.cgTotal, digits, d.totalAt.x, d.totalAt.y);
}

// Moves the shown point until the zoomed CG covers the screen wherever it can.
void DrawZoomedCg(CgDisplay& cg) {
    const int64_t w = gScreenSize.width, h = gScreenSize.height;
    int64_t l = 0, t = 0, r = 0, b = 0;
    // cx, cy is the CG point at the screen centre and zoom is in thousandths; each step moves it
    // one pixel to close a gap at the left, top, right or bottom, in that order. Example: width
    // 800, zoom 2000, cx 100 gives l = -200 + 400 = 200, so cx rises until 200, where l is 0.
    for (int step = 0; step <= kZoomFitSteps; ++step) {
        l = -int64_t{cg.cx} * cg.zoom / 1000 + w / 2;
        t = -int64_t{cg.cy} * cg.zoom / 1000 + h / 2;
        r = int64_t{cg.width - cg.cx} * cg.zoom / 1000 + w / 2;
        b = int64_t{cg.height - cg.cy} * cg.zoom / 1000 + h / 2;
        // The last pass only recomputes the edges, so the drawn rectangle matches the final point.
        if (step == kZoomFitSteps) break;
        if (l >= 1) {
            ++cg.cx;
        } else if (t >= 1) {
            ++cg.cy;
        } else if (r < w) {
            --cg.cx;
        } else if (b < h) {
            --cg.cy;
        } else {
            break;
        }
    }
    const int ox = gScreenOrigin.x, oy = gScreenOrigin.y;
    DrawGraphStretched(ox + static_cast<int>(l), oy + static_cast<int>(t), ox + static_cast<int>(r),
                       oy + static_cast<int>(b), cg.graph, 0);
}

void DrawCgDisplay() {
    CgDisplay& cg = gViewer.cg;
    const int ox = gScreenOrigin.x, oy = gScreenOrigin.y;
    SetBlendMode(1, 255);
    if (cg.motion == kCgZoom && cg.zoomMode != kNoZoom) {
        DrawZoomedCg(cg);
    } else if (cg.motion >= kPanUp && cg.motion <= kPanLeft && cg.panning) {
        // Panning moves by dx, dy each frame, clamped between 0 and screen size minus CG size: a
        // 1200-high CG on a 600-high screen keeps y in -600 to 0.
        cg.y = std::max(std::min(cg.y + cg.dy, 0), gScreenSize.height - cg.height);
        cg.x = std::max(std::min(cg.x + cg.dx, 0), gScreenSize.width - cg.width);
        DrawGraphAt(ox + cg.x, oy + cg.y, cg.graph, 0);
    } else {
        DrawGraphAt(ox, oy, cg.graph, 0);
    }
}

void DrawHighlights(int source) {
    const ViewerDefinition& d = ViewerRecord();
    const int hover = gViewer.hover;
    for (int slot = 0; slot < d.slotCount; ++slot)
        DrawHighlight(SlotRect(slot), hover == kHoverFirstEntry + slot, gViewer.entryFade[slot], 1, source);
    for (int i = 0; i < kViewerButtonCount; ++i)
        DrawHighlight(d.buttons[i], hover == kHoverFirstButton + i, gViewer.buttonFade[i], 2, source);
    for (int i = 0; i < kViewerSetCount; ++i) {
        // The current page tab and current screen tab stay lit at full opacity whether hovered or
        // not.
        if (i == gViewer.page && d.pageTabs[i].x1 >= 0)
            DrawPart(d.pageTabs[i], gViewer.pages[kPageHover].graph, 255);
        DrawHighlight(d.pageTabs[i], hover == kHoverFirstPageTab + i, gViewer.pageTabFade[i], 2, source);
    }
    for (int i = 0; i < kViewerTabCount; ++i) {
        if (i == d.screen && d.tabs[i].x1 >= 0) DrawPart(d.tabs[i], source, 255);
        DrawHighlight(d.tabs[i], hover == kHoverFirstTab + i, gViewer.tabFade[i], 2, source);
    }
}

// The music room's playing track and its play or pause button pulse.
void DrawMusicPulse() {
    const ViewerDefinition& d = ViewerRecord();
    const int track = gVarS[SavedBgmNumber];
    if (track <= 0) return;
    MarkFrameChanged();
    // Triangle wave: frame 40 gives phase 40, folded to 63 - 40 = 23, opacity 184.
    int phase = gViewer.frameCount % kPulsePeriod;
    if (phase >= kPulsePeriod / 2) phase = kPulsePeriod - 1 - phase;
    const int opacity = 8 * phase;
    const int hoverGraph = gViewer.pages[kPageHover].graph;
    // Tracks count from 1, so track n lights slot n - 1, and only when that slot exists.
    if (track <= d.slotCount) DrawPart(SlotRect(track - 1), hoverGraph, opacity);
    const ViewerRect& button = d.buttons[gWadyState == kWadyPaused ? kPauseButton : kPlayButton];
    if (button.x1 >= 0) DrawPart(button, hoverGraph, opacity);
}

} // namespace

void DrawViewer() {
    const ViewerDefinition& d = ViewerRecord();
    // Drives the music pulse.
    ++gViewer.frameCount;
    if (d.type == kCharacterViewer) {
        DrawCharacterViewer();
        return;
    }
    const int ox = gScreenOrigin.x, oy = gScreenOrigin.y;
    SetBlendMode(1, 255);
    DrawGraphAt(ox, oy, gViewer.pages[kPageNormal].graph, 0);
    const bool counted = d.type == kCgGallery || d.type == kSceneRecollection;
    if (counted) DrawCompletion();
    // Caption x1 of 0 means no caption.
    if (counted && d.caption.x1 != 0)
        DrawGraphAt(ox + d.caption.x1, oy + d.caption.y1, gViewer.caption.graph, 1);
    // A shown CG is drawn over the page and no highlights are drawn.
    if (gViewer.cg.on) {
        DrawCgDisplay();
        SetBlendMode(1, 255);
        return;
    }
    const int third = gViewer.pages[kPageThird].graph;
    // A third page picture, when loaded, supplies the highlights; otherwise the hover page does.
    const int source = third != -1 ? third : gViewer.pages[kPageHover].graph;
    if (d.trackCount > 0 && gViewer.currentTrack > 0)
        DrawGraphAt(ox + d.trackAt.x, oy + d.trackAt.y, gViewer.tracks[gViewer.currentTrack - 1].graph, 1);
    DrawHighlights(source);
    if (d.type == kMusicRoom) DrawMusicPulse();
    SetBlendMode(1, 255);
}
