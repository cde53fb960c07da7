// Glyphs from the atlas into soft images: the pre-made hiragana, and the text that screens
// compose into pictures once instead of drawing it every frame.
#include <algorithm>
#include <cstring>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/GraphBackground.h"
#include "scene/TextAtlas.h"

// Per-hiragana handles. They are -1 until made, and again after BuildHiraganaCells clears them.
int gHiraganaImages[kHiraganaCount] = {};
int gHiraganaGraphs[kHiraganaCount] = {};

namespace {

// Sized text only advances past this code and draws nothing for it.
constexpr int kFullWidthSpace = 0x8140;
// Whether the image of each hiragana was made from the atlas since the last build (the image
// is -1 when the atlas has no cell for it).
bool gHiraganaMade[kHiraganaCount] = {};

// One character of a Shift-JIS text: its code and its bytes.
struct TextChar {
    int code;
    int length;
};
// For a two-byte character, the first byte is the high byte: bytes 0x82 0xA0 give 0x82A0.
TextChar CharAt(const std::string& text, size_t i) {
    const int length = SjisCharLength(text, i);
    const int first = static_cast<uint8_t>(text[i]);
    return {length == 2 ? first << 8 | static_cast<uint8_t>(text[i + 1]) : first, length};
}

// Two-byte codes (0x8140 and up) take two half-width units, and one-byte codes take one.
int HalfWidthUnits(int code) {
    return code >= 0x8140 ? 2 : 1;
}

// x + pitch × units / 2, as the screens place characters.
int64_t CharX(int64_t x, int pitch, int64_t units) {
    // With x 10, pitch 20 and 3 units: 10 + 20 × 3 / 2 = 40.
    return x + int64_t{pitch} * units / 2;
}

// ORs a glyph's planes into a 32-bit image with its top left at (x, y): the fill, masked by
// the colour, into blue, green and red, and the outline into alpha. Pixels outside are cut.
// Each pixel is one little-endian word, so the row's loop vectorises.
void OrGlyphIntoImage(const uint8_t* planes, int width, int height, int colour, int64_t x, int64_t y,
                      int image) {
    int imageWidth = 0, imageHeight = 0;
    uint8_t* pixels = GetSoftImagePixels(image);
    // Mask8 images, and images whose size cannot be read, are left untouched.
    if (!pixels || GetSoftImageDimensions(image, &imageWidth, &imageHeight) != 0 ||
        GetSoftImageFormat(image) == SoftImageFormat::Mask8)
        return;
    // The planes are the fill plane (width × height bytes) followed at once by the outline plane
    // of the same size.
    const uint8_t* outline = planes + static_cast<size_t>(width) * static_cast<size_t>(height);
    const uint32_t fillMask = static_cast<uint32_t>(colour) & 0xFFFFFFu;
    // Clipping is done by columns: at x = −3 drawing starts at glyph column 3, and it ends where x
    // + j would reach imageWidth.
    const int64_t firstColumn = std::max<int64_t>(0, -x);
    const int64_t endColumn = std::min<int64_t>(width, imageWidth - x);
    for (int i = 0; i < height; ++i) {
        const int64_t row = y + i;
        if (row < 0 || row >= imageHeight) continue;
        const size_t rowAt = static_cast<size_t>(i) * static_cast<size_t>(width);
        uint8_t* to = pixels + (static_cast<size_t>(row) * static_cast<size_t>(imageWidth)) * 4;
        for (int64_t j = firstColumn; j < endColumn; ++j) {
            const size_t at = rowAt + static_cast<size_t>(j);
            // The fill byte is copied into three bytes and masked by the colour's low 24 bits.
            // Fill 0xFF with colour 0x00FF00 gives 0x00FF00, and the outline goes into the top
            // byte. ORing only ever raises channels.
            const uint32_t glyph = (planes[at] * 0x010101u & fillMask) | uint32_t{outline[at]} << 24;
            uint32_t pixel;
            std::memcpy(&pixel, to + (x + j) * 4, 4);
            pixel |= glyph;
            std::memcpy(to + (x + j) * 4, &pixel, 4);
        }
    }
}

void OrAtlasGlyph(int code, int colour, int64_t x, int64_t y, int image) {
    // Codes up to 0x20, such as space and control codes, draw nothing.
    const uint8_t* cell = code > 0x20 ? FindGlyphCell(code) : nullptr;
    if (cell) OrGlyphIntoImage(cell, gGlyphCell.width, gGlyphCell.height, colour, x, y, image);
}

void OrSizedGlyph(int code, int colour, int64_t x, int64_t y, int size, int image) {
    if (code <= 0x20 || size < 1 || size > kMaxGlyphSize) return;
    RenderGlyph(code, size);
    // A rendered glyph is size + 12 by size + 20. It is drawn only when gGlyphWork[2] holds
    // exactly two planes of that size.
    const int width = size + 12, height = size + 20;
    if (gGlyphWork[2].size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 2)
        OrGlyphIntoImage(gGlyphWork[2].data(), width, height, colour, x, y, image);
}

// Returns -1 when the image's size cannot be read, which the text drawers treat as nothing to
// draw.
int ImageWidth(int image) {
    int width = 0, height = 0;
    return GetSoftImageDimensions(image, &width, &height) == 0 ? width : -1;
}

} // namespace

int MakeGlyphImage(const uint8_t* planes, int width, int height) {
    // The fill plane becomes grey in the first three bytes of each pixel, and the outline plane
    // goes into the fourth.
    const int image = CreateSoftImageForOverwrite(SoftImageFormat::ARGB8, width, height);
    uint8_t* pixels = GetSoftImagePixels(image);
    if (!pixels) return -1;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = planes[i];
        pixels[i * 4 + 3] = planes[count + i];
    }
    return image;
}

void BuildHiraganaCells(int mode) {
    for (int i = 0; i < kHiraganaCount; ++i) {
        DeleteGraphHandle(gHiraganaGraphs[i]);
        gHiraganaGraphs[i] = -1;
        // Mode 1 drops only the graphs, so HiraganaGraph remakes them from the kept images. Any
        // other mode also drops the images, so they are rebuilt from the atlas.
        if (mode != 1) {
            DeleteSoftImageHandle(gHiraganaImages[i]);
            gHiraganaImages[i] = -1;
            gHiraganaMade[i] = false;
        }
    }
}

int HiraganaGraph(int index) {
    if (index < 0 || index >= kHiraganaCount) return -1;
    // Made on first use. The flag is set even when the atlas has no cell, so the lookup is not
    // repeated and the image stays -1.
    if (!gHiraganaMade[index]) {
        const uint8_t* cell = FindGlyphCell(kHiraganaFirstCode + index);
        gHiraganaImages[index] = cell ? MakeGlyphImage(cell, gGlyphCell.width, gGlyphCell.height) : -1;
        gHiraganaMade[index] = true;
    }
    if (gHiraganaGraphs[index] == -1) gHiraganaGraphs[index] = MakeGraphFromSoftImage(gHiraganaImages[index]);
    return gHiraganaGraphs[index];
}

void DrawGlyphToImage(int code, int colour, int x, int y, int image) {
    OrAtlasGlyph(code, colour, x, y, image);
}

void DrawSizedGlyphToImage(int code, int colour, int x, int y, int size, int image) {
    OrSizedGlyph(code, colour, x, y, size, image);
}

void DrawTextToImage(const std::string& text, int x, int y, int colour, int image, int pitch) {
    const int width = ImageWidth(image);
    int64_t units = 0;
    for (size_t i = 0; width >= 0 && i < text.size();) {
        const TextChar c = CharAt(text, i);
        i += static_cast<size_t>(c.length);
        OrAtlasGlyph(c.code, colour, CharX(x, pitch, units), y, image);
        units += HalfWidthUnits(c.code);
        // Stops once a further half-width character would reach the width. With x 0, pitch 20 and
        // width 100, the break comes when 9 units are drawn, because CharX(0, 20, 10) = 100.
        if (CharX(x, pitch, units + 1) >= width) break;
    }
}

void DrawTextToImageDefault(const std::string& text, int x, int y, int image, int pitch) {
    DrawTextToImage(text, x, y, gVarS[TextColours], image, pitch);
}

void DrawSizedTextToImage(const std::string& text, int x, int y, int colour, int size, int pitch, int image) {
    const int width = ImageWidth(image);
    int64_t units = 0;
    for (size_t i = 0; width >= 0 && i < text.size();) {
        const TextChar c = CharAt(text, i);
        i += static_cast<size_t>(c.length);
        if (c.code != kFullWidthSpace)
            OrSizedGlyph(c.code, colour, CharX(x, pitch, units), y, size * 4 / 5, image);
        units += HalfWidthUnits(c.code);
        if (CharX(x, pitch, units + 1) >= width) break;
    }
}

void DrawCenteredTextToImage(const std::string& text, int y, int pitch, int colour, int image) {
    const int width = ImageWidth(image);
    // The width is the visible length in half-width units times half the pitch. Text wider than
    // the image is not drawn at all.
    const int64_t textWidth = int64_t{VisibleTextLength(text)} * pitch / 2;
    if (width < 0 || textWidth > width) return;
    const int64_t left = (width - textWidth) / 2;
    int64_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        i += static_cast<size_t>(c.length);
        // A "]" outside a tag is skipped without taking up space.
        if (c.code == ']') continue;
        if (c.code == '[') {
            size_t end = i;
            while (end < text.size() && CharAt(text, end).code != ']')
                end += static_cast<size_t>(CharAt(text, end).length);
            const std::string tag = text.substr(i, end - i);
            // A tag starting with "C" sets the colour from its third character onwards for all the
            // characters after it. A tag with no "]" uses up the rest of the text.
            if (!tag.empty() && tag[0] == 'C')
                colour = ParseHexColor3(tag.substr(std::min<size_t>(2, tag.size())));
            i = std::min(end + 1, text.size());
            continue;
        }
        OrAtlasGlyph(c.code, colour, CharX(left, pitch, units), y, image);
        units += HalfWidthUnits(c.code);
        // This leaves two units of margin, where the left-aligned drawers leave one.
        if (CharX(left, pitch, units + 2) >= width) break;
    }
}

int VisibleTextLength(const std::string& text) {
    int length = 0;
    bool inTag = false;
    for (size_t i = 0; i < text.size();) {
        const TextChar c = CharAt(text, i);
        i += static_cast<size_t>(c.length);
        // Two-byte characters count 2 even inside brackets. One-byte characters count 1 only
        // outside "[...]", and the brackets themselves count nothing.
        if (c.length == 2) {
            length += 2;
        } else if (c.code == '[') {
            inTag = true;
        } else if (c.code == ']') {
            inTag = false;
        } else if (!inTag) {
            ++length;
        }
    }
    return length;
}
