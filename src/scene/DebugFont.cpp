// The 16 × 16 debug font and the proportional canvas text.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/Global.h"
#include "kit/KitGlyph.h"
#include "kit/KitSoftImage.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/TextAtlas.h"
#include "scene/TextFonts.h"

namespace {

constexpr int kCellBytes = kDebugCellSize * kDebugCellSize;
constexpr int kHalfWidthAdvance = 8;
// DrawDebugText keeps this many half-width places of the width free.
constexpr int kDebugTextMarginUnits = 2;
// The canvas box of one proportional character beyond the font size.
constexpr int kCanvasExtraWidth = 12;
constexpr int kCanvasExtraHeight = 20;

// The cells, each made and stored the first time it is drawn (a whole atlas would hold the
// start-up and 6 MB that the few characters a debug screen shows never need), in the font the
// atlas was begun with.
struct DebugFont {
    bool built = false;
    std::unordered_map<int, std::array<uint8_t, kCellBytes>> cells;
    GlyphFontChoice font;
};
DebugFont gDebugFont;

int HalfWidthUnits(int code) {
    return code >= 0x8140 ? 2 : 1;
}

std::string CodeText(int code) {
    std::string text;
    if (code > 0xFF) text += static_cast<char>(code >> 8);
    text += static_cast<char>(code & 0xFF);
    return text;
}

// The codes the font has: printable ASCII, half-width kana, and the double-byte codes of leads
// 0x81 to 0x9F and 0xE0 to 0xEF; any other cell stays blank.
bool InDebugFont(int code) {
    if (code <= 0xFF) return (code >= 0x20 && code <= 0x7E) || (code >= 0xA1 && code <= 0xDF);
    const int lead = code >> 8, trail = code & 0xFF;
    const bool leadKnown = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    return leadKnown && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

// The cell of a code, made now when it was not yet; nullptr for a code without one.
const uint8_t* DebugCell(int code) {
    PrepareFonts();
    const int cell = GlyphCellIndex(code);
    if (cell < 0 || cell >= kGlyphAtlasCells || !gDebugFont.built) return nullptr;
    const auto [place, added] = gDebugFont.cells.try_emplace(cell);
    uint8_t* pixels = place->second.data();
    if (added) {
        place->second.fill(0);
        if (!InDebugFont(code)) return pixels;
        const GlyphFontChoice current = GetGlyphFontChoice();
        RestoreGlyphFontChoice(gDebugFont.font);
        DrawGlyphCanvasText(pixels, kDebugCellSize, kDebugCellSize, CodeText(code));
        RestoreGlyphFontChoice(current);
    }
    return pixels;
}

// Coverage bytes onto the image: a pixel with coverage v becomes v in all four bytes, ANDed
// with the colour; uncovered pixels stay. The box is clipped on every side.
void BlitCoverage(const uint8_t* coverage, int width, int height, uint32_t colour, int x, int y, int image) {
    int imageWidth = 0, imageHeight = 0;
    uint8_t* pixels = GetSoftImagePixels(image);
    if (pixels == nullptr || GetSoftImageDimensions(image, &imageWidth, &imageHeight) != 0) return;
    for (int row = std::max(0, -y); row < height && y + row < imageHeight; ++row)
        for (int column = std::max(0, -x); column < width && x + column < imageWidth; ++column) {
            const uint32_t v = coverage[row * width + column];
            if (v == 0) continue;
            const uint32_t pixel = (v * 0x01010101u) & colour;
            std::memcpy(pixels + (int64_t{y + row} * imageWidth + x + column) * 4, &pixel, 4);
        }
}

// Walks the Shift-JIS text: each character's code and the half-width units before it.
template <typename Visit> void ForEachCharacter(const std::string& text, Visit visit) {
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        const int length = SjisCharLength(text, i);
        const auto lead = static_cast<uint8_t>(text[i]);
        const int code = length == 2 ? lead * 256 + static_cast<uint8_t>(text[i + 1]) : lead;
        visit(code, units);
        units += HalfWidthUnits(code);
        i += static_cast<size_t>(length);
    }
}

void DrawCanvasChar(int code, uint32_t colour, int x, int y, int size, int image) {
    if (code < 0x20 || size < 0 || size > kMaxGlyphSize) return;
    PrepareFonts();
    // The canvas draws at the message font's size whatever the size asked for; the size
    // only sets the box.
    SetGlyphFontSize(ScaleFontSizeForDpi(gFontSize));
    const int width = size + kCanvasExtraWidth, height = size + kCanvasExtraHeight;
    std::vector<uint8_t> canvas(static_cast<size_t>(width) * height);
    DrawGlyphCanvasText(canvas.data(), width, height, CodeText(code));
    BlitCoverage(canvas.data(), width, height, colour, x, y, image);
}

} // namespace

int ScaleFontSizeForDpi(int size) {
    const int dpi = GetDisplayDpi();
    return dpi > 0 ? size * 96 / dpi : size;
}

void BuildDebugFont() {
    gDebugFont.cells.clear();
    gDebugFont.built = true;
    // The face and size stay on the glyph canvas for the canvas text that follows.
    SetGlyphFont(Utf8ToSjis("ＭＳ ゴシック"), ScaleFontSizeForDpi(kDebugFontPointSize), gFontBold);
    gDebugFont.font = GetGlyphFontChoice();
}

void ForgetDebugFont() {
    gDebugFont = DebugFont{};
}

void DrawDebugChar(int code, uint32_t colour, int x, int y, int image) {
    if (code < 0x20) return;
    const uint8_t* cell = DebugCell(code);
    if (cell != nullptr) BlitCoverage(cell, kDebugCellSize, kDebugCellSize, colour, x, y, image);
}

void DrawDebugText(const std::string& text, int x, int y, uint32_t colour, int image, int width) {
    const int bytes =
        std::clamp(width / kHalfWidthAdvance - kDebugTextMarginUnits, 0, static_cast<int>(text.size()));
    ForEachCharacter(text.substr(0, static_cast<size_t>(bytes)), [&](int code, int units) {
        DrawDebugChar(code, colour, x + kHalfWidthAdvance * units, y, image);
    });
}

void DrawProportionalText(const std::string& text, int x, int y, int size, uint32_t colour, int image) {
    ForEachCharacter(text, [&](int code, int units) {
        DrawCanvasChar(code, colour, x + static_cast<int>(size * units * 2.0 / 3.0), y, size, image);
    });
}
