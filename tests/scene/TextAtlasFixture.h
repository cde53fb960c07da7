// A scratch data folder and settings home with the font settings of a test, put back
// afterwards; helpers to read glyph planes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/ScratchFolder.h"
#include "kit/KitGlyph.h"
#include "scene/TextAtlas.h"

class TextAtlasTest : public ::testing::Test {
  protected:
    // saved_ captures the globals through its member initialisers before this body overwrites
    // them. Each test therefore starts from the IPAGothic face at size 24 with the diamond picture
    // off and no gaiji, and writes settings under its own vendor and section.
    TextAtlasTest() {
        gRegistryVendor = "GlyphTestVendor";
        gRegistrySection = "Glyphs";
        gFontName = "IPAGothic";
        gFontBold = 0;
        gFontAdjust = 0;
        gFontYAdjust = 0;
        gFontPrimitive = 0;
        gGameConfig[kCfgDiamondFromBitmap] = 0;
        gGameConfig[kCfgDiamondBitmap] = 0;
        gGaijiChars.clear();
        UseFontSize(24);
    }
    // Puts back every saved global, then sets the cell geometry again for the restored size and
    // closes the atlas the test used.
    ~TextAtlasTest() override {
        gRegistryVendor = saved_.vendor;
        gRegistrySection = saved_.section;
        gFontName = saved_.name;
        gFontSize = saved_.size;
        gFontBold = saved_.bold;
        gFontAdjust = saved_.adjust;
        gFontYAdjust = saved_.yAdjust;
        gFontPrimitive = saved_.primitive;
        std::copy(saved_.config.begin(), saved_.config.end(), gGameConfig);
        gGaijiChars = saved_.gaiji;
        SetGlyphCellGeometry(gFontSize);
        CloseFontAtlas();
    }

    // The size and the cell geometry change together, because FillPlane, OutlinePlane and
    // PrepareEmptyAtlas all read gGlyphCell.
    static void UseFontSize(int size) {
        gFontSize = size;
        SetGlyphCellGeometry(size);
    }

    // An empty atlas of the current geometry and the glyph font set as a build sets it, for
    // rendering single cells without building every glyph.
    static void PrepareEmptyAtlas() {
        // A zeroed header followed by kGlyphAtlasCells cells of bytesPerGlyph bytes each.
        gFontAtlas.assign(kFontAtlasHeaderSize + size_t{kGlyphAtlasCells} * size_t(gGlyphCell.bytesPerGlyph),
                          0);
        ASSERT_EQ(SetGlyphFont(gFontName, gFontSize, gFontBold), 0);
    }

    // A cell holds a width × height fill plane followed by an outline plane of the same size. A
    // code with no cell gives an empty vector.
    static std::vector<uint8_t> FillPlane(int code) {
        const uint8_t* cell = FindGlyphCell(code);
        const size_t plane = size_t(gGlyphCell.width) * size_t(gGlyphCell.height);
        return cell ? std::vector<uint8_t>(cell, cell + plane) : std::vector<uint8_t>{};
    }
    static std::vector<uint8_t> OutlinePlane(int code) {
        const uint8_t* cell = FindGlyphCell(code);
        const size_t plane = size_t(gGlyphCell.width) * size_t(gGlyphCell.height);
        return cell ? std::vector<uint8_t>(cell + plane, cell + 2 * plane) : std::vector<uint8_t>{};
    }

    // The first and last rows and columns with ink, or -1s for an empty plane.
    struct InkBox {
        int top = -1, bottom = -1, left = -1, right = -1;
    };
    // Scans row by row, turning each index into x and y with width: at width 5, index 12 is (2,
    // 2). The first lit pixel sets all four sides, which makes it the top row. Later pixels only
    // widen bottom, left and right.
    static InkBox FindInk(const std::vector<uint8_t>& plane, int width) {
        InkBox box;
        for (size_t i = 0; i < plane.size(); ++i) {
            if (plane[i] == 0) continue;
            const int x = int(i % size_t(width)), y = int(i / size_t(width));
            if (box.top < 0) box = {y, y, x, x};
            box.bottom = std::max(box.bottom, y);
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
        }
        return box;
    }
    static long Sum(const std::vector<uint8_t>& plane) {
        // The 0L start makes the total a long, so it does not wrap the way a uint8_t sum would.
        return std::accumulate(plane.begin(), plane.end(), 0L);
    }

    // Declared before saved_, so it is built before the constructor body runs and lasts for the
    // whole test.
    ScratchFolder folder;

  private:
    // Its default initialisers read the globals at the moment saved_ is constructed, before the
    // constructor body changes them.
    struct Saved {
        std::string vendor = gRegistryVendor, section = gRegistrySection, name = gFontName;
        int size = gFontSize, bold = gFontBold, adjust = gFontAdjust, yAdjust = gFontYAdjust,
            primitive = gFontPrimitive;
        std::vector<int> config = std::vector<int>(gGameConfig, gGameConfig + kGameConfigSize);
        std::string gaiji = gGaijiChars;
    };
    Saved saved_;
};
