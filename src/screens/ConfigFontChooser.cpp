/*
 * A modal font chooser whose state lives in one static FontChooser. Opening saves the bold and
 * adjust settings, sizes a soft picture from the font count's grid and renders it; each render
 * repaints the whole picture and remakes its graph. Pointer tracking and presses go through
 * FontChooserItemAt, which maps picture coordinates to a page entry 1..48 or a header item code. A
 * right press or a press on nothing restores the saved settings, and apply switches the font and
 * lays the page out again; both then close, which frees the picture and clears all state.
 */
#include "screens/ConfigFontChooser.h"

#include <algorithm>
#include <string>

#include "core/Global.h"
#include "core/InputState.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/FrameChange.h"
#include "scene/GraphSoftOps.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TextFonts.h"
#include "screens/ScreenPicture.h"

namespace {

constexpr int kColumnWidth = 200;
constexpr int kRowHeight = 20;
constexpr int kHeaderHeight = 32;
constexpr int kRowsPerColumn = 16;
constexpr int kNameWidth = 180;
constexpr uint32_t kBackground = 0xD0404040;
constexpr uint32_t kFrame = 0xFFFFFFFF;
constexpr uint32_t kHoveredColour = 0xFFFFFF00;
constexpr uint32_t kSelectedColour = 0xFF00FF00;
constexpr uint32_t kPlainColour = 0xFFD0D0D0;

struct HeaderItem {
    int item, first, last, labelX, width;
    const char* utf8;
};
// first..last is each item's hit range in x and labelX where its label is drawn; the ranges run on
// from 250 to 399 without gaps.
constexpr HeaderItem kHeader[] = {{kFontChooserBold, 250, 289, 250, 50, "太字"},
                                  {kFontChooserApply, 290, 355, 290, 100, "適用終了"},
                                  {kFontChooserPrevious, 356, 373, 356, 50, "←"},
                                  {kFontChooserNext, 374, 399, 374, 50, "→"}};

// selected is a 1-based index into the font families, 0 for none; hovered holds a
// FontChooserItemAt code.
struct FontChooser {
    bool open = false;
    ScreenPicture picture;
    FontChooserGrid grid{};
    int x = 0, y = 0;
    int page = 0;
    int selected = 0;
    int hovered = 0;
    int boldBackup = 0, adjustBackup = 0, yAdjustBackup = 0;
};

FontChooser& Chooser() {
    static FontChooser chooser;
    return chooser;
}

int FontCount() {
    return JapaneseFontFamilies().Count();
}

bool PagesTurn() {
    return Chooser().grid.pages > 1;
}

uint32_t ItemColour(int item, bool on) {
    if (Chooser().hovered == item) return kHoveredColour;
    return on ? kSelectedColour : kPlainColour;
}

void Render() {
    FontChooser& c = Chooser();
    const int image = c.picture.soft;
    FillSoftImageColor(image, 0, 0, c.picture.width, c.picture.height, kBackground);
    DrawSoftImageFrame(image, 0, 0, c.picture.width, c.picture.height, kFrame);
    for (int i = 0; i < kFontChooserPageSize; ++i) {
        // Entry i of the page goes in column i / 16 and row i % 16, so i = 20 draws at x 208, y 4
        // × 20 + 32 = 112.
        const int entry = c.page * kFontChooserPageSize + i;
        if (entry >= FontCount()) break;
        DrawDebugText(JapaneseFontFamilies()[entry], i / kRowsPerColumn * kColumnWidth + 8,
                      i % kRowsPerColumn * kRowHeight + kHeaderHeight,
                      ItemColour(i + 1, entry + 1 == c.selected), image, kNameWidth);
    }
    for (const HeaderItem& h : kHeader) {
        // Previous and Next are the two highest item codes, so this comparison hides just those
        // two when there is only one page.
        if (h.item >= kFontChooserPrevious && !PagesTurn()) continue;
        DrawDebugText(Utf8ToSjis(h.utf8), h.labelX, 4,
                      ItemColour(h.item, h.item == kFontChooserBold && gFontBold != 0), image, h.width);
    }
    RemakeScreenGraph(c.picture);
    MarkFrameChanged();
}

void Cancel() {
    FontChooser& c = Chooser();
    gFontBold = c.boldBackup;
    gFontAdjust = c.adjustBackup;
    gFontYAdjust = c.yAdjustBackup;
    CloseFontChooser();
}

void Apply() {
    const int selected = Chooser().selected;
    // Nothing picked and the current font not in the list: the current font stays.
    if (selected >= 1 && selected <= FontCount()) {
        // selected is 1-based, hence the minus one.
        gFontName = JapaneseFontFamilies()[selected - 1];
        BuildFontAtlas();
        BuildHiraganaCells(2);
        LayoutPageImmediately(-1, gPageLines);
    }
    CloseFontChooser();
}

} // namespace

FontChooserGrid ComputeFontChooserGrid(int count) {
    FontChooserGrid grid{};
    if (count <= kRowsPerColumn) {
        // Even a short list gets two columns, which makes the picture 400 wide, enough for header
        // items reaching x 399.
        grid.columns = 2;
        grid.rows = count;
    } else {
        // 20 fonts give 20 / 16 + 1 = 2 columns, and 47 give 3; 48 or more always give 3, the full
        // page.
        grid.columns = count > kFontChooserPageSize - 1 ? 3 : count / kRowsPerColumn + 1;
        grid.rows = kRowsPerColumn;
    }
    // Rounds up, with at least one page: 100 fonts give (100 + 47) / 48 = 3 pages, and 0 fonts
    // give 1.
    grid.pages = std::max(1, (count + kFontChooserPageSize - 1) / kFontChooserPageSize);
    return grid;
}

void OpenFontChooser() {
    FontChooser& c = Chooser();
    // Closing clears the whole state, so it must come before the backups below are taken.
    CloseFontChooser();
    c.boldBackup = gFontBold;
    c.adjustBackup = gFontAdjust;
    c.yAdjustBackup = gFontYAdjust;
    c.grid = ComputeFontChooserGrid(FontCount());
    c.page = 0;
    const int width = c.grid.columns * kColumnWidth, height = c.grid.rows * kRowHeight + kHeaderHeight;
    // Centred horizontally, then shifted 8 pixels left.
    c.x = (gScreenSize.width - width - 16) / 2;
    c.y = (gScreenSize.height - height) / 2;
    AdoptScreenPicture(c.picture, CreateSoftImageARGB8(width, height));
    c.selected = JapaneseFontFamilies().IndexOf(gFontName) + 1;
    c.hovered = 0;
    c.open = true;
    Render();
}

void CloseFontChooser() {
    FontChooser& c = Chooser();
    if (!c.open) return;
    FreeScreenPicture(c.picture);
    c = FontChooser{};
    MarkFrameChanged();
}

bool FontChooserOpen() {
    return Chooser().open;
}

int FontChooserSelected() {
    return Chooser().selected;
}

int FontChooserPage() {
    return Chooser().page;
}

void DrawFontChooser() {
    const FontChooser& c = Chooser();
    DrawGraphAt(gScreenOrigin.x + c.x, gScreenOrigin.y + c.y, c.picture.graph, 1);
}

int FontChooserItemAt(int x, int y) {
    const FontChooser& c = Chooser();
    // Returning 0 outside the picture makes a press there cancel.
    if (x < 0 || y < 0 || x >= c.picture.width || y >= c.picture.height) return 0;
    if (y < kHeaderHeight) {
        for (const HeaderItem& h : kHeader)
            if (x >= h.first && x <= h.last && (h.item < kFontChooserPrevious || PagesTurn())) return h.item;
        return 0;
    }
    const int row = (y - kHeaderHeight) / kRowHeight;
    if (row >= kRowsPerColumn) return 0;
    // Column x / 200 adds 16 entries each: x 410, y 72 gives row 2 of column 2, item 35.
    const int item = row + x / kColumnWidth * kRowsPerColumn + 1;
    // Slots past the last font on this page count as nothing.
    return c.page * kFontChooserPageSize + item > FontCount() ? 0 : item;
}

void TrackFontChooserMouse() {
    FontChooser& c = Chooser();
    const int item = FontChooserItemAt(gMousePos[0] - c.x, gMousePos[1] - c.y);
    // Re-renders only when the hovered item changes.
    if (item == c.hovered) return;
    c.hovered = item;
    Render();
}

void HandleFontChooserPress(int pressed) {
    FontChooser& c = Chooser();
    const int item = FontChooserItemAt(gMousePos[0] - c.x, gMousePos[1] - c.y);
    // This is checked before the left button, so any press outside the items cancels and restores
    // the saved settings.
    if ((pressed & kMouseRight) != 0 || item == 0) {
        Cancel();
        return;
    }
    if ((pressed & kMouseLeft) == 0) return;
    switch (item) {
    case kFontChooserBold:
        // Bold toggles between 0 and 1 at once; cancelling puts the saved value back.
        gFontBold = 1 - gFontBold;
        Render();
        break;
    case kFontChooserApply:
        Apply();
        break;
    case kFontChooserPrevious:
        // Adding pages first keeps the operand non-negative, so from page 0 this wraps to the last
        // page.
        c.page = (c.page + c.grid.pages - 1) % c.grid.pages;
        Render();
        break;
    case kFontChooserNext:
        c.page = (c.page + 1) % c.grid.pages;
        Render();
        break;
    default:
        // Stored as a global index: item 5 on page 1 gives 53.
        c.selected = c.page * kFontChooserPageSize + item;
        Render();
        break;
    }
}
