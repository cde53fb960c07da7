// The font chooser inside the configuration screen: a grid of the installed Japanese fonts,
// 48 a page, with bold and apply; applying rebuilds the glyph atlas with the chosen font.
#pragma once

constexpr int kFontChooserPageSize = 48;
constexpr int kFontChooserBold = 110;
constexpr int kFontChooserApply = 111;
constexpr int kFontChooserPrevious = 112;
constexpr int kFontChooserNext = 113;

struct FontChooserGrid {
    int columns, rows, pages;
};
FontChooserGrid ComputeFontChooserGrid(int fontCount);

void OpenFontChooser();
void CloseFontChooser();
bool FontChooserOpen();
void DrawFontChooser();
void TrackFontChooserMouse();
// bit 1 the right button.
void HandleFontChooserPress(int pressed);
// The item under a point of the chooser's picture: 1..48 an entry of the page, 110..113 the
// header's items, 0 nothing.
int FontChooserItemAt(int x, int y);
// The selected entry (1-based in gJapaneseFonts, 0 none) and the page shown.
int FontChooserSelected();
int FontChooserPage();
