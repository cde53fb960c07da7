// The backlog screen (overlay 2): the pages read so far as rows of text under a header row per
// page, with voice buttons, a scroll bar with arrows and a draggable thumb, and a close button.
#include "screens/Log.h"

#include <algorithm>

#include "core/FilePictures.h"
#include "core/InputState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphCache.h"
#include "scene/GraphSoftOps.h"
#include "scene/Makescr.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/LogInternal.h"

BacklogScreen gBacklogScreen;
int gBacklogDepth = 1;

namespace {

constexpr int kSystemSoundOpen = 5;
constexpr int kSystemSoundClose = 6;
constexpr int kSaveControlLocked = 3;
// BLOG_TYPE 1 draws the arrows only as the highlight under the pointer.
constexpr int kHighlightOnlyArrows = 1;
// The panel's rows leave this much of its height free.
constexpr int kPanelMargin = 20;

int Cfg(int index) {
    return gGameConfig[index];
}

int RowCount() {
    return static_cast<int>(gBacklogScreen.rows.size());
}

int VoiceRowCount() {
    return std::min(gBacklogScreen.rowsPerPage, kBacklogVoiceRows);
}

void PictureSize(int soft, int* width, int* height) {
    if (soft == -1 || GetSoftImageDimensions(soft, width, height) != 0) *width = *height = 0;
}

void Draw(int x, int y, int graph) {
    int width = 0, height = 0;
    if (GetGraphSize(graph, &width, &height) != 0) return;
    const int left = gScreenOrigin.x + x, top = gScreenOrigin.y + y;
    DrawOverKeptScene(left, top, width, height, [=] { DrawGraphAt(left, top, graph, 1); });
}

// BLOG_DARK without alpha names a picture for the backdrop; with alpha its colour is laid over
// the game area. An opaque colour at opacity n blends by the same rule as a picture of that
// colour with alpha n, so no frame-sized picture is made and filled at each opening.
void ReadBackdrop() {
    BacklogScreen& s = gBacklogScreen;
    const int* dark = &gSystemLayout[kSystemLayoutBacklogDark];
    if (dark[3] == 0) {
        s.baseImage = LoadCachedScreenPicture("sys_bl_base");
        return;
    }
    s.dark = {true,
              static_cast<uint32_t>(dark[0] & 0xFF) << 16 | static_cast<uint32_t>(dark[1] & 0xFF) << 8 |
                  static_cast<uint32_t>(dark[2] & 0xFF),
              dark[3] & 0xFF, gScreenSize.width, gScreenSize.height};
}

void MeasureBarPictures() {
    BacklogScreen& s = gBacklogScreen;
    int unused = 0;
    PictureSize(gBacklogBarImages[kBacklogUp], &s.arrowWidth, &s.arrowHeight);
    PictureSize(gBacklogBarImages[kBacklogThumb], &unused, &s.thumbHeight);
    PictureSize(gBacklogBarImages[kBacklogVoiceButton], &s.voiceButtonWidth, &s.voiceButtonHeight);
    if (gSystemLayout[kSystemLayoutBacklogType] == 0) return;
    s.highlightImage = LoadCachedScreenPicture("sys_bl_om");
    if (s.highlightImage != -1) PictureSize(s.highlightImage, &s.arrowWidth, &s.arrowHeight);
}

// The bytes a row holds: two per character cell of the panel, less one character.
int RowWidth() {
    const int cellWidth = std::max(1, gVarS[CharPitch]);
    return 2 * (Cfg(kCfgBacklogPanelWidth) / cellWidth) - 2;
}

// Redraws the panel for gBacklogDepth, fills the voice buttons and places the thumb.
void RenderBacklogPage() {
    BacklogScreen& s = gBacklogScreen;
    const int count = RowCount();
    const int first = std::max(0, count - s.rowsPerPage + 1 - gBacklogDepth);
    ComposeBacklogPanel(first);
    for (std::string& voice : s.rowVoices)
        voice.clear();
    for (int i = 0; i < s.rowsPerPage && first + i < count; ++i) {
        const BacklogRow& row = s.rows[static_cast<size_t>(first + i)];
        if (!row.header) continue;
        // The page's voices get buttons on its header row and the rows below it, as far as
        // the page shows and has buttons.
        std::string voices = row.voices;
        for (int j = i; j < VoiceRowCount() && !voices.empty(); ++j) {
            const size_t comma = voices.find(',');
            s.rowVoices[j] = voices.substr(0, comma);
            voices = comma == std::string::npos ? std::string() : voices.substr(comma + 1);
        }
    }
    const int travel = Cfg(kCfgBacklogThumbBottom) - Cfg(kCfgBacklogThumbTop);
    s.thumbOffset =
        count > s.rowsPerPage ? static_cast<int>(int64_t{travel} * first / (count - s.rowsPerPage)) : 0;
    MarkFrameChanged();
}

// The depth that puts the thumb at pointer height y; the view does not move when every row
// fits or the bar has no travel.
void JumpToPointer(int y) {
    const BacklogScreen& s = gBacklogScreen;
    const int scale = Cfg(kCfgBacklogThumbBottom);
    const int range = RowCount() - s.rowsPerPage;
    if (scale <= 0 || range <= 0) return;
    const int d =
        std::clamp(y - (Cfg(kCfgBacklogBarY) + Cfg(kCfgBacklogThumbTop) + s.thumbHeight / 2), 0, scale);
    gBacklogDepth = std::max(1, static_cast<int>(int64_t{range + 1} * (scale - d) / scale) + 1);
    RenderBacklogPage();
}

// One wheel step: up (older rows) may go one past the top, so as many steps down are needed
// before the view moves again.
void ScrollBacklog(int direction) {
    if (direction > 0 && RowCount() - gBacklogDepth >= 0) {
        ++gBacklogDepth;
        RenderBacklogPage();
    } else if (direction < 0 && gBacklogDepth > 1) {
        --gBacklogDepth;
        RenderBacklogPage();
    }
}

bool Inside(int x, int y, int x1, int y1, int x2, int y2) {
    return x1 <= x && x < x2 && y1 <= y && y < y2;
}

void DrawArrows() {
    const BacklogScreen& s = gBacklogScreen;
    const int x = Cfg(kCfgBacklogBarX) + Cfg(kCfgBacklogArrowX);
    const int upY = Cfg(kCfgBacklogBarY) + Cfg(kCfgBacklogUpArrowY);
    const int downY = Cfg(kCfgBacklogBarY) + Cfg(kCfgBacklogDownArrowY);
    if (gSystemLayout[kSystemLayoutBacklogType] == kHighlightOnlyArrows) {
        if (s.hover == kBacklogHoverUp) Draw(x - 2, upY - 2, s.highlightGraph);
        if (s.hover == kBacklogHoverDown) Draw(x - 2, downY - 2, s.highlightGraph);
        return;
    }
    Draw(x, upY, gBacklogBarGraphs[kBacklogUp + (s.hover == kBacklogHoverUp ? 1 : 0)]);
    Draw(x, downY, gBacklogBarGraphs[kBacklogDown + (s.hover == kBacklogHoverDown ? 1 : 0)]);
}

} // namespace

void OpenBacklog() {
    if (gVarS[SaveControl] == kSaveControlLocked || gOverlayMode != kNoOverlay) return;
    UpdateWindowMenuState(kWindowMenuSystemScreen);
    PlaySystemSound(kSystemSoundOpen);
    gOverlayMode = kBacklogOverlay;
    gBacklogDepth = 1;
    BacklogScreen& s = gBacklogScreen;
    s = BacklogScreen{};
    s.open = true;
    ReadBackdrop();
    StartBacklogPanel();
    LoadBacklogBarPictures();
    MeasureBarPictures();
    if (Cfg(kCfgBacklogRowPitch) == 0) gGameConfig[kCfgBacklogRowPitch] = kBacklogDefaultRowPitch;
    // A negative pitch from the definition counts as the default too.
    const int pitch = Cfg(kCfgBacklogRowPitch) > 0 ? Cfg(kCfgBacklogRowPitch) : kBacklogDefaultRowPitch;
    s.rowsPerPage = std::max((Cfg(kCfgBacklogPanelHeight) - kPanelMargin) / pitch, 1);
    s.rows = BuildBacklogRows(RowWidth(), Cfg(kCfgBacklogBlankRows));
    RenderBacklogPage();
    RecreateBacklogGraphs();
}

void ResetBacklogScreen() {
    BacklogScreen& s = gBacklogScreen;
    for (int* soft : {&s.baseImage, &s.panelImage, &s.highlightImage})
        FreeSoft(*soft);
    for (int* graph : {&s.baseGraph, &s.panelGraph, &s.highlightGraph})
        FreeGraph(*graph);
    s = BacklogScreen{};
}

void CloseBacklog() {
    if (!gBacklogScreen.open) return;
    PlaySystemSound(kSystemSoundClose);
    ResetBacklogScreen();
    SetSkipping(0);
    gOverlayMode = kNoOverlay;
    UpdateWindowMenuState(kWindowMenuNormal);
    MarkFrameChanged();
}

void RecreateBacklogGraphs() {
    BacklogScreen& s = gBacklogScreen;
    RemakeGraph(s.baseGraph, s.baseImage);
    RemakeGraph(s.panelGraph, s.panelImage);
    RemakeGraph(s.highlightGraph, s.highlightImage);
}

void DrawBacklogBackdrop() {
    const BacklogScreen& s = gBacklogScreen;
    if (s.dark.shown) {
        SetBlendMode(1, s.dark.alpha);
        DrawRectangle(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + s.dark.width,
                      gScreenOrigin.y + s.dark.height, s.dark.colour, 1);
    }
    SetBlendMode(1, 255);
    Draw(0, 0, s.baseGraph);
}

void DrawBacklog() {
    const BacklogScreen& s = gBacklogScreen;
    SetBlendMode(1, 255);
    const int barX = Cfg(kCfgBacklogBarX), barY = Cfg(kCfgBacklogBarY);
    Draw(barX, barY, gBacklogBarGraphs[kBacklogTrack]);
    DrawArrows();
    Draw(barX + Cfg(kCfgBacklogThumbX), barY + Cfg(kCfgBacklogThumbTop) + s.thumbOffset,
         gBacklogBarGraphs[kBacklogThumb]);
    DrawBacklogPanel(gScreenOrigin.x + Cfg(kCfgBacklogPanelX), gScreenOrigin.y + Cfg(kCfgBacklogPanelY));
    const int* exit = &gSystemLayout[kSystemLayoutBacklogExit];
    Draw(exit[0], exit[1], gBacklogBarGraphs[kBacklogClose + (s.hover == kBacklogHoverClose ? 1 : 0)]);
    for (int i = 0; i < VoiceRowCount(); ++i) {
        if (s.rowVoices[i].empty()) continue;
        const bool hovered = s.hover == kBacklogHoverVoice + i;
        Draw(Cfg(kCfgBacklogVoiceButtonX), Cfg(kCfgBacklogPanelY) + Cfg(kCfgBacklogRowPitch) * i,
             gBacklogBarGraphs[kBacklogVoiceButton + (hovered ? 1 : 0)]);
    }
}

void UpdateBacklogHover() {
    BacklogScreen& s = gBacklogScreen;
    if (!s.open) return;
    const int x = gMousePos[0], y = gMousePos[1];
    const int previous = s.hover;
    s.hover = kBacklogHoverNone;
    if (s.dragging != 0) {
        JumpToPointer(y);
        return;
    }
    const int barY = Cfg(kCfgBacklogBarY);
    const int arrowX = Cfg(kCfgBacklogBarX) + Cfg(kCfgBacklogArrowX);
    if (arrowX <= x && x < arrowX + s.arrowWidth) {
        if (barY + Cfg(kCfgBacklogThumbTop) <= y && y < barY + Cfg(kCfgBacklogThumbBottom) + s.thumbHeight)
            s.hover = kBacklogHoverBar;
        const int upY = barY + Cfg(kCfgBacklogUpArrowY), downY = barY + Cfg(kCfgBacklogDownArrowY);
        if (upY <= y && y < upY + s.arrowHeight) s.hover = kBacklogHoverUp;
        if (downY <= y && y < downY + s.arrowHeight) s.hover = kBacklogHoverDown;
    }
    const int* exit = &gSystemLayout[kSystemLayoutBacklogExit];
    if (Inside(x, y, exit[0], exit[1], exit[2], exit[3])) s.hover = kBacklogHoverClose;
    const int buttonX = Cfg(kCfgBacklogVoiceButtonX);
    for (int i = 0; i < VoiceRowCount(); ++i) {
        const int buttonY = Cfg(kCfgBacklogRowPitch) * i + Cfg(kCfgBacklogPanelY);
        if (!s.rowVoices[i].empty() &&
            Inside(x, y, buttonX, buttonY, buttonX + s.voiceButtonWidth, buttonY + s.voiceButtonHeight))
            s.hover = kBacklogHoverVoice + i;
    }
    if (s.hover != previous) MarkFrameChanged();
}

void HandleBacklogClick(int pressed) {
    BacklogScreen& s = gBacklogScreen;
    if (!s.open) return;
    // Closing frees the rows and the voices the left button would read.
    if ((pressed & kMouseRight) != 0) {
        CloseBacklog();
        return;
    }
    if ((pressed & kMouseLeft) == 0) return;
    if (s.hover >= kBacklogHoverVoice) PlayVoice(s.rowVoices[s.hover - kBacklogHoverVoice]);
    if (s.hover == kBacklogHoverClose) {
        CloseBacklog();
    } else if (s.hover == kBacklogHoverBar) {
        s.dragging = 1;
        JumpToPointer(gMousePos[1]);
    }
}

void EndBacklogDrag() {
    gBacklogScreen.dragging = 0;
}

void HandleBacklogWheel() {
    if (!gBacklogScreen.open) return;
    ScrollBacklog(gWheelDelta > 0 ? 1 : gWheelDelta < 0 ? -1 : 0);
}

void RepeatBacklogArrowScroll() {
    const BacklogScreen& s = gBacklogScreen;
    if (!s.open || (gMouseButtons & kMouseLeft) == 0) return;
    if (s.hover == kBacklogHoverUp) ScrollBacklog(1);
    if (s.hover == kBacklogHoverDown) ScrollBacklog(-1);
}
