// The current glyph font: one FreeType face chosen through fontconfig, with synthetic bold
// when the family has no bold face.
#include "kit/KitGlyph.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "kit/KitSay.h"
#include "kit/Sjis.h"

namespace {

// FreeType keeps pixel sizes in 16 bits.
constexpr int64_t kMaxPixelSize = 0xFFFF;

// One face found by fontconfig: its file, the face index within that file, and its weight. The
// weight stays regular when the listing reports none, because FcPatternGetInteger leaves the value
// untouched then.
struct FaceFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

// The single current font that every function here reads and changes. The library is created on
// the first open and kept. sized stays false until FT_Set_Pixel_Sizes succeeds, and until then
// rendering, the ascent and canvas text give nothing. pointSize keeps the last size asked for,
// even a refused one.
struct GlyphFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string path;
    int index = 0;
    bool embolden = false;
    bool sized = false;
    int pointSize = 0;
};

GlyphFont gGlyphFont;

// Windows Japanese faces that games name, and the installed faces that stand in for them.
struct FaceStandIn {
    const char* windowsName; // UTF-8
    const char* family;
};
// Compared exactly against the name after it is converted to UTF-8. The P variants map to the
// proportional IPA families.
constexpr FaceStandIn kFaceStandIns[] = {
    {"ＭＳ 明朝", "IPAMincho"},        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"メイリオ", "IPAPGothic"},
};
// Used when the name is empty or its family has no usable faces.
constexpr const char* kFallbackFamily = "IPAGothic";

// Upright outline faces matching the pattern, in file order so that every machine with the
// same fonts picks the same face. The pattern is destroyed.
std::vector<FaceFile> ListFaces(FcPattern* pattern) {
    // Only outline faces are listed, since glyphs are loaded with FT_LOAD_NO_BITMAP and rendered
    // from outlines.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    // The pattern is freed here, so each caller passes a freshly created one and must not touch it
    // afterwards.
    FcPatternDestroy(pattern);
    std::vector<FaceFile> faces;
    // A null font set simply gives an empty list.
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int slant = FC_SLANT_ROMAN;
        FaceFile face;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        // A face that reports no slant keeps the roman default and so is kept.
        FcPatternGetInteger(fonts->fonts[i], FC_SLANT, 0, &slant);
        if (slant != FC_SLANT_ROMAN) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &face.index);
        FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &face.weight);
        face.path = reinterpret_cast<const char*>(file);
        faces.push_back(face);
    }
    if (fonts) FcFontSetDestroy(fonts);
    // Sorting by path and index fixes the order that ChooseFace's tie-breaking depends on.
    std::sort(faces.begin(), faces.end(), [](const FaceFile& a, const FaceFile& b) {
        return std::tie(a.path, a.index) < std::tie(b.path, b.index);
    });
    return faces;
}

FcPattern* FamilyPattern(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    return pattern;
}

FcPattern* JapanesePattern() {
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    FcLangSetDestroy(languages);
    return pattern;
}

// The faces of the named family, else of the fallback family, else any Japanese face.
std::vector<FaceFile> FindFamilyFaces(const std::string& faceSjis) {
    std::string family = SjisToUtf8(faceSjis);
    for (const FaceStandIn& standIn : kFaceStandIns) {
        if (family == standIn.windowsName) family = standIn.family;
    }
    // An empty name skips the family lookup and goes straight to the fallback family.
    std::vector<FaceFile> faces = family.empty() ? std::vector<FaceFile>{} : ListFaces(FamilyPattern(family));
    if (faces.empty()) faces = ListFaces(FamilyPattern(kFallbackFamily));
    if (faces.empty()) faces = ListFaces(JapanesePattern());
    return faces;
}

// The face nearest to the weight asked for; bold is synthesised when the family has no bold
// face.
bool ChooseFace(const std::string& faceSjis, bool bold, FaceFile& chosen, bool& embolden) {
    // Without fontconfig there is no face, and SetGlyphFont then reports that no font was found.
    if (!FcInit()) return false;
    const std::vector<FaceFile> faces = FindFamilyFaces(faceSjis);
    if (faces.empty()) return false;
    auto nearest = [&faces](int weight, bool boldOnly) {
        const FaceFile* best = nullptr;
        for (const FaceFile& face : faces) {
            if ((face.weight >= FC_WEIGHT_BOLD) != boldOnly) continue;
            // A face counts as bold when its weight is at least FC_WEIGHT_BOLD, and the lambda
            // only looks at one side of that line. Among those faces it picks the smallest weight
            // distance; the strict < keeps the earliest face in path order on a tie. Example: a
            // family with regular, medium and bold faces gives its bold face for bold, with no
            // emboldening. A family with only regular and medium gives no bold face, so the
            // regular one is used and emboldened.
            if (!best || std::abs(face.weight - weight) < std::abs(best->weight - weight)) best = &face;
        }
        return best;
    };
    const FaceFile* boldFace = bold ? nearest(FC_WEIGHT_BOLD, true) : nullptr;
    const FaceFile* regular = nearest(FC_WEIGHT_REGULAR, false);
    // A family with only bold faces, asked for regular, has no regular face and gets the first
    // face in path order.
    chosen = boldFace ? *boldFace : regular ? *regular : faces.front();
    embolden = bold && !boldFace;
    return true;
}

bool OpenFace(const FaceFile& file) {
    // Reopening the same file and index is skipped, so the current size stays in effect.
    if (gGlyphFont.face && gGlyphFont.path == file.path && gGlyphFont.index == file.index) return true;
    // The old face is closed before the new one opens, so a failed open leaves no font at all.
    if (gGlyphFont.face) FT_Done_Face(gGlyphFont.face);
    gGlyphFont.face = nullptr;
    gGlyphFont.sized = false;
    if (!gGlyphFont.library && FT_Init_FreeType(&gGlyphFont.library) != 0) {
        gGlyphFont.library = nullptr;
        return false;
    }
    if (FT_New_Face(gGlyphFont.library, file.path.c_str(), file.index, &gGlyphFont.face) != 0) {
        SayLine("cannot open the font " + file.path);
        gGlyphFont.face = nullptr;
        return false;
    }
    // Path and index are recorded only after a successful open.
    gGlyphFont.path = file.path;
    gGlyphFont.index = file.index;
    return true;
}

// The code points of iconv's UTF-8 output, which is always well formed.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        // The length comes from the lead byte alone, with no validation. The inner loop stops at
        // the end of the text, so a cut-off sequence still yields one code point. Example: E3 81
        // 82 gives 0x3, then 0xC1, then 0x3042.
        const size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += length;
    }
    return out;
}

// The code point of one Shift-JIS character code; 0 when the code is no character.
char32_t CodePointOf(int code) {
    if (code <= 0 || code > 0xFFFF) return 0;
    std::string bytes;
    // A two-byte code becomes its lead byte then its trail byte; for example, 0x82A0 becomes 82
    // A0.
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    // The reader must take exactly the bytes the code supplies; otherwise the code is refused.
    if (SjisCharLength(bytes, 0) != static_cast<int>(bytes.size())) return 0;
    const std::u32string points = DecodeUtf8(SjisToUtf8(bytes));
    // The conversion writes '?' for a code that code page 932 does not assign.
    if (points.size() != 1 || (points[0] == U'?' && code != '?')) return 0;
    return points[0];
}

// Loads and renders the glyph into the face's slot; false when the font has none.
bool RenderIntoSlot(char32_t cp) {
    FT_Face face = gGlyphFont.face;
    // A code point of 0 is CodePointOf's way of saying "no character".
    if (!face || !gGlyphFont.sized || cp == 0) return false;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    // Glyph index 0 is the font's missing glyph. FT_LOAD_NO_BITMAP skips embedded bitmaps, so
    // emboldening and grey rendering always work on an outline.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    if (gGlyphFont.embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // An empty bitmap, such as a space, succeeds. Otherwise only 8-bit grey is accepted, because
    // callers read one byte per pixel.
    return bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

// Row `row` of the slot's bitmap, counted from the top.
const uint8_t* SlotRow(const FT_Bitmap& bitmap, unsigned row) {
    const unsigned pitch = static_cast<unsigned>(std::abs(bitmap.pitch));
    // With a negative pitch the rows run bottom-up, so top row 0 of a 10-row bitmap is stored row
    // 9.
    const unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
    return bitmap.buffer + static_cast<size_t>(stored) * pitch;
}

} // namespace

int SetGlyphFont(const std::string& face, int pointSize, int bold) {
    FaceFile file;
    bool embolden = false;
    if (!ChooseFace(face, bold != 0, file, embolden) || !OpenFace(file)) {
        SayLine("no font found for glyphs");
        return -1;
    }
    // Set even when OpenFace kept an already open face, because the same file may be wanted with
    // or without emboldening.
    gGlyphFont.embolden = embolden;
    // The result is that of the sizing, so a refused size gives -1 even though a face is open.
    return SetGlyphFontSize(pointSize);
}

std::string FindGlyphFontFile(const std::string& face) {
    FaceFile file;
    bool embolden = false;
    // Asks for the regular style only. The current font is neither opened nor changed.
    if (!ChooseFace(face, false, file, embolden)) return "";
    return file.path + "#" + std::to_string(file.index);
}

GlyphFontChoice GetGlyphFontChoice() {
    // The face check matters: after a failed open, path still holds the previous file.
    return {gGlyphFont.face ? gGlyphFont.path : "", gGlyphFont.index, gGlyphFont.embolden,
            gGlyphFont.pointSize};
}

void RestoreGlyphFontChoice(const GlyphFontChoice& choice) {
    // OpenFace ignores the weight. If the open fails, the previous font has already been closed.
    if (choice.path.empty() || !OpenFace({choice.path, choice.index, FC_WEIGHT_REGULAR})) return;
    gGlyphFont.embolden = choice.embolden;
    SetGlyphFontSize(choice.pointSize);
}

int SetGlyphFontSize(int pointSize) {
    if (!gGlyphFont.face) return -1;
    // Stored before it is checked, so GetGlyphFontChoice still reports a refused size.
    gGlyphFont.pointSize = pointSize;
    // Truncating division: 12 pt gives 16 px and 10 pt gives 13 px. The 64-bit product cannot
    // overflow for any int, and zero or negative sizes fall below 1 and are refused.
    const int64_t pixels = int64_t{pointSize} * 96 / 72;
    gGlyphFont.sized = pixels >= 1 && pixels <= kMaxPixelSize &&
                       FT_Set_Pixel_Sizes(gGlyphFont.face, 0, static_cast<FT_UInt>(pixels)) == 0;
    return gGlyphFont.sized ? 0 : -1;
}

int GetGlyphOutline(int code, GlyphOutline& glyph) {
    if (!RenderIntoSlot(CodePointOf(code))) return -1;
    const FT_GlyphSlot slot = gGlyphFont.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.originX = slot->bitmap_left;
    glyph.originY = slot->bitmap_top;
    glyph.grey.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const uint8_t* from = SlotRow(bitmap, row);
        uint8_t* to = glyph.grey.data() + static_cast<size_t>(row) * bitmap.width;
        for (unsigned col = 0; col < bitmap.width; ++col)
            to[col] = static_cast<uint8_t>((from[col] * 64 + 127) / 255);
    }
    return 0;
}

int GetGlyphFontAscent() {
    if (!gGlyphFont.face || !gGlyphFont.sized) return 0;
    // The ascender is in 26.6 fixed point, and +63 before the shift rounds up; for example, 1000
    // (15.625 px) gives 16.
    return static_cast<int>((gGlyphFont.face->size->metrics.ascender + 63) >> 6);
}

int DrawGlyphCanvasText(uint8_t* canvas, int width, int height, const std::string& text) {
    if (!canvas || width <= 0 || height <= 0) return -1;
    // The canvas is cleared before the font check, so a call without a font still leaves it blank.
    std::fill_n(canvas, static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t{0});
    if (!gGlyphFont.face || !gGlyphFont.sized) return -1;
    const int64_t baseline = GetGlyphFontAscent();
    int64_t pen = 0; // 26.6 fixed point
    for (char32_t cp : DecodeUtf8(SjisToUtf8(text))) {
        // A character without a glyph is skipped, and the pen does not move for it.
        if (!RenderIntoSlot(cp)) continue;
        const FT_GlyphSlot slot = gGlyphFont.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Adding 32 rounds the 26.6 pen to the nearest pixel; for example, a pen of 1000 gives
        // pixel 16. The glyph's left bearing is then added.
        const int64_t left = ((pen + 32) >> 6) + slot->bitmap_left;
        const int64_t top = baseline - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int64_t y = top + row;
            if (y < 0 || y >= height) continue;
            const uint8_t* from = SlotRow(bitmap, row);
            uint8_t* to = canvas + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int64_t x = left + col;
                // Taking the maximum lets overlapping glyphs merge instead of one overwriting the
                // other.
                if (x >= 0 && x < width) to[x] = std::max(to[x], from[col]);
            }
        }
        // The unrounded 26.6 advance is accumulated, so pixel rounding never builds up across the
        // text.
        pen += slot->advance.x;
    }
    return 0;
}
