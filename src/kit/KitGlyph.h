// Glyphs for the engine's own fonts (the message atlas, the debug font): grey glyph outlines
// and white-on-black canvas text from one current font, as a Windows canvas holds one font.
// FreeType renders; fontconfig finds the face. The Windows Japanese faces that games name
// ("ＭＳ 明朝", "ＭＳ ゴシック", their P variants, "メイリオ") stand for the IPA faces; any
// other name is looked up as a family, and an unknown one falls back to IPAGothic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes `face` (Shift-JIS) the current font at `pointSize` points, that is pointSize × 96 / 72
// pixels. Bold takes the family's bold face when it has one, else emboldens the outlines.
// 0 when a face is open, -1 when no font could be opened (glyph operations then give nothing).
int SetGlyphFont(const std::string& face, int pointSize, int bold);
// The file and face index that the regular style of `face` (Shift-JIS) is found in, as
// "path#index"; empty when there is no font at all.
std::string FindGlyphFontFile(const std::string& face);
// The current font, to be put back after glyphs of another were made.
struct GlyphFontChoice {
    std::string path; // empty without a font
    int index = 0;
    bool embolden = false;
    int pointSize = 0;
};
GlyphFontChoice GetGlyphFontChoice();
void RestoreGlyphFontChoice(const GlyphFontChoice& choice);
// Changes the size of the current font only; face and style stay. 0, or -1 without a font or
// for a size FreeType refuses.
int SetGlyphFontSize(int pointSize);

// One glyph as the Windows glyph outline gives it in its 65-level grey format.
struct GlyphOutline {
    int width = 0; // black box
    int height = 0;
    int originX = 0;           // left edge of the black box from the pen position
    int originY = 0;           // top edge of the black box above the baseline
    std::vector<uint8_t> grey; // width × height levels 0..64, rows top to bottom
};
// The glyph of a Shift-JIS character code (a byte, or lead × 256 + trail). 0 with the glyph;
// a blank gives an empty black box. -1 when the font has no glyph for the code, the code is
// not a character, or no font is open.
int GetGlyphOutline(int code, GlyphOutline& glyph);
// The current font's ascent in pixels; 0 without a font.
int GetGlyphFontAscent();

// Clears the canvas (width × height bytes, rows of exactly width) to 0 and draws the
// Shift-JIS text on it in grey 0..255, the pen starting at x 0 with the baseline at the
// ascent; what falls outside is cut. 0, or -1 without a font.
int DrawGlyphCanvasText(uint8_t* canvas, int width, int height, const std::string& text);
