// The baseline beside the engine's text benchmarks: FreeType alone rendering the same
// Shift-JIS codes with the same face and size, the grey bitmaps thrown away.
#pragma once

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "kit/Sjis.h"

// The font is fixed to the family "IPAGothic" and only fontSize varies, so a caller's codes are
// rendered with that one face.
inline void RenderCodesWithFreeTypeBare(benchmark::State& state, const std::vector<int>& codes,
                                        int fontSize) {
    FcInit();
    // Fontconfig turns the family name into a file: the substitutions fill in default properties
    // before matching, and FC_FILE of the best match is the path that FT_New_Face opens.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FT_Library library;
    FT_Face face;
    FT_Init_FreeType(&library);
    FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face);
    // The path returned by FcPatternGetString points into match's storage, so match is destroyed
    // only after the face is opened.
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    // fontSize is in points, converted to pixels at 96 dpi: 24 gives 24 * 96 / 72 = 32 pixels.
    FT_Set_Pixel_Sizes(face, 0, fontSize * 96 / 72);
    std::vector<FT_UInt> glyphs;
    for (int code : codes) {
        std::string text;
        // A code above 0xFF is a two-byte Shift-JIS character with its lead byte in the high byte:
        // 0x8140 becomes the bytes 0x81, 0x40.
        if (code > 0xFF) text.push_back(static_cast<char>(code >> 8));
        text.push_back(static_cast<char>(code));
        const std::string utf8 = SjisToUtf8(text);
        const auto b = static_cast<uint8_t>(utf8[0]);
        // The lead byte keeps 5 bits below 0xE0 and 4 bits above it, and each later byte adds 6
        // bits: E3 80 80 gives 0x3, then 0xC0, then 0x3000.
        char32_t cp = b < 0x80 ? b : b < 0xE0 ? b & 0x1F : b & 0x0F;
        for (size_t k = 1; k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<uint8_t>(utf8[k]) & 0x3F);
        // An index of 0 means the face has no glyph for the code; it is kept so that every code
        // gets one entry.
        glyphs.push_back(FT_Get_Char_Index(face, cp));
    }
    // Only loading and rendering are timed. FT_LOAD_NO_BITMAP makes FreeType render the outline
    // even where the face has a bitmap, and index 0 is skipped.
    for (auto _ : state) {
        for (FT_UInt glyph : glyphs) {
            if (glyph != 0) FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP);
        }
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    // Items are counted per glyph index, including those skipped as 0.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
