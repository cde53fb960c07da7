// The cell map, the blur, and rendering single glyphs into cells.
#include <set>

#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/TextAtlasFixture.h"

namespace {

int CodeOf(const char* utf8) {
    const std::string sjis = Utf8ToSjis(utf8);
    return sjis.size() == 2 ? static_cast<uint8_t>(sjis[0]) << 8 | static_cast<uint8_t>(sjis[1])
                            : static_cast<uint8_t>(sjis[0]);
}

TEST(GlyphCellIndex, MapsEveryShiftJisRange) {
    const struct {
        int code;
        int cell;
    } cases[] = {
        {0x1F, -1},
        {0x20, 0},
        {0x7E, 94},
        {0x80, 96},
        {0xDF, 191},
        {0xE0, -1},
        {0x813F, -1},
        {0x8140, 192},
        {0x817F, 255},
        {0x81FC, 192 + 188},
        {0x81FD, -1},
        {0x829F, 476},
        {0x9FFC, 192 + 30 * 189 + 188},
        {0xA040, -1},
        {0xDFFC, -1},
        {0xE03F, -1},
        {0xE040, 192 + 31 * 189},
        {0xEFFC, 9074},
        {0xF040, -1},
        {0xFCFC, -1},
        {-1, -1},
        {0x18140, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlyphCellIndex(c.code), c.cell) << std::hex << c.code;

    // Every code has its own cell, all within the allocated cells.
    std::set<int> cells;
    int valid = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
        const int cell = GlyphCellIndex(code);
        if (cell < 0) continue;
        ++valid;
        cells.insert(cell);
        EXPECT_LT(cell, kGlyphAtlasCells);
    }
    EXPECT_EQ(static_cast<int>(cells.size()), valid);
    EXPECT_EQ(*cells.rbegin(), 9074);
}

TEST(BlurGlyphPlane, WeighsCornersEdgesAndCentre) {
    // One lit pixel in a 5 x 5 plane; the destination's border must stay as it was.
    std::vector<uint8_t> src(25, 0), dst(25, 7);
    src[12] = 200;
    BlurGlyphPlane(src.data(), dst.data(), 5, 512, 5);
    const std::vector<uint8_t> expected = {
        7, 7,  7,   7,  7, //
        7, 25, 50,  25, 7, //
        7, 50, 100, 50, 7, //
        7, 25, 50,  25, 7, //
        7, 7,  7,   7,  7,
    };
    EXPECT_EQ(dst, expected);

    // The gain scales; a full plane saturates at 255.
    BlurGlyphPlane(src.data(), dst.data(), 5, 384, 5);
    EXPECT_EQ(dst[12], 400 * 384 >> 11);
    std::vector<uint8_t> full(9, 255), out(9, 0);
    BlurGlyphPlane(full.data(), out.data(), 3, 512, 3);
    EXPECT_EQ(out[4], 255);

    // Planes without an interior are left alone.
    std::vector<uint8_t> thin(8, 9);
    BlurGlyphPlane(full.data(), thin.data(), 2, 512, 4);
    BlurGlyphPlane(full.data(), thin.data(), 4, 512, 2);
    EXPECT_EQ(thin, std::vector<uint8_t>(8, 9));
}

TEST_F(TextAtlasTest, GlyphSitsInItsCellWithABlurredOutline) {
    PrepareEmptyAtlas();
    const int kanji = CodeOf("漢");
    RenderGlyph(kanji, 0);
    GlyphOutline glyph;
    ASSERT_EQ(GetGlyphOutline(kanji, glyph), 0);
    const std::vector<uint8_t> fill = FillPlane(kanji), outline = OutlinePlane(kanji);
    const InkBox ink = FindInk(fill, gGlyphCell.width);
    // The box's top is ascent - origin y + 6 rows down, its left at the origin x.
    const int top = GetGlyphFontAscent() - glyph.originY + 6;
    EXPECT_EQ(ink.top, top + FindInk(glyph.grey, glyph.width).top);
    EXPECT_EQ(ink.left, glyph.originX + FindInk(glyph.grey, glyph.width).left);
    EXPECT_LE(ink.bottom - ink.top + 1, glyph.height);
    // 65 levels spread over 0..255: 64 becomes 255, and only multiples of 4 below.
    for (uint8_t v : fill)
        EXPECT_TRUE(v == 255 || v % 4 == 0) << int(v);
    EXPECT_EQ(*std::max_element(fill.begin(), fill.end()), 255);
    // The outline reaches past the fill but never touches the cell's border.
    const InkBox halo = FindInk(outline, gGlyphCell.width);
    EXPECT_LT(halo.top, ink.top);
    EXPECT_GT(halo.right, ink.right);
    EXPECT_GE(halo.left, 1);
    EXPECT_LE(halo.bottom, gGlyphCell.height - 2);

    // Blanks and codes the font does not have leave their cells zero.
    for (int code : {0x20, 0x8140, 0x8540}) {
        RenderGlyph(code, 0);
        EXPECT_EQ(Sum(FillPlane(code)) + Sum(OutlinePlane(code)), 0) << std::hex << code;
    }
}

TEST_F(TextAtlasTest, VerticalAdjustmentAndMeiryoRaiseTheGlyph) {
    const int code = CodeOf("あ");
    PrepareEmptyAtlas();
    RenderGlyph(code, 0);
    const int top = FindInk(FillPlane(code), gGlyphCell.width).top;

    gFontYAdjust = 3;
    RenderGlyph(code, 0);
    EXPECT_EQ(FindInk(FillPlane(code), gGlyphCell.width).top, top - 3);

    // "メイリオ" draws with IPAPGothic, raised by a third of the font size.
    gFontYAdjust = 0;
    gFontName = "IPAPGothic";
    PrepareEmptyAtlas();
    RenderGlyph(code, 0);
    const std::vector<uint8_t> plain = FillPlane(code);
    gFontName = Utf8ToSjis("メイリオ");
    PrepareEmptyAtlas();
    RenderGlyph(code, 0);
    const std::vector<uint8_t> raised = FillPlane(code);
    const size_t shift = size_t(gFontSize / 3) * size_t(gGlyphCell.width);
    ASSERT_GT(FindInk(plain, gGlyphCell.width).top, gFontSize / 3);
    EXPECT_TRUE(std::equal(plain.begin() + long(shift), plain.end(), raised.begin()));

    // Never above row 0.
    gFontYAdjust = 100;
    RenderGlyph(code, 0);
    GlyphOutline glyph;
    ASSERT_EQ(GetGlyphOutline(code, glyph), 0);
    EXPECT_EQ(FindInk(FillPlane(code), gGlyphCell.width).top, FindInk(glyph.grey, glyph.width).top);
}

TEST_F(TextAtlasTest, DiamondPictureTakesTheFontsBoxFourRowsDown) {
    PrepareEmptyAtlas();
    const int diamond = 0x819F;
    GlyphOutline glyph;
    ASSERT_EQ(GetGlyphOutline(diamond, glyph), 0);
    RenderGlyph(diamond, 0);
    const InkBox font = FindInk(FillPlane(diamond), gGlyphCell.width);

    // A white 64 x 64 picture fills the whole box.
    const int picture = CreateSoftImageXRGB8(64, 64);
    FillSoftImageColor(picture, 0, 0, 64, 64, 0xFFFFFFFF);
    gGameConfig[kCfgDiamondFromBitmap] = 1;
    gGameConfig[kCfgDiamondBitmap] = picture;
    RenderGlyph(diamond, 0);
    const InkBox box = FindInk(FillPlane(diamond), gGlyphCell.width);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.bottom, 4 + glyph.height - 1);
    EXPECT_EQ(box.left, glyph.originX);
    EXPECT_EQ(box.right, glyph.originX + glyph.width - 1);
    EXPECT_NE(font.top, 4);
    DeleteSoftImageHandle(picture);
}

TEST_F(TextAtlasTest, DiamondIsDrawnFromTheProgramsHeartWhenTheDefinitionAsks) {
    LoadDiamondPicture();
    EXPECT_EQ(gGameConfig[kCfgDiamondBitmap], 0) << "no picture unless byte 612 asks for it";

    gGameConfig[kCfgDiamondFromBitmap] = 1;
    LoadDiamondPicture();
    const int heart = gGameConfig[kCfgDiamondBitmap];
    int width = 0, height = 0;
    ASSERT_EQ(GetSoftImageDimensions(heart, &width, &height), 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    LoadDiamondPicture();
    EXPECT_EQ(gGameConfig[kCfgDiamondBitmap], heart) << "made once";
    // The next run in the process reads the game definition again, which clears the field.
    gGameConfig[kCfgDiamondBitmap] = 0;
    LoadDiamondPicture();
    EXPECT_EQ(gGameConfig[kCfgDiamondBitmap], heart) << "made once for the process";

    // White on black: two lobes with a notch between them over a point at the bottom.
    const auto blue = [heart](int x, int y) { return GetSoftImagePixels(heart)[(y * 64 + x) * 4]; };
    const struct {
        int x, y, value;
    } kPoints[] = {{0, 0, 0},     {63, 63, 0},   {32, 6, 0},  {17, 12, 255}, {46, 12, 255},
                   {32, 32, 255}, {32, 56, 255}, {32, 63, 0}, {5, 50, 0},    {58, 50, 0}};
    for (const auto& p : kPoints)
        EXPECT_EQ(blue(p.x, p.y), p.value) << p.x << "," << p.y;

    // The ◆ cell now holds the heart, stretched over the font's box for ◆ from row 4: at the
    // top row of ink the lobes have it and the notch between them does not.
    PrepareEmptyAtlas();
    const int diamond = 0x819F;
    GlyphOutline glyph;
    ASSERT_EQ(GetGlyphOutline(diamond, glyph), 0);
    RenderGlyph(diamond, 0);
    const std::vector<uint8_t> fill = FillPlane(diamond);
    const InkBox box = FindInk(fill, gGlyphCell.width);
    ASSERT_GE(box.top, 4);
    EXPECT_LT(box.bottom, 4 + glyph.height);
    EXPECT_GE(box.left, glyph.originX);
    EXPECT_LT(box.right, glyph.originX + glyph.width);
    const int middle = (box.left + box.right) / 2;
    EXPECT_EQ(fill[size_t(box.top * gGlyphCell.width + middle)], 0);
    EXPECT_GT(fill[size_t(box.top * gGlyphCell.width + box.left + (box.right - box.left) / 4)], 0);
    EXPECT_GT(fill[size_t((box.top + box.bottom) / 2 * gGlyphCell.width + middle)], 0);
    DeleteSoftImageHandle(heart);
}

TEST_F(TextAtlasTest, GaijiPictureReplacesTheGlyph) {
    PrepareEmptyAtlas();
    // The second gaiji code's picture: left half white, right half black.
    gGaijiChars = Utf8ToSjis("亜唖");
    const int picture = CreateSoftImageARGB8(2, 1);
    FillSoftImageColor(picture, 0, 0, 1, 1, 0xFFFFFFFF);
    gGaijiImages[0] = -1;
    gGaijiImages[1] = picture;
    const int code = CodeOf("唖");
    RenderGlyph(code, 0);
    const int w = gGlyphCell.width - 8, h = gGlyphCell.height - 10;
    const InkBox box = FindInk(FillPlane(code), gGlyphCell.width);
    EXPECT_EQ(box.top, 4);
    EXPECT_EQ(box.bottom, 4 + h - 1);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, (w - 1) / 2);

    // A sized glyph fits the picture to its own cell, two columns in like its glyphs.
    RenderGlyph(code, 20);
    const std::vector<uint8_t> sized(gGlyphWork[2].begin(), gGlyphWork[2].begin() + 32 * 40);
    const InkBox sizedBox = FindInk(sized, 32);
    EXPECT_EQ(sizedBox.top, 4);
    EXPECT_EQ(sizedBox.bottom, 4 + 30 - 1);
    EXPECT_EQ(sizedBox.left, 2);
    EXPECT_EQ(sizedBox.right, 2 + (24 - 1) / 2);

    // A gaiji code whose picture is missing keeps the font's glyph.
    const int first = CodeOf("亜");
    RenderGlyph(first, 0);
    EXPECT_GT(Sum(FillPlane(first)), 0);
    EXPECT_NE(FindInk(FillPlane(first), gGlyphCell.width).top, 4);
    DeleteSoftImageHandle(picture);
    gGaijiImages[1] = -1;
}

TEST_F(TextAtlasTest, PrimitiveModeTakesTheCanvasTextFourRowsDown) {
    gFontPrimitive = 1;
    PrepareEmptyAtlas();
    const int code = CodeOf("漢");
    RenderGlyph(code, 0);
    const int w = gGlyphCell.width, h = gGlyphCell.height;
    std::vector<uint8_t> canvas(size_t(w) * size_t(h));
    ASSERT_EQ(DrawGlyphCanvasText(canvas.data(), w, h, Utf8ToSjis("漢")), 0);
    std::vector<uint8_t> expected(canvas.size(), 0);
    for (int y = 0; y + 4 < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t v = canvas[size_t(y) * size_t(w) + size_t(x)];
            expected[size_t(y + 4) * size_t(w) + size_t(x)] = v == 0 ? 0 : v <= 63 ? uint8_t(v * 4) : 255;
        }
    }
    EXPECT_GT(Sum(expected), 0);
    EXPECT_EQ(FillPlane(code), expected);
}

TEST_F(TextAtlasTest, SizedGlyphsOfAnySizeStayInTheirCell) {
    PrepareEmptyAtlas();
    const int code = CodeOf("漢");
    for (int primitive : {0, 1}) {
        gFontPrimitive = primitive;
        // A cell of 312 x 320: larger than the fixed work buffers and canvas ever were.
        RenderGlyph(code, 300);
        ASSERT_EQ(gGlyphWork[2].size(), size_t{312} * 320 * 2);
        const std::vector<uint8_t> fill(gGlyphWork[2].begin(), gGlyphWork[2].begin() + 312 * 320);
        const std::vector<uint8_t> outline(gGlyphWork[2].begin() + 312 * 320, gGlyphWork[2].end());
        const InkBox ink = FindInk(fill, 312);
        EXPECT_GT(ink.right - ink.left, 200) << primitive;
        EXPECT_GT(ink.bottom - ink.top, 200) << primitive;
        const InkBox halo = FindInk(outline, 312);
        EXPECT_GE(halo.left, 1);
        EXPECT_LE(halo.right, 310);

        const int image = CreateSoftImageARGB8(64, 64);
        DrawSizedGlyphToImage(code, -1, -100, -100, 300, image);
        DeleteSoftImageHandle(image);
    }

    // A blank after a glyph leaves empty planes of its own size, not the last glyph.
    gFontPrimitive = 0;
    RenderGlyph(code, 20);
    EXPECT_GT(Sum(gGlyphWork[2]), 0);
    RenderGlyph(0x8140, 20);
    EXPECT_EQ(gGlyphWork[2].size(), size_t{32} * 40 * 2);
    EXPECT_EQ(Sum(gGlyphWork[2]), 0);
    // Sizes beyond the limit draw nothing and keep the planes as they were.
    RenderGlyph(code, kMaxGlyphSize + 1);
    EXPECT_EQ(gGlyphWork[2].size(), size_t{32} * 40 * 2);
}

} // namespace
