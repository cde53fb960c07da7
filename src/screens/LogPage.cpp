// The backlog's text panel. A wheel step moves the page by one row, so each row's text is drawn
// once into a strip of its own and ORed into the panel from there while the row stays on the
// page; a page clears only what the page before it drew, and only what it drew is shown.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameCheck.h"
#include "scene/GraphSoftOps.h"
#include "scene/Makescr.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"
#include "screens/LogInternal.h"

namespace {

// The separator sits this far below the row before a page's header.
constexpr int kSeparatorDrop = 16;

uint32_t LoadPixel(const uint8_t* at) {
    uint32_t pixel;
    std::memcpy(&pixel, at, 4);
    return pixel;
}

BacklogStripSettings CurrentStripSettings(int panelWidth) {
    return {gVarS[BacklogTextColour], gGameConfig[kCfgCharPitch], panelWidth, gGlyphCell.width,
            gGlyphCell.height};
}

// The drawing of the page whose top row is first, in its order: the separator above each
// header below the second row (at its top y), and each row's text (its row and top y).
template <typename Separator, typename Text> void ForEachPageStep(int first, Separator separator, Text text) {
    const BacklogScreen& s = gBacklogScreen;
    const int pitch = gGameConfig[kCfgBacklogRowPitch];
    const int count = static_cast<int>(s.rows.size());
    for (int i = 0; i < s.rowsPerPage && first + i < count; ++i) {
        const BacklogRow& row = s.rows[static_cast<size_t>(first + i)];
        if (row.header && i > 1) separator((i - 1) * pitch + kSeparatorDrop);
        if (!row.text.empty()) text(first + i, i * pitch);
    }
}

void DrawSeparator(int image, int y) {
    BlitSoftImage(image, 0, y, gBacklogBarImages[kBacklogSeparator]);
}

void DrawRowText(int image, int row, int y) {
    DrawTextToImage(gBacklogScreen.rows[static_cast<size_t>(row)].text, 0, y, gVarS[BacklogTextColour], image,
                    gGameConfig[kCfgCharPitch]);
}

// The row's text drawn into scratch (the panel's width, a glyph cell high, clear), cut to its
// box; the box is cleared again for the next row.
BacklogStrip MakeStrip(int row, int scratch, int width, int height) {
    BacklogStrip strip;
    strip.row = row;
    DrawRowText(scratch, row, 0);
    const uint8_t* pixels = ReadSoftImagePixels(scratch);
    if (!pixels) return strip;
    const auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * width + x) * 4; };
    int left = width, right = 0, top = height, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = at(0, y);
        uint32_t any = 0;
        for (int x = 0; x < width; ++x)
            any |= LoadPixel(row + x * 4);
        if (any == 0) continue;
        top = std::min(top, y);
        bottom = y + 1;
        int x = 0;
        while (LoadPixel(row + x * 4) == 0)
            ++x;
        left = std::min(left, x);
        x = width - 1;
        while (LoadPixel(row + x * 4) == 0)
            --x;
        right = std::max(right, x + 1);
    }
    if (left >= right) return strip;
    strip.x = left;
    strip.y = top;
    strip.width = right - left;
    strip.height = bottom - top;
    // Appended row by row: a strip sized first would be zero-filled only to be overwritten.
    const size_t rowBytes = static_cast<size_t>(strip.width) * 4;
    strip.pixels.reserve(rowBytes * static_cast<size_t>(strip.height));
    for (int y = 0; y < strip.height; ++y)
        strip.pixels.insert(strip.pixels.end(), at(left, top + y), at(left, top + y) + rowBytes);
    FillSoftImageColor(scratch, strip.x, strip.y, strip.width, strip.height, 0);
    return strip;
}

// The strips of the rows from first on the page: those the last page had are kept, the others
// drawn; a change of what they were drawn with draws them all again.
void KeepStripsOf(int first, int width) {
    BacklogPanelInk& ink = gBacklogScreen.ink;
    const int count =
        std::clamp(static_cast<int>(gBacklogScreen.rows.size()) - first, 0, gBacklogScreen.rowsPerPage);
    const BacklogStripSettings settings = CurrentStripSettings(width);
    if (settings != ink.settings) ink.strips.clear();
    ink.settings = settings;
    const int oldFirst = ink.strips.empty() ? 0 : ink.strips.front().row;
    const int height = std::max(1, settings.cellHeight);
    int scratch = -1;
    std::vector<BacklogStrip> strips(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int row = first + i, old = row - oldFirst;
        if (old >= 0 && old < static_cast<int>(ink.strips.size())) {
            strips[static_cast<size_t>(i)] = std::move(ink.strips[static_cast<size_t>(old)]);
            continue;
        }
        if (gBacklogScreen.rows[static_cast<size_t>(row)].text.empty()) {
            strips[static_cast<size_t>(i)].row = row;
            continue;
        }
        if (scratch == -1) scratch = CreateSoftImageARGB8(width, height);
        strips[static_cast<size_t>(i)] = MakeStrip(row, scratch, width, height);
    }
    DeleteSoftImageHandle(scratch);
    ink.strips = std::move(strips);
}

// Clears what the last page drew.
void ClearLastPage(uint8_t* pixels, int width) {
    std::vector<int>& right = gBacklogScreen.ink.right;
    for (size_t y = 0; y < right.size(); ++y) {
        if (right[y] == 0) continue;
        std::memset(pixels + y * static_cast<size_t>(width) * 4, 0, static_cast<size_t>(right[y]) * 4);
        right[y] = 0;
    }
}

// Counts the rectangle as drawn, as far as it lies on the panel.
void MarkDrawn(int x, int y, int w, int h, int width) {
    std::vector<int>& right = gBacklogScreen.ink.right;
    const int end = static_cast<int>(std::min<int64_t>(int64_t{x} + w, width));
    if (end <= 0 || w <= 0) return;
    const int64_t top = std::max<int64_t>(y, 0),
                  bottom = std::min<int64_t>(int64_t{y} + h, std::ssize(right));
    for (int64_t row = top; row < bottom; ++row)
        right[static_cast<size_t>(row)] = std::max(right[static_cast<size_t>(row)], end);
}

void OrRow(uint8_t* __restrict to, const uint8_t* __restrict from, int count) {
    for (int x = 0; x < count; ++x) {
        const uint32_t pixel = LoadPixel(to + x * 4) | LoadPixel(from + x * 4);
        std::memcpy(to + x * 4, &pixel, 4);
    }
}

void OrStrip(const BacklogStrip& strip, int top, uint8_t* pixels, int width, int height) {
    for (int y = 0; y < strip.height; ++y) {
        const int64_t row = int64_t{top} + strip.y + y;
        if (row < 0 || row >= height) continue;
        OrRow(pixels + (static_cast<size_t>(row) * width + strip.x) * 4,
              &strip.pixels[static_cast<size_t>(y) * strip.width * 4], strip.width);
    }
}

// The checking mode holds the panel to the page drawn whole, glyph by glyph, and everything
// that drew to the part of the panel that is shown; else a kept strip that no longer belongs
// to its row would show a wrong page without the compositor's checks seeing it.
void CheckPanel(int first, const uint8_t* pixels, int width, int height) {
    const int whole = CreateSoftImageARGB8(width, height);
    ForEachPageStep(
        first, [whole](int y) { DrawSeparator(whole, y); },
        [whole](int row, int y) { DrawRowText(whole, row, y); });
    const uint8_t* expected = ReadSoftImagePixels(whole);
    bool same =
        expected != nullptr &&
        std::memcmp(pixels, expected, static_cast<size_t>(width) * static_cast<size_t>(height) * 4) == 0;
    const std::vector<int>& right = gBacklogScreen.ink.right;
    for (int y = 0; same && y < height; ++y)
        for (int x = right[static_cast<size_t>(y)]; same && x < width; ++x)
            same = LoadPixel(pixels + (static_cast<size_t>(y) * width + x) * 4) == 0;
    DeleteSoftImageHandle(whole);
    if (same) return;
    EndOnFrameFault("stale ", "the backlog's page from row " + std::to_string(first) +
                                  " differs from the page drawn whole");
}

} // namespace

void StartBacklogPanel() {
    BacklogScreen& s = gBacklogScreen;
    const int width = gGameConfig[kCfgBacklogPanelWidth], height = gGameConfig[kCfgBacklogPanelHeight];
    s.panelImage = CreateSoftImageARGB8(width, height);
    s.ink = {};
    if (s.panelImage != -1) s.ink.right.assign(static_cast<size_t>(height), 0);
}

void ComposeBacklogPanel(int first) {
    BacklogScreen& s = gBacklogScreen;
    int width = 0, height = 0;
    if (GetSoftImageDimensions(s.panelImage, &width, &height) != 0) return;
    KeepStripsOf(first, width);
    // The graph shares the panel's bytes; without it the writes below change them in place
    // instead of copying them first.
    FreeGraph(s.panelGraph);
    uint8_t* pixels = GetSoftImagePixels(s.panelImage);
    if (!pixels) return;
    ClearLastPage(pixels, width);
    const int separator = gBacklogBarImages[kBacklogSeparator];
    int separatorWidth = 0, separatorHeight = 0;
    if (GetSoftImageDimensions(separator, &separatorWidth, &separatorHeight) != 0) separatorWidth = 0;
    const auto strip = [&](int row) -> const BacklogStrip& {
        return s.ink.strips[static_cast<size_t>(row - first)];
    };
    ForEachPageStep(
        first,
        [&](int y) {
            DrawSeparator(s.panelImage, y);
            MarkDrawn(0, y, separatorWidth, separatorHeight, width);
        },
        [&](int row, int y) {
            OrStrip(strip(row), y, pixels, width, height);
            MarkDrawn(strip(row).x, y + strip(row).y, strip(row).width, strip(row).height, width);
        });
    RemakeGraph(s.panelGraph, s.panelImage);
    if (SkippedFramesChecked()) CheckPanel(first, pixels, width, height);
}

void DrawBacklogPanel(int x, int y) {
    const BacklogScreen& s = gBacklogScreen;
    const std::vector<int>& right = s.ink.right;
    for (size_t top = 0; top < right.size();) {
        size_t end = top + 1;
        while (end < right.size() && right[end] == right[top])
            ++end;
        const int rowY = y + static_cast<int>(top), rows = static_cast<int>(end - top), width = right[top];
        if (width > 0)
            DrawOverKeptScene(x, rowY, width, rows, [&] {
                DrawGraphPart(x, rowY, 0, static_cast<int>(top), width, rows, s.panelGraph, 1);
            });
        top = end;
    }
}
