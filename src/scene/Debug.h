// Small text for the engine's own screens: a 16 × 16 font rendered once, and a proportional
// variant through the glyph canvas. The debug panes and the logs are core/DebugLogs.h.
#pragma once

#include <cstdint>
#include <string>

constexpr int kDebugCellSize = 16;
// The debug font's size in points, before ScaleFontSizeForDpi.
constexpr int kDebugFontPointSize = 12;

// Renders the debug font (when text first needs the fonts, after the message atlas); it leaves
// its face and size on the glyph canvas.
void BuildDebugFont();
// No debug font, as before the first BuildDebugFont.
void ForgetDebugFont();
// A font size for the display's pixel density: size x 96 / dots per inch.
int ScaleFontSizeForDpi(int size);
// colour is ANDed with the glyph's coverage replicated into all four bytes of a pixel
// (0xAARRGGBB). Text is cut at width / 8 - 2 bytes; a half-width character advances 8 pixels,
// a full-width one 16. Pixels outside the image are never touched.
void DrawDebugText(const std::string& text, int x, int y, uint32_t colour, int image, int width);
void DrawDebugChar(int code, uint32_t colour, int x, int y, int image);
// Characters of the message font size on the glyph canvas, size × 2 / 3 pixels per half-width
// unit.
void DrawProportionalText(const std::string& text, int x, int y, int size, uint32_t colour, int image);
