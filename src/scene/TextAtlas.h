// The glyph atlas: every Shift-JIS character of the message font rendered once into a cell of
// two planes (the fill, and a blurred outline used as alpha), kept between runs in
// "_FONTSET.QVX". Also the glyph renderer, the pre-made hiragana, text drawn from the atlas
// into soft images for the screens, and the name plate.
//
// Colours are 0xRRGGBB ints (-1 is white); in text composed into images the colour acts as a
// bit mask on the grey fill, so the screens draw over cleared (transparent) images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/KitFiles.h"

// Cells allocated and stored in the cache file: the codes GlyphCellIndex maps fit in 9075 of
// them; the format keeps room for 192 + 0x6000.
constexpr int kGlyphAtlasCells = 24768;
constexpr int kFontAtlasHeaderSize = 128;
// Font and glyph sizes beyond this are treated as this size for the cell geometry, and sized
// glyphs beyond it are not drawn.
constexpr int kMaxGlyphSize = 4096;

// The Shift-JIS cell map of the message atlas and the debug font: the cell of a character
// code (a byte, or lead × 256 + trail), -1 when the code has none.
int GlyphCellIndex(int code);

// The atlas cell; bytesPerGlyph = width × height × 2 (fill plane, then outline plane).
struct GlyphCellGeometry {
    int width;
    int height;
    int bytesPerGlyph;
};
extern GlyphCellGeometry gGlyphCell;
// The cell for a message font size: (size + 12) × (size + 22), the size taken as 1 to
// kMaxGlyphSize.
void SetGlyphCellGeometry(int fontSize);

// The atlas as "_FONTSET.QVX" lays it out, so that the cache is written without a second copy:
// the 128-byte header, then the cells in cell-index order. Zeros until a cell is made or read
// from the cache, so that only the pages of the glyphs in use take memory. Empty while there
// is none.
class FontAtlasMemory {
  public:
    uint8_t* data() { return memory_.data(); }
    size_t size() const { return memory_.size(); }
    bool empty() const { return size() == 0; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    // Memory of `bytes` set to `value`, for a build; empty when the system has none to give.
    void assign(size_t bytes, uint8_t value);
    void clear() { memory_ = LazyZeroMemory(); }

  private:
    LazyZeroMemory memory_;
};
extern FontAtlasMemory gFontAtlas;
// The cell of a code (fill plane, then outline plane, gGlyphCell.width × height bytes each),
// read from the cache or made first when it is not there yet; nullptr when the code has no
// cell or there is no atlas.
const uint8_t* FindGlyphCell(int code);

// Work memory of the glyph renderer, sized for the glyph or cell at hand: [0] the grey bitmap
// of the current glyph, [1] blur scratch, [2] the planes of the last sized glyph of size s:
// fill plane at 0 and outline plane at (s + 12) × (s + 20), each (s + 12) × (s + 20) bytes.
extern std::vector<uint8_t> gGlyphWork[3];

// Stores the font settings and starts a new atlas of the current gGlyphCell in the message
// font (gFontName at gFontSize, gFontBold): each cell is made when text first needs it, so a
// new font shows at once instead of after nine thousand glyphs, and CompleteFontAtlas makes
// the rest into the cache.
void BuildFontAtlas();
// When text first needs the fonts (PrepareFonts): makes the diamond picture
// (LoadDiamondPicture), then reads cells from the cache when its header matches the cell size
// and face, it holds every cell and it came from the font file the face finds now; else builds
// (BuildFontAtlas).
void LoadOrBuildFontAtlas();
// At the end of the game, or to have the cache now: writes every cell into the cache piece by
// piece, the missing ones made as they are written and read back from the cache afterwards,
// so the atlas in memory keeps only the cells text drew. Nothing when the atlas came from the
// cache.
void CompleteFontAtlas();
// No atlas: its memory and the cache file let go, the cells still to come forgotten.
void CloseFontAtlas();
// The files of the glyph cache that the atlas writes.
std::vector<std::string> FontAtlasCachePaths();
// When the game definition asks for it (cfg[191]), the diamond ◆ is drawn from the program's
// own picture "HEART_BMP", a heart of 64 × 64 pixels white on black, made once into cfg[192].
void LoadDiamondPicture();
// Size 0 renders the code into its atlas cell; a size s from 1 to kMaxGlyphSize renders it
// into gGlyphWork[2] at s points, and leaves the glyph font at that size. A glyph the font
// cannot give leaves an atlas cell as it was and a sized glyph empty.
void RenderGlyph(int code, int size);
// The atlas cell of the code made in the current glyph font into `cell` (bytesPerGlyph bytes,
// not the atlas's own), for the cache written without holding every cell; a glyph the font
// cannot give leaves it as it was.
void RenderGlyphIntoCell(int code, uint8_t* cell);
// One 3 × 3 blur pass between two byte planes of width × height; the border of dst is not
// written. Corners weigh 1/2, edges 1, the centre 2; the sum times gain / 2048, at most 255.
void BlurGlyphPlane(const uint8_t* src, uint8_t* dst, int width, int gain, int height);

// An ARGB soft image of a glyph's two planes (width × height each): blue, green and red from
// the fill, alpha from the outline. -1 on failure.
int MakeGlyphImage(const uint8_t* planes, int width, int height);

// The hiragana 0x829F..0x82F1 (index = code - 0x829F), the most frequent characters of the
// text, with one image and graph each made from their atlas cells when first drawn.
constexpr int kHiraganaFirstCode = 0x829F;
constexpr int kHiraganaCount = 83;
extern int gHiraganaImages[kHiraganaCount];
extern int gHiraganaGraphs[kHiraganaCount];
// 0 at start-up and 2 after the atlas was rebuilt drop the images and graphs, to be made
// again from the atlas; 1 after a graph loss drops only the graphs.
void BuildHiraganaCells(int mode);
// The graph of hiragana `index`, made with its image when first asked for; -1 without an
// atlas cell or out of range.
int HiraganaGraph(int index);

// Gaiji: double-byte codes (two bytes each) drawn from pictures instead of the font, and the
// 32-bit soft image for the k-th code (entries past the codes are unused). Filled by the
// system definitions.
constexpr int kGaijiCapacity = 100;
extern std::string gGaijiChars;
extern int gGaijiImages[kGaijiCapacity];

// Text into soft images. Each character of the text is placed at x + pitch × u / 2, where u
// counts the half-width units before it (2 for a code from 0x8140, else 1).
void DrawGlyphToImage(int code, int colour, int x, int y, int image);
void DrawSizedGlyphToImage(int code, int colour, int x, int y, int size, int image);
void DrawTextToImage(const std::string& text, int x, int y, int colour, int image, int pitch);
// In the unread-text colour.
void DrawTextToImageDefault(const std::string& text, int x, int y, int image, int pitch);
// Sized glyphs of size × 4 / 5; full-width blanks are skipped.
void DrawSizedTextToImage(const std::string& text, int x, int y, int colour, int size, int pitch, int image);
// Centred on the image; "[...]" tags are not drawn, and a tag "[C?rgb]" changes the colour of
// what follows. Nothing when the text is wider than the image.
void DrawCenteredTextToImage(const std::string& text, int y, int pitch, int colour, int image);
// Bytes outside "[...]" tags; a double-byte character counts 2 wherever it stands.
int VisibleTextLength(const std::string& text);

// The name plate: its image (cfg[47] × cfg[48], made by the message window) and graph, the
// shown name, and its state: 0 none, 1 shown, 2 to be cleared at the next message line.
extern int gNameImage;
extern int gNameGraph;
extern std::string gSpeakerName;
extern int gNamePlateState;
// Draws the name on the plate, or hides the plate (keeping its graph) for an empty name.
void SetSpeakerName(const std::string& name, int colour);
// The plate goes and the speaker is forgotten.
void HideNamePlate();
// The same for a plate that waits to be cleared at the next message line.
void HideNamePlateIfDue();
