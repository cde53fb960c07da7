// Glyphs and text from the atlas into soft images, the pre-made hiragana, the name plate, and
// a golden picture of atlas cells.
#include <cstring>

#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/TextAtlasFixture.h"
#include "support/Golden.h"

namespace {

// Packs a Shift JIS string into one code, lead byte high and trail byte low, so the two bytes 0x88
// 0x9F give 0x889F. Any string whose length is not 2 gives only its first byte.
int CodeOf(const std::string& sjis) {
    return sjis.size() == 2 ? static_cast<uint8_t>(sjis[0]) << 8 | static_cast<uint8_t>(sjis[1])
                            : static_cast<uint8_t>(sjis[0]);
}

// Copies the image's width × height × 4 bytes. Both sizes start at 0, so the copy is empty if the
// dimension call leaves them unset.
std::vector<uint8_t> Pixels(int image) {
    int w = 0, h = 0;
    GetSoftImageDimensions(image, &w, &h);
    const uint8_t* p = GetSoftImagePixels(image);
    return std::vector<uint8_t>(p, p + size_t(w) * size_t(h) * 4);
}

// A zero return from GetGraphSize counts as the handle still existing. The tests use this to see
// whether a graph was deleted or replaced.
bool GraphAlive(int graph) {
    int w = 0, h = 0;
    return GetGraphSize(graph, &w, &h) == 0;
}

// A cleared ARGB image that deletes itself.
struct Image {
    int handle;
    Image(int w, int h) : handle(CreateSoftImageARGB8(w, h)) {}
    // The image is freed when the scope ends, even when an ASSERT leaves the test early.
    ~Image() { DeleteSoftImageHandle(handle); }
    std::vector<uint8_t> Bytes() const { return Pixels(handle); }
};

class TextAtlasDrawTest : public TextAtlasTest {
  protected:
    // Renders only the cells these tests draw, plus every hiragana code, instead of building the
    // whole atlas.
    void SetUp() override {
        PrepareEmptyAtlas();
        for (const char* c : {"A", "B", "C", "D", "g", "漢", "あ"})
            RenderGlyph(CodeOf(Utf8ToSjis(c)), 0);
        for (int i = 0; i < kHiraganaCount; ++i)
            RenderGlyph(kHiraganaFirstCode + i, 0);
    }
};

TEST_F(TextAtlasDrawTest, GlyphIsOredIntoTheImageWithTheColourAsAMask) {
    const int w = gGlyphCell.width, h = gGlyphCell.height;
    const std::vector<uint8_t> fill = FillPlane('A'), outline = OutlinePlane('A');
    const struct {
        int colour;
        int x, y;
    } cases[] = {{-1, 0, 0}, {0xFF0000, 3, 2}, {0x00F0F0, -5, -7}, {0x123456, w - 4, h - 3}};
    for (const auto& c : cases) {
        Image image(w, h);
        // Every pixel starts as 0x01000001, so bytes 0 and 3 hold a 1. Seeing that 1 kept beside
        // the glyph bits shows the glyph is ORed in, not written over.
        FillSoftImageColor(image.handle, 0, 0, w, h, 0x01000001);
        DrawGlyphToImage('A', c.colour, c.x, c.y, image.handle);
        const std::vector<uint8_t> got = image.Bytes();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // (i, j) is the cell pixel that lands on image pixel (x, y). Outside the cell only
                // the starting fill is expected, which checks clipping for the negative offsets
                // and for the offsets near the far corner.
                const int i = y - c.y, j = x - c.x;
                const bool inside = i >= 0 && i < h && j >= 0 && j < w;
                const uint8_t f = inside ? fill[size_t(i * w + j)] : 0,
                              o = inside ? outline[size_t(i * w + j)] : 0;
                const uint8_t* px = &got[size_t(y * w + x) * 4];
                // The colour masks the fill plane one byte per channel: byte 0 takes the low byte,
                // byte 1 the middle and byte 2 the high. So 0xFF0000 leaves fill only in byte 2,
                // and -1 keeps it in all three. Byte 3 takes the outline plane whatever the
                // colour.
                const auto mask = static_cast<uint32_t>(c.colour);
                ASSERT_EQ(px[0], 1 | (f & mask)) << c.colour << " at " << x << "," << y;
                ASSERT_EQ(px[1], f & (mask >> 8));
                ASSERT_EQ(px[2], f & (mask >> 16));
                ASSERT_EQ(px[3], 1 | o);
            }
        }
    }

    // Blanks, control codes and codes without a cell draw nothing; a dead image is ignored.
    Image image(w, h);
    for (int code : {0x20, 0x0A, 0xA040, 0xF040})
        DrawGlyphToImage(code, -1, 0, 0, image.handle);
    EXPECT_EQ(image.Bytes(), std::vector<uint8_t>(size_t(w * h * 4), 0));
    DrawGlyphToImage('A', -1, 0, 0, -1);
}

TEST_F(TextAtlasDrawTest, TextStepsByHalfThePitchPerUnitAndStopsAtTheRightEdge) {
    Image text(36, 50), expected(36, 50);
    DrawTextToImage(Utf8ToSjis("A漢BCD"), 0, 1, -1, text.handle, 12);
    // A at 0, the double-byte 漢 at 6, B at 18, C at 24; then 12 × (5 + 1) / 2 reaches the
    // edge, and D, which would partly fit, is not drawn.
    DrawGlyphToImage('A', -1, 0, 1, expected.handle);
    DrawGlyphToImage(CodeOf(Utf8ToSjis("漢")), -1, 6, 1, expected.handle);
    DrawGlyphToImage('B', -1, 18, 1, expected.handle);
    DrawGlyphToImage('C', -1, 24, 1, expected.handle);
    // The expected image is built from single-glyph draws. This checks the placement of the text
    // against DrawGlyphToImage, not the pixel values themselves.
    EXPECT_EQ(text.Bytes(), expected.Bytes());

    // The default colour is the unread-text colour.
    Image unread(36, 50), unreadExpected(36, 50);
    // gVarS outlives the test, so the colour is saved here and put back at the end. A failing
    // EXPECT does not skip the restore.
    const int saved = gVarS[TextColours];
    gVarS[TextColours] = 0x00FF00;
    DrawTextToImageDefault("AB", 0, 1, unread.handle, 12);
    DrawTextToImage("AB", 0, 1, 0x00FF00, unreadExpected.handle, 12);
    EXPECT_EQ(unread.Bytes(), unreadExpected.Bytes());
    gVarS[TextColours] = saved;

    // Sized text skips full-width blanks but counts their width.
    Image sized(120, 60), sizedExpected(120, 60);
    // The expected offsets match a step of 10 per byte: A at 2, the two-byte blank covering 12 to
    // 32, then g at 32.
    DrawSizedTextToImage(Utf8ToSjis("A　g"), 2, 3, 0xFFFF00, 30, 20, sized.handle);
    DrawSizedGlyphToImage('A', 0xFFFF00, 2, 3, 24, sizedExpected.handle);
    DrawSizedGlyphToImage('g', 0xFFFF00, 32, 3, 24, sizedExpected.handle);
    EXPECT_EQ(sized.Bytes(), sizedExpected.Bytes());
    const std::vector<uint8_t> bytes = sized.Bytes();
    // Guards against the equality above passing only because both images stayed blank.
    EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v != 0; }));
}

TEST_F(TextAtlasDrawTest, CentredTextSkipsTagsAndTakesColourTags) {
    const int g = CodeOf("g");
    Image text(100, 50), expected(100, 50);
    // Two visible characters of pitch 20 are 20 wide: they start at 40.
    DrawCenteredTextToImage("A[C,F08]g[x]", 2, 20, -1, text.handle);
    DrawGlyphToImage('A', -1, 40, 2, expected.handle);
    // g follows A at 40 + 20 / 2 in the tag's colour: the three digits F, 0, 8 become the bytes
    // F0, 00 and 80. The [x] tag draws nothing.
    DrawGlyphToImage(g, 0xF00080, 50, 2, expected.handle);
    EXPECT_EQ(text.Bytes(), expected.Bytes());

    // Nothing when wider than the image.
    Image wide(100, 50);
    // Eleven characters at pitch 20 need 110 pixels, more than the image's 100.
    DrawCenteredTextToImage("ABCDEFGHIJK", 2, 20, -1, wide.handle);
    EXPECT_EQ(wide.Bytes(), std::vector<uint8_t>(100 * 50 * 4, 0));

    // Drawing stops once a double-width step past the text reaches the edge: of 30 centred in
    // 40, A at 5 and B at 15, then 5 + 20 × 4 / 2 = 45.
    Image edge(40, 50), edgeExpected(40, 50);
    DrawCenteredTextToImage("ABC", 0, 20, -1, edge.handle);
    DrawGlyphToImage('A', -1, 5, 0, edgeExpected.handle);
    DrawGlyphToImage('B', -1, 15, 0, edgeExpected.handle);
    EXPECT_EQ(edge.Bytes(), edgeExpected.Bytes());
}

TEST(VisibleTextLength, CountsBytesOutsideTags) {
    const struct {
        const char* utf8;
        int length;
    } cases[] = {{"", 0}, {"abc", 3}, {"[C,F00]ab", 2}, {"あ[い]う", 6}, {"a]b", 2}, {"[open", 0}, {"ｶﾅ", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(VisibleTextLength(Utf8ToSjis(c.utf8)), c.length) << c.utf8;
    // A trail byte equal to '[' is part of its character, not a tag.
    EXPECT_EQ(VisibleTextLength(Utf8ToSjis("ゼ") + "a"), 3);
}

TEST_F(TextAtlasDrawTest, HiraganaImagesFollowTheirCellsAndGraphs) {
    // Nothing is made before the text needs it.
    BuildHiraganaCells(0);
    EXPECT_EQ(std::vector<int>(gHiraganaImages, gHiraganaImages + kHiraganaCount),
              std::vector<int>(kHiraganaCount, -1));
    // An index past the last hiragana gives -1. Indices in range give the stored graph, and the
    // images exist only after these calls.
    EXPECT_EQ(HiraganaGraph(kHiraganaCount), -1);
    for (int i = 0; i < kHiraganaCount; ++i)
        EXPECT_EQ(HiraganaGraph(i), gHiraganaGraphs[i]);
    std::vector<int> images(gHiraganaImages, gHiraganaImages + kHiraganaCount);
    std::vector<int> graphs(gHiraganaGraphs, gHiraganaGraphs + kHiraganaCount);
    for (int i = 0; i < kHiraganaCount; ++i) {
        const std::vector<uint8_t> pixels = Pixels(images[size_t(i)]);
        const std::vector<uint8_t> fill = FillPlane(kHiraganaFirstCode + i),
                                   outline = OutlinePlane(kHiraganaFirstCode + i);
        ASSERT_EQ(pixels.size(), fill.size() * 4);
        for (size_t p = 0; p < fill.size(); ++p) {
            // Bytes 0 to 2 all carry the fill, so each image is white text whose alpha is the
            // outline.
            ASSERT_EQ(pixels[p * 4], fill[p]);
            ASSERT_EQ(pixels[p * 4 + 1], fill[p]);
            ASSERT_EQ(pixels[p * 4 + 2], fill[p]);
            ASSERT_EQ(pixels[p * 4 + 3], outline[p]);
        }
        EXPECT_TRUE(GraphAlive(graphs[size_t(i)])) << i;
    }
    EXPECT_GT(Sum(FillPlane(kHiraganaFirstCode + 82)), 0);

    // After a graph loss only the graphs are new; after a rebuild the images are too.
    BuildHiraganaCells(1);
    EXPECT_EQ(std::vector<int>(gHiraganaImages, gHiraganaImages + kHiraganaCount), images);
    EXPECT_FALSE(GraphAlive(graphs[0]));
    EXPECT_TRUE(GraphAlive(HiraganaGraph(0)));
    EXPECT_EQ(gHiraganaImages[0], images[0]);
    BuildHiraganaCells(2);
    // A null pixel pointer is how the test sees that the old image was deleted.
    EXPECT_EQ(GetSoftImagePixels(images[0]), nullptr);
    EXPECT_TRUE(GraphAlive(HiraganaGraph(0)));
    EXPECT_NE(GetSoftImagePixels(gHiraganaImages[0]), nullptr);
}

TEST_F(TextAtlasDrawTest, SpeakerNameIsDrawnOnThePlateOrHidden) {
    gGameConfig[kCfgCharPitch] = 20;
    gGameConfig[kCfgNameLayerWidth] = 200;
    Image plate(200, 50), expected(200, 50);
    gNameImage = plate.handle;
    // The plate starts white and the expected image is zeroed. Equality therefore also shows that
    // SetSpeakerName clears the plate before drawing the name.
    FillSoftImageColor(plate.handle, 0, 0, 200, 50, 0xFFFFFFFF);
    for (int centred : {0, 1}) {
        gGameConfig[kCfgSpeakerNameCentred] = centred;
        SetSpeakerName("AB", 0xFF0000);
        EXPECT_EQ(gNamePlateState, 1);
        EXPECT_EQ(gSpeakerName, "AB");
        // Centred: 200 / 2 - 2 bytes × 20 / 4 - 20 / 2.
        FillSoftImageColor(expected.handle, 0, 0, 200, 50, 0);
        DrawTextToImage("AB", centred ? 80 : 0, 0, 0xFF0000, expected.handle, 20);
        EXPECT_EQ(plate.Bytes(), expected.Bytes()) << centred;
        EXPECT_TRUE(GraphAlive(gNameGraph));
    }
    const int graph = gNameGraph;
    // An empty name hides the plate and clears the name, but keeps its graph alive.
    SetSpeakerName("", -1);
    EXPECT_EQ(gNamePlateState, 0);
    EXPECT_EQ(gSpeakerName, "");
    EXPECT_EQ(gNameGraph, graph);
    EXPECT_TRUE(GraphAlive(graph));
    // Deletes the graph the calls made and detaches both globals, since the plate image is freed
    // when its Image leaves scope.
    DeleteGraphHandle(gNameGraph);
    gNameGraph = -1;
    gNameImage = -1;
}

// Cells of the regular Gothic and of emboldened Mincho, each as its fill plane and its
// outline plane side by side, grey on black, on a blue ground.
TEST_F(TextAtlasTest, AtlasCellsMatchTheGolden) {
    const char* characters[] = {"A", "g", "あ", "漢", "◆", "ｶ", "。"};
    const int count = 7, w = gGlyphCell.width, h = gGlyphCell.height, gap = 4;
    // Each character takes its two planes and three gaps. With gap 4 its fill starts at 4 + k ×
    // (2w + 12) and its outline w + 4 further on, leaving 8 pixels before the next character. The
    // trailing + gap closes the right edge.
    const int pictureW = count * (2 * w + 3 * gap) + gap, pictureH = 2 * (h + gap) + gap;
    std::vector<uint8_t> picture(size_t(pictureW) * size_t(pictureH) * 4);
    for (size_t p = 0; p < picture.size(); p += 4) {
        // Bytes 120, 40, 20, 255 make the blue ground, with the first byte the largest.
        picture[p] = 120;
        picture[p + 1] = 40;
        picture[p + 2] = 20;
        picture[p + 3] = 255;
    }
    const struct {
        const char* face;
        int bold;
    } rows[] = {{"IPAGothic", 0}, {"IPAMincho", 1}};
    for (int row = 0; row < 2; ++row) {
        // The atlas is emptied again after the face and bold change so that the glyph font is set
        // for this row.
        gFontName = rows[row].face;
        gFontBold = rows[row].bold;
        PrepareEmptyAtlas();
        for (int k = 0; k < count; ++k) {
            const int code = CodeOf(Utf8ToSjis(characters[k]));
            RenderGlyph(code, 0);
            const std::vector<uint8_t> planes[2] = {FillPlane(code), OutlinePlane(code)};
            for (int plane = 0; plane < 2; ++plane) {
                const int left = gap + k * (2 * w + 3 * gap) + plane * (w + gap), top = gap + row * (h + gap);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        uint8_t* px = &picture[(size_t(top + y) * size_t(pictureW) + size_t(left + x)) * 4];
                        // Copies the plane value into the three colour bytes to make it grey.
                        // Alpha stays 255 from the ground.
                        px[0] = px[1] = px[2] = planes[plane][size_t(y * w + x)];
                    }
                }
            }
        }
    }
    ExpectMatchesGolden("text_atlas_cells", picture.data(), pictureW, pictureH);
}

} // namespace
