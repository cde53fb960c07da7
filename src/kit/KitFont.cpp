// The kit's default font: one FreeType face found through fontconfig, for the few texts the
// engine shows before its own fonts exist. Glyphs are anti-aliased grey, drawn through the
// pixel rule like every other draw.
#include "kit/KitFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/KitBackBuffer.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitSay.h"
#include "kit/Sjis.h"

namespace {

constexpr int kMaxFontSize = 512;

struct DefaultFont {
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int size = kKitDefaultFontSize;
};

DefaultFont gFont;

struct FontFile {
    std::string path;
    int index = 0;
};

// The first outline face that matches the pattern, by file name so that every machine with
// the same fonts picks the same face. The pattern is destroyed.
bool FindFontFile(FcPattern* pattern, FontFile& found) {
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    bool any = false;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        std::string path = reinterpret_cast<const char*>(file);
        if (!any || path < found.path || (path == found.path && index < found.index)) found = {path, index};
        any = true;
    }
    if (fonts) FcFontSetDestroy(fonts);
    return any;
}

bool FindDefaultFontFile(FontFile& found) {
    if (!FcInit()) return false;
    FcPattern* gothic = FcPatternCreate();
    FcPatternAddString(gothic, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPAGothic"));
    if (FindFontFile(gothic, found)) return true;
    FcPattern* japanese = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(japanese, FC_LANG, languages);
    FcLangSetDestroy(languages);
    if (FindFontFile(japanese, found)) return true;
    return FindFontFile(FcPatternCreate(), found);
}

// The face at the current size, or nullptr when no font can be opened (said once on stderr).
FT_Face DefaultFace() {
    if (!gFont.tried) {
        gFont.tried = true;
        FontFile file;
        if (!FindDefaultFontFile(file)) {
            SayLine("no font found for the default font");
        } else if (FT_Init_FreeType(&gFont.library) != 0 ||
                   FT_New_Face(gFont.library, file.path.c_str(), file.index, &gFont.face) != 0) {
            SayLine("cannot open the default font " + file.path);
            gFont.face = nullptr;
        }
    }
    if (gFont.face && FT_Set_Pixel_Sizes(gFont.face, 0, static_cast<FT_UInt>(gFont.size)) != 0)
        return nullptr;
    return gFont.face;
}

// The code points of a well-formed UTF-8 text; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            uint8_t c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        i += ok ? static_cast<size_t>(length) : 1;
    }
    return out;
}

// The code points of the whole characters within the first `bytes` bytes of a Shift-JIS text.
std::u32string CodePoints(const std::string& text, size_t bytes) {
    size_t end = 0;
    while (end < text.size()) {
        size_t next = end + static_cast<size_t>(SjisCharLength(text, end));
        if (next > bytes) break;
        end = next;
    }
    return DecodeUtf8(SjisToUtf8(text.substr(0, end)));
}

// A line of rendered glyphs as one coverage plane; (left, top) is the plane's position
// relative to the pen's start on the baseline.
struct LinePlane {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

struct PlacedGlyph {
    int x;
    int y;
    int width;
    int height;
    std::vector<uint8_t> coverage;
};

// The glyph's grey bitmap, top row first; false when the font has no glyph for it.
bool RenderGlyph(FT_Face face, char32_t cp, int penX, PlacedGlyph& glyph) {
    FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    glyph.x = penX + face->glyph->bitmap_left;
    glyph.y = -face->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int row = 0; row < glyph.height; ++row) {
        int stored = bitmap.pitch < 0 ? glyph.height - 1 - row : row;
        std::copy_n(bitmap.buffer + static_cast<size_t>(stored) * static_cast<size_t>(pitch), glyph.width,
                    glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return true;
}

// Lays the text out from pen position 0; returns the advance width in pixels.
int LayOutLine(FT_Face face, const std::u32string& text, std::vector<PlacedGlyph>* glyphs) {
    FT_Pos pen = 0;
    for (char32_t cp : text) {
        PlacedGlyph glyph{};
        if (!RenderGlyph(face, cp, static_cast<int>((pen + 32) >> 6), glyph)) continue;
        pen += face->glyph->advance.x;
        if (glyphs && glyph.width > 0 && glyph.height > 0) glyphs->push_back(std::move(glyph));
    }
    return static_cast<int>((pen + 32) >> 6);
}

// The glyphs merged into one plane with `margin` empty pixels around them.
LinePlane MergeGlyphs(const std::vector<PlacedGlyph>& glyphs, int margin) {
    LinePlane plane;
    int right = 0, bottom = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const PlacedGlyph& g = glyphs[i];
        plane.left = i == 0 ? g.x : std::min(plane.left, g.x);
        plane.top = i == 0 ? g.y : std::min(plane.top, g.y);
        right = i == 0 ? g.x + g.width : std::max(right, g.x + g.width);
        bottom = i == 0 ? g.y + g.height : std::max(bottom, g.y + g.height);
    }
    plane.left -= margin;
    plane.top -= margin;
    plane.width = right + margin - plane.left;
    plane.height = bottom + margin - plane.top;
    plane.coverage.assign(static_cast<size_t>(plane.width) * static_cast<size_t>(plane.height), 0);
    for (const PlacedGlyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            uint8_t* to =
                &plane
                     .coverage[static_cast<size_t>(g.y - plane.top + row) * static_cast<size_t>(plane.width) +
                               static_cast<size_t>(g.x - plane.left)];
            const uint8_t* from = &g.coverage[static_cast<size_t>(row) * static_cast<size_t>(g.width)];
            for (int col = 0; col < g.width; ++col)
                to[col] = std::max(to[col], from[col]);
        }
    }
    return plane;
}

// The plane grown by one pixel in every direction: the outline drawn under the glyphs.
LinePlane Dilate(const LinePlane& plane) {
    LinePlane edge = plane;
    for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x) {
            uint8_t v = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, plane.height - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, plane.width - 1); ++nx) {
                    v = std::max(v,
                                 plane.coverage[static_cast<size_t>(ny) * static_cast<size_t>(plane.width) +
                                                static_cast<size_t>(nx)]);
                }
            }
            edge.coverage[static_cast<size_t>(y) * static_cast<size_t>(plane.width) +
                          static_cast<size_t>(x)] = v;
        }
    }
    return edge;
}

// Draws the plane's coverage in colour 0xRRGGBB with its top left at (x, y) of the back
// buffer, clipped to it.
void DrawPlane(const LinePlane& plane, int64_t x, int64_t y, uint32_t colour) {
    if (BackBufferDrawsHeld()) return;
    BackBuffer& target = GetBackBufferToDraw();
    const int64_t firstX = std::max<int64_t>(x, 0), lastX = std::min<int64_t>(x + plane.width, target.width);
    const int64_t firstY = std::max<int64_t>(y, 0),
                  lastY = std::min<int64_t>(y + plane.height, target.height);
    if (firstX >= lastX || firstY >= lastY) return;
    const int count = static_cast<int>(lastX - firstX);
    std::vector<uint8_t> texels(static_cast<size_t>(count) * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = static_cast<uint8_t>(colour);
        texels[i + 1] = static_cast<uint8_t>(colour >> 8);
        texels[i + 2] = static_cast<uint8_t>(colour >> 16);
    }
    const PixelRule rule = CurrentPixelRule(true, false);
    for (int64_t row = firstY; row < lastY; ++row) {
        const uint8_t* from =
            &plane.coverage[static_cast<size_t>(row - y) * static_cast<size_t>(plane.width) +
                            static_cast<size_t>(firstX - x)];
        for (int i = 0; i < count; ++i)
            texels[static_cast<size_t>(i) * 4 + 3] = from[i];
        uint8_t* to =
            target.pixels.data() +
            (static_cast<size_t>(row) * static_cast<size_t>(target.width) + static_cast<size_t>(firstX)) * 4;
        BlendSpan(to, texels.data(), count, rule);
    }
}

} // namespace

void SetDefaultFontSize(int size) {
    if (size > 0) gFont.size = std::min(size, kMaxFontSize);
}

int GetDefaultFontSize() {
    return gFont.size;
}

int GetDefaultFontTextWidth(const std::string& text, int bytes) {
    FT_Face face = DefaultFace();
    if (!face || bytes <= 0) return 0;
    return LayOutLine(face, CodePoints(text, static_cast<size_t>(bytes)), nullptr);
}

int DrawDefaultFontText(int x, int y, const std::string& text, uint32_t colour, uint32_t edge) {
    FT_Face face = DefaultFace();
    if (!face) return -1;
    std::vector<PlacedGlyph> glyphs;
    LayOutLine(face, CodePoints(text, text.size()), &glyphs);
    if (glyphs.empty()) return 0;
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const LinePlane fill = MergeGlyphs(glyphs, edge != 0 ? 1 : 0);
    const int64_t left = int64_t{x} + fill.left, top = int64_t{y} + ascent + fill.top;
    if (edge != 0) DrawPlane(Dilate(fill), left, top, edge);
    DrawPlane(fill, left, top, colour);
    return 0;
}
