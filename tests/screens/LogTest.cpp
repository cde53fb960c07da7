// The backlog screen's rows, voice buttons, scrolling and buttons, and review's round trip
// through the entries and back to the scene it started from.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/Input.h"
#include "kit/KitGlyph.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "scene/FrameCheck.h"
#include "scene/Graph.h"
#include "scene/GraphSprite.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/Win.h"
#include "screens/Log.h"
#include "screens/LogInternal.h"
#include "support/Golden.h"

namespace {

void AddEntry(const std::string& text, const std::string& voices, const std::string& scene = "",
              const std::string& chars = "") {
    AppendBacklogEntry({text, scene, chars, voices});
}

std::vector<std::string> RowTexts(const std::vector<BacklogRow>& rows) {
    std::vector<std::string> texts;
    for (const BacklogRow& row : rows)
        texts.push_back((row.header ? "H:" : "") + row.text);
    return texts;
}

class BacklogRows : public ::testing::Test {
  protected:
    void SetUp() override { ClearBacklog(); }
    void TearDown() override { ClearBacklog(); }
};

TEST_F(BacklogRows, TextIsCutIntoRowsOfWholeCharactersAndAtLineBreaks) {
    const std::string a = Utf8ToSjis("あ"), i = Utf8ToSjis("い");
    const struct {
        std::string text;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"abcdef", 4, {"abcd", "ef"}},
        {"abc" + a + "d", 4, {"abc", a + "d"}}, // byte 4 starts a double-byte character
        {"ab" + a, 4, {"ab" + a}},
        {"ab\ncd", 10, {"ab", "cd"}},
        {"\nab", 10, {"", "ab"}},
        {"ab\n\ncd", 10, {"ab", "", "cd"}},
        {"abcdef\ng", 4, {"abcd", "ef", "g"}},
        {a + i, 1, {a, i}}, // a row always takes one whole character
        {"ab", 0, {"a", "b"}},
        {"ab", -6, {"a", "b"}},
        {"a[W 10]b[c", 10, {"ab[c"}},
    };
    for (const auto& c : cases) {
        ClearBacklog();
        AddEntry(c.text, ",");
        EXPECT_EQ(RowTexts(BuildBacklogRows(c.width, 0)), c.rows) << c.text << " in " << c.width;
    }
}

// A closing mark that would start a row hangs at the end of the row before it, as in the
// message window; the other marks and a second closing mark wrap as any character does.
TEST_F(BacklogRows, AClosingMarkHangsAtTheEndOfTheRowItCloses) {
    const std::string a = Utf8ToSjis("あ"), close = Utf8ToSjis("」"), stop = Utf8ToSjis("。"),
                      comma = Utf8ToSjis("、"), bracket = Utf8ToSjis("』"), question = Utf8ToSjis("？"),
                      small = Utf8ToSjis("っ");
    const struct {
        std::string text;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"ab" + a + close + "c", 4, {"ab" + a + close, "c"}},
        {"abc" + close + "d", 4, {"abc" + close, "d"}}, // byte 4 starts the mark: the row ends at 5
        {"abcd" + stop + "e", 4, {"abcd" + stop, "e"}},
        {"abcd" + comma + "e", 4, {"abcd" + comma, "e"}},
        {"abcd" + bracket, 4, {"abcd" + bracket}},
        {"abcd" + close + stop + "e", 4, {"abcd" + close, stop + "e"}},
        {"abcd" + question + "e", 4, {"abcd", question + "e"}},
        {"abcd" + small + "e", 4, {"abcd", small + "e"}},
        {"ab\ncdef" + close, 4, {"ab", "cdef" + close}},
        {a + close, 1, {a, close}}, // a row already past its width takes nothing more
    };
    for (const auto& c : cases) {
        ClearBacklog();
        AddEntry(c.text, ",");
        EXPECT_EQ(RowTexts(BuildBacklogRows(c.width, 0)), c.rows) << SjisToUtf8(c.text) << " in " << c.width;
    }
}

TEST_F(BacklogRows, EachPageHasItsBlankRowsAndAHeaderWhenItHasASpeakerOrVoices) {
    AddEntry("one", "Ann,v1,v2");
    AddEntry(">two", ",");
    AddEntry("three", "v3");
    const std::vector<BacklogRow> rows = BuildBacklogRows(20, 1);
    EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{"", "H:Ann", "one", "", ">two", "", "H:", "three"}));
    EXPECT_EQ(rows[1].voices, "v1,v2");
    EXPECT_EQ(rows[6].voices, "v3") << "without a comma the whole text is the voices";
}

// The sample's layout in small: bar at (80, 4), thumb travel 10..50, arrows at 0 and 56 below
// it, a panel of 3 rows of 16 pixels at (0, 0), voice buttons at x 60.
class BacklogScreenTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A game played in this process before leaves its pages and its definition's layout.
        ClearBacklog();
        std::fill(std::begin(gSystemLayout), std::end(gSystemLayout), 0);
        std::fill(std::begin(gGameConfig), std::end(gGameConfig), 0);
        OpenPictures({PackedPictureEntry("SYS_BL_BAR", BlankPicture(8, 60, 0xFF404040)),
                      PackedPictureEntry("SYS_BL_CUR", BlankPicture(8, 6, 0xFFFFFFFF)),
                      PackedPictureEntry("SYS_BL_UP1", BlankPicture(8, 8, 0xFF0000FF)),
                      PackedPictureEntry("SYS_BL_DOWN1", BlankPicture(8, 8, 0xFF0000FF)),
                      PackedPictureEntry("SYS_BL_VR1", BlankPicture(10, 10, 0xFF00FF00)),
                      PackedPictureEntry("SYS_BL_END1", BlankPicture(10, 10, 0xFFFF0000)),
                      PackedPictureEntry("SYS_BL_LINE", BlankPicture(60, 2, 0xFFFFFFFF))});
        LoadMessageWindowParts();
        const std::pair<int, int> layout[] = {{kCfgBacklogBarX, 80},       {kCfgBacklogBarY, 4},
                                              {kCfgBacklogThumbTop, 10},   {kCfgBacklogThumbBottom, 50},
                                              {kCfgBacklogUpArrowY, 0},    {kCfgBacklogDownArrowY, 56},
                                              {kCfgBacklogPanelWidth, 60}, {kCfgBacklogPanelHeight, 68},
                                              {kCfgBacklogRowPitch, 16},   {kCfgBacklogVoiceButtonX, 60}};
        for (const auto& [index, value] : layout)
            gGameConfig[index] = value;
        gVarS[CharPitch] = 10;
        gSystemLayout[kSystemLayoutBacklogExit] = 88;
        gSystemLayout[kSystemLayoutBacklogExit + 2] = 96;
        gSystemLayout[kSystemLayoutBacklogExit + 3] = 10;
    }
    void TearDown() override {
        if (gOverlayMode == kBacklogOverlay) CloseBacklog();
        ClearBacklog();
        ResetMessageWindow();
        std::fill(std::begin(gSystemLayout), std::end(gSystemLayout), 0);
        std::fill(std::begin(gGameConfig), std::end(gGameConfig), 0);
        SceneTest::TearDown();
    }
    static void PointAt(int x, int y) {
        gMousePos[0] = x;
        gMousePos[1] = y;
        UpdateBacklogHover();
    }
    static void Wheel(int delta) {
        gWheelDelta = delta;
        HandleBacklogWheel();
    }
    int VoiceReports() const {
        return static_cast<int>(
            std::count(messages_.begin(), messages_.end(), "CV: V01" + Utf8ToSjis(" がない")));
    }
};

// The bar's pictures wait for the first opening, are kept for the next, and a window reload
// drops them until the backlog opens again.
TEST_F(BacklogScreenTest, TheBarPicturesAreDecodedAtTheFirstOpeningOnly) {
    EXPECT_EQ(gBacklogBarImages[kBacklogTrack], -1);
    EXPECT_EQ(gBacklogBarGraphs[kBacklogTrack], -1);
    OpenBacklog();
    const int track = gBacklogBarImages[kBacklogTrack];
    const int trackGraph = gBacklogBarGraphs[kBacklogTrack];
    ASSERT_NE(track, -1);
    ASSERT_NE(trackGraph, -1);
    EXPECT_EQ(gBacklogScreen.arrowHeight, 8);
    EXPECT_EQ(gBacklogBarImages[kBacklogUp + 1], -1) << "no hovered arrow in the game";
    CloseBacklog();
    OpenBacklog();
    EXPECT_EQ(gBacklogBarImages[kBacklogTrack], track);
    EXPECT_EQ(gBacklogBarGraphs[kBacklogTrack], trackGraph);
    CloseBacklog();
    LoadMessageWindowParts();
    EXPECT_EQ(gBacklogBarImages[kBacklogTrack], -1);
    EXPECT_EQ(gBacklogBarGraphs[kBacklogTrack], -1);
    OpenBacklog();
    EXPECT_NE(gBacklogBarImages[kBacklogTrack], -1);
    EXPECT_NE(gBacklogBarGraphs[kBacklogTrack], -1);
}

TEST_F(BacklogScreenTest, ThreeVoicesGetButtonsOnTheHeaderAndTheRowsBelowAsFarAsThePageShows) {
    AddEntry("a\nb\nc\nd", ",");
    AddEntry("e", "Ann,v1,v2,v3");
    OpenBacklog();
    ASSERT_EQ(gOverlayMode, kBacklogOverlay);
    ASSERT_EQ(gBacklogScreen.rowsPerPage, 3);
    // Rows: a b c d H e; at the bottom the header is the last visible row.
    Wheel(1);
    EXPECT_EQ(gBacklogScreen.rowVoices[0], "");
    EXPECT_EQ(gBacklogScreen.rowVoices[2], "v1");
    Wheel(-1);
    EXPECT_EQ(gBacklogScreen.rowVoices[1], "v1");
    EXPECT_EQ(gBacklogScreen.rowVoices[2], "v2") << "v3 would fall below the page";
    EXPECT_GT(gBacklogScreen.thumbOffset, 0);
    EXPECT_EQ(gBacklogScreen.thumbOffset, 40);
}

TEST_F(BacklogScreenTest, WithFewerRowsThanAPageDragJumpAndWheelLeaveTheViewAtTheTop) {
    AddEntry("a", "Ann,v1");
    OpenBacklog();
    EXPECT_EQ(gBacklogScreen.rowVoices[0], "v1") << "the rows fill the panel from the top";
    PointAt(82, 40);
    ASSERT_EQ(gBacklogScreen.hover, kBacklogHoverBar);
    HandleBacklogClick(kMouseLeft);
    EXPECT_EQ(gBacklogDepth, 1);
    PointAt(82, 60);
    EndBacklogDrag();
    EXPECT_EQ(gBacklogDepth, 1);
    EXPECT_EQ(gBacklogScreen.thumbOffset, 0);
    // Two rows: the wheel goes up to three past the bottom, and takes as many turns back.
    for (int turn = 0; turn < 5; ++turn)
        Wheel(2);
    EXPECT_EQ(gBacklogDepth, 3);
    EXPECT_EQ(gBacklogScreen.rowVoices[0], "v1");
    Wheel(-2);
    EXPECT_EQ(gBacklogDepth, 2);
}

TEST_F(BacklogScreenTest, TheBarJumpsAndDragsAndAHeldArrowScrollsARowAFrame) {
    for (int page = 0; page < 10; ++page)
        AddEntry("x", ",");
    OpenBacklog();
    PointAt(82, 14); // the top of the thumb's travel
    HandleBacklogClick(kMouseLeft);
    EXPECT_EQ(gBacklogDepth, 9) << "the oldest rows";
    EXPECT_EQ(gBacklogScreen.thumbOffset, 0);
    PointAt(82, 70);
    EXPECT_EQ(gBacklogDepth, 1) << "dragged to the bottom";
    EndBacklogDrag();
    PointAt(82, 5);
    ASSERT_EQ(gBacklogScreen.hover, kBacklogHoverUp);
    gMouseButtons = kMouseLeft;
    RepeatBacklogArrowScroll();
    RepeatBacklogArrowScroll();
    gMouseButtons = 0;
    RepeatBacklogArrowScroll();
    EXPECT_EQ(gBacklogDepth, 3);
}

TEST_F(BacklogScreenTest, AVoiceButtonPlaysItsVoiceAndBothButtonsAtOnceOnlyClose) {
    AddEntry("a", "Ann,V01");
    OpenBacklog();
    PointAt(62, 2);
    ASSERT_EQ(gBacklogScreen.hover, kBacklogHoverVoice);
    HandleBacklogClick(kMouseLeft);
    EXPECT_EQ(VoiceReports(), 1) << "the voice was asked for";
    HandleBacklogClick(kMouseLeft | kMouseRight);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    EXPECT_EQ(VoiceReports(), 1);
    EXPECT_TRUE(gBacklogScreen.rows.empty());
    OpenBacklog();
    PointAt(90, 2);
    ASSERT_EQ(gBacklogScreen.hover, kBacklogHoverClose);
    HandleBacklogClick(kMouseLeft);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
}

TEST_F(BacklogScreenTest, RowPitchZeroBecomesFortyAndThePanelHoldsAtLeastOneRow) {
    AddEntry("a", ",");
    const struct {
        int height, pitch, rows;
    } cases[] = {{68, 0, 1}, {10, 16, 1}, {2000, 4, 495}, {100, -5, 2}};
    for (const auto& c : cases) {
        gGameConfig[kCfgBacklogPanelHeight] = c.height;
        gGameConfig[kCfgBacklogRowPitch] = c.pitch;
        OpenBacklog();
        EXPECT_EQ(gBacklogScreen.rowsPerPage, c.rows) << c.height << " / " << c.pitch;
        if (c.pitch == 0) {
            EXPECT_EQ(gGameConfig[kCfgBacklogRowPitch], kBacklogDefaultRowPitch);
        }
        CloseBacklog();
    }
    gVarS[CharPitch] = 0;
    OpenBacklog();
    EXPECT_EQ(gBacklogScreen.rows.size(), 1u) << "a cell width of 0 counts as 1";
}

// A tall panel shows every row it has room for; only the first twenty rows carry voice buttons.
TEST_F(BacklogScreenTest, ATallPanelDrawsEveryRowAndGivesButtonsToTheFirstTwenty) {
    gGameConfig[kCfgBacklogRowPitch] = 25;
    gGameConfig[kCfgBacklogPanelHeight] = 23 * 25 + 20;
    // Twelve pages of a header and a text row: at the bottom the page starts with the first
    // page's text, and the headers stand on the odd rows down to row 21.
    for (int page = 0; page < 12; ++page)
        AddEntry("x", "Ann,v" + std::to_string(page));
    OpenBacklog();
    ASSERT_EQ(gBacklogScreen.rowsPerPage, 23);
    int width = 0, height = 0;
    ASSERT_EQ(GetSoftImageDimensions(gBacklogScreen.panelImage, &width, &height), 0);
    const uint8_t* pixels = ReadSoftImagePixels(gBacklogScreen.panelImage);
    for (int row = 3; row <= 21; row += 2) {
        const int y = (row - 1) * 25 + 16;
        EXPECT_EQ(pixels[(static_cast<size_t>(y) * width + 30) * 4 + 3], 255)
            << "the line above the header of row " << row;
    }
    EXPECT_EQ(gBacklogScreen.rowVoices[19], "v10");
    PointAt(62, 21 * 25 + 2);
    EXPECT_EQ(gBacklogScreen.hover, kBacklogHoverNone) << "no button below the twentieth row";
    PointAt(62, 19 * 25 + 2);
    EXPECT_EQ(gBacklogScreen.hover, kBacklogHoverVoice + 19);

    // One page of more voices than buttons: the twentieth row takes the last button.
    CloseBacklog();
    ClearBacklog();
    std::string lines = "a", voices = "Ann";
    for (int i = 1; i <= 25; ++i) {
        lines += "\nb";
        voices += ",v" + std::to_string(i);
    }
    AddEntry(lines, voices);
    OpenBacklog();
    for (int turn = 0; turn < 4; ++turn)
        Wheel(1);
    EXPECT_EQ(gBacklogScreen.rowVoices[0], "v1") << "the header on the top row";
    EXPECT_EQ(gBacklogScreen.rowVoices[kBacklogVoiceRows - 1], "v20");
}

TEST_F(BacklogScreenTest, NothingOpensWhileSavingIsLockedOrAnotherScreenIsOpen) {
    gVarS[SaveControl] = 3;
    OpenBacklog();
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    gVarS[SaveControl] = 0;
    gOverlayMode = kConfigOverlay;
    OpenBacklog();
    EXPECT_EQ(gOverlayMode, kConfigOverlay);
    gOverlayMode = kNoOverlay;
}

// The backdrop of BLOG_DARK's colour lands on the scene as a picture of that colour with its
// alpha would, under any draw brightness.
TEST_F(BacklogScreenTest, TheDarkBackdropBlendsAsAPictureOfItsColourWould) {
    const struct {
        int alpha;
        int bright;
    } cases[] = {{1, 255}, {128, 255}, {210, 255}, {255, 255}, {210, 90}, {255, 90}, {256 + 40, 255}};
    for (const auto& c : cases) {
        const int dark[4] = {0x10, 0x80, 0xF0, c.alpha};
        std::copy(std::begin(dark), std::end(dark), &gSystemLayout[kSystemLayoutBacklogDark]);
        OpenBacklog();
        const auto overStripes = [&c](const std::function<void()>& draw) {
            ClearDrawTarget();
            SetBlendMode(1, 255);
            SetDrawBright(255, 255, 255);
            for (int x = 0; x < kWidth; x += 8)
                DrawRectangle(x, 0, x + 4, kHeight, 0x3060C0, 1);
            SetDrawBright(c.bright, c.bright, c.bright);
            draw();
            SetDrawBright(255, 255, 255);
            int width = 0, height = 0;
            const uint8_t* pixels = GetBackBufferPixels(&width, &height);
            return std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4);
        };
        const int picture = CreateSoftImageARGB8(kWidth, kHeight);
        FillSoftImageColor(picture, 0, 0, kWidth, kHeight,
                           static_cast<uint32_t>(c.alpha & 0xFF) << 24 | 0x1080F0);
        const int graph = MakeGraphFromSoftImage(picture);
        EXPECT_EQ(overStripes(DrawBacklogBackdrop), overStripes([graph] { DrawGraphAt(0, 0, graph, 1); }))
            << "alpha " << c.alpha << ", bright " << c.bright;
        DeleteGraphHandle(graph);
        DeleteSoftImageHandle(picture);
        CloseBacklog();
    }
}

// The panel's text drawn from the font, under the checking mode.
class BacklogFontTest : public BacklogScreenTest {
  protected:
    static constexpr int kFontSize = 16;

    void SetUp() override {
        BacklogScreenTest::SetUp();
        checkedBefore_ = SkippedFramesChecked();
        CheckSkippedFrames(true);
        SetGlyphCellGeometry(kFontSize);
        gFontAtlas.assign(kFontAtlasHeaderSize + size_t{kGlyphAtlasCells} * size_t(gGlyphCell.bytesPerGlyph),
                          0);
        ASSERT_EQ(SetGlyphFont("IPAGothic", kFontSize, 0), 0);
        gVarS[BacklogTextColour] = 0xFFFFFF;
    }
    void TearDown() override {
        BacklogScreenTest::TearDown();
        CloseFontAtlas();
        SetGlyphCellGeometry(gFontSize);
        CheckSkippedFrames(checkedBefore_);
    }

    // The back buffer with the panel drawn over stripes, as the backlog draws it or whole.
    // Puts the glyphs of the text (Shift-JIS) into the atlas.
    static void RenderGlyphsOf(const std::string& text) {
        for (size_t i = 0; i < text.size(); i += static_cast<size_t>(SjisCharLength(text, i)))
            RenderGlyph(SjisCharCode(text, i), 0);
    }

  private:
    bool checkedBefore_ = false;
};

// A row of eleven full-width characters, the width's ten and the closing mark that hangs past
// it, above a page that wraps before its last three.
TEST_F(BacklogFontTest, AClosingMarkAtTheWidthStaysOnTheRowItCloses) {
    const std::string hanging = Utf8ToSjis("「あいうえおかきくけ」");
    const std::string wrapping = Utf8ToSjis("「さしすせそたちつてとな」");
    RenderGlyphsOf(hanging + wrapping);
    constexpr int kPanelWidth = 176;
    constexpr int kPanelHeight = 100;
    gGameConfig[kCfgBacklogPanelWidth] = kPanelWidth;
    gGameConfig[kCfgBacklogPanelHeight] = kPanelHeight;
    gGameConfig[kCfgBacklogRowPitch] = 24;
    gGameConfig[kCfgCharPitch] = kFontSize;
    gVarS[CharPitch] = kFontSize;
    AddEntry(hanging, ",");
    AddEntry(wrapping, ",");
    OpenBacklog();
    EXPECT_EQ(RowTexts(gBacklogScreen.rows),
              (std::vector<std::string>{hanging, Utf8ToSjis("「さしすせそたちつて"), Utf8ToSjis("とな」")}));

    int width = 0, height = 0;
    GetSoftImageDimensions(gBacklogScreen.panelImage, &width, &height);
    ASSERT_EQ(width, kPanelWidth);
    ASSERT_EQ(height, kPanelHeight);
    // The panel over a dark backdrop, as the screen shows it.
    const uint8_t* panel = ReadSoftImagePixels(gBacklogScreen.panelImage);
    const uint8_t backdrop[3] = {0x40, 0x20, 0x10};
    std::vector<uint8_t> shown(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const int alpha = panel[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            shown[i * 4 + c] =
                static_cast<uint8_t>((panel[i * 4 + c] * alpha + backdrop[c] * (255 - alpha)) / 255);
        shown[i * 4 + 3] = 255;
    }
    ExpectMatchesGolden("screens_backlog_hanging_mark", shown.data(), width, height);
}

// The panel with text from the font: a glyph cell is taller than the row pitch, so rows
// overlap their neighbours, and a header's separator covers part of the row above it.
class BacklogPanelTest : public BacklogFontTest {
  protected:
    void SetUp() override {
        BacklogFontTest::SetUp();
        RenderGlyphsOf("Anpqjwxyz012345");
        gGameConfig[kCfgCharPitch] = 10;
        gGameConfig[kCfgBacklogBlankRows] = 1;
        // Rows: a blank row, a header on every other page, "pNxyz" and "qj".
        for (int page = 0; page < 6; ++page)
            AddEntry("p" + std::to_string(page) + "xyz\nqj", page % 2 == 0 ? "Ann,v" : ",");
    }
    static std::vector<uint8_t> PanelOverStripes(bool whole) {
        ClearDrawTarget();
        SetBlendMode(1, 255);
        for (int x = 0; x < kWidth; x += 8)
            DrawRectangle(x, 0, x + 4, kHeight, 0x3060C0, 1);
        if (whole) {
            DrawGraphAt(0, 0, gBacklogScreen.panelGraph, 1);
        } else {
            DrawBacklogPanel(0, 0);
        }
        int width = 0, height = 0;
        const uint8_t* pixels = GetBackBufferPixels(&width, &height);
        return std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4);
    }
    static size_t SetPanelPixels() {
        int width = 0, height = 0;
        GetSoftImageDimensions(gBacklogScreen.panelImage, &width, &height);
        const uint8_t* pixels = ReadSoftImagePixels(gBacklogScreen.panelImage);
        size_t set = 0;
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
            set += (pixels[i * 4] | pixels[i * 4 + 1] | pixels[i * 4 + 2] | pixels[i * 4 + 3]) != 0 ? 1 : 0;
        return set;
    }
};

// Each page the wheel and the bar reach is held to the page drawn whole by the checking mode,
// which stops the run otherwise; the part of the panel the backlog draws shows what the whole
// panel would.
TEST_F(BacklogPanelTest, EveryPageIsThePageDrawnWholeAndShowsAsTheWholePanelWould) {
    OpenBacklog();
    const int rows = static_cast<int>(gBacklogScreen.rows.size());
    ASSERT_EQ(rows, 21);
    const auto expectShownAsWhole = [](const std::string& where) {
        EXPECT_GT(SetPanelPixels(), 0u) << where;
        EXPECT_EQ(PanelOverStripes(false), PanelOverStripes(true)) << where;
    };
    expectShownAsWhole("opened");
    for (int step = 1; step <= rows; ++step) {
        Wheel(1);
        expectShownAsWhole("up " + std::to_string(step));
    }
    for (int step = 1; step <= 4; ++step) {
        Wheel(-1);
        expectShownAsWhole("down " + std::to_string(step));
    }
    PointAt(82, 40);
    HandleBacklogClick(kMouseLeft);
    expectShownAsWhole("the bar's middle");
    PointAt(82, 70);
    EndBacklogDrag();
    expectShownAsWhole("dragged to the bottom");
    EXPECT_EQ(gBacklogDepth, 1);
}

TEST_F(BacklogPanelTest, AKeptRowThatNoLongerMatchesItsTextStopsTheRunUnderTheCheckingMode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    OpenBacklog();
    // The bottom page shows the last page's blank row, "p5xyz" and "qj"; one step up "p5xyz"
    // is still on it, drawn from its kept strip.
    const size_t kept = gBacklogScreen.rows.size() - 2;
    ASSERT_EQ(gBacklogScreen.rows[kept].text, "p5xyz");
    gBacklogScreen.rows[kept].text = "p5xyw";
    EXPECT_DEATH(Wheel(1),
                 "tolv: stale frame [0-9]+ \\(game mode [0-9]+, overlay mode 2\\): the backlog's page "
                 "from row [0-9]+ differs from the page drawn whole");
}

class ReviewTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("ROOM", BlankPicture(kWidth, kHeight, 0xFF203040)),
                      PackedPictureEntry("LAMP", BlankPicture(kWidth, kHeight, 0xFF806020)),
                      PackedPictureEntry("LEFT", BlankPicture(10, 20, 0xFFFFFFFF))});
        gVarS[LinesPerPage] = 3;
        gVarS[CharsPerLine] = 10;
    }
    void TearDown() override {
        if (gOverlayMode == kReviewOverlay) EndReviewMode();
        ClearBacklog();
        for (std::string& name : gSpriteNames)
            name.clear();
        gSpriteState[kSpriteCountIndex] = 0;
        gFaceName.clear();
        gSpeakerName.clear();
        SceneTest::TearDown();
    }
    static void Wheel(int delta) {
        gWheelDelta = delta;
        HandleReviewWheel();
    }
};

TEST_F(ReviewTest, AZoomedEntryStartsTheZoomAndLeavingPutsTheSceneBack) {
    AddEntry("old", "Ann,V01", "LAMP,512,40,30", "GIRL,BOY,CAT,DOG,EEL,FOX,7");
    AddEntry("new", ",", "ROOM", "");
    LoadBackground("ROOM", -1);
    PlaceSprite(0, "LEFT", 30, 12); // a hand-placed layout
    gSpriteNames[12] = "FAR";
    gLastSpriteParam = 2;
    StartReviewMode();
    ASSERT_EQ(gOverlayMode, kReviewOverlay);
    EXPECT_EQ(gVarS[BgZoomMode], 0);
    EXPECT_EQ(gSpriteState[kSpriteCountIndex], 0);
    Wheel(1);
    EXPECT_EQ(gBacklogDepth, 2);
    EXPECT_EQ(gBgName, "LAMP");
    EXPECT_NE(gVarS[BgZoomMode], 0) << "the zoom started";
    EXPECT_EQ(gVarS[BgZoomScale], 512);
    EXPECT_EQ(gVarS[BgZoomCentreX], 40);
    EXPECT_EQ(gVarS[BgZoomCentreY], 30);
    EXPECT_EQ(gSpriteState[kSpriteCountIndex], 5) << "at most five names";
    EXPECT_EQ(gSpriteNames[4], "EEL");
    EXPECT_EQ(gLastSpriteParam, 7);
    EXPECT_TRUE(Reported("CV: V01" + Utf8ToSjis(" がない"))) << "the entry's first voice was asked for";
    Wheel(1);
    EXPECT_EQ(gBacklogDepth, 2) << "no older entry";
    Wheel(-1);
    EXPECT_EQ(gBacklogDepth, 1);
    HandleReviewClick(kMouseLeft);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    EXPECT_EQ(gBgName, "ROOM");
    EXPECT_EQ(gVarS[BgZoomMode], 0) << "the zoom that was not on before ended";
    EXPECT_EQ(gSpriteState[kSpriteCountIndex], -1);
    EXPECT_EQ(gSpriteNames[0], "LEFT");
    EXPECT_EQ(gSpriteSlots[0].centreX, 30) << "placed where it stood";
    EXPECT_EQ(gSpriteNames[12], "FAR");
    EXPECT_EQ(gSpriteNames[4], "");
    EXPECT_EQ(gLastSpriteParam, 2);
}

TEST_F(ReviewTest, AnEmptyBacklogShowsNothingAndTheFirstStepPutsTheFaceBack) {
    gFaceName = "FACE";
    gFace[kFaceShown] = 1;
    gFace[kFaceNarrowsText] = 1;
    gFace[kFaceTextWidth] = 90;
    gGameConfig[kCfgTextAreaWidth] = 300;
    gGameConfig[kCfgCharPitch] = 30;
    LoadBackground("ROOM", -1);
    StartReviewMode();
    ASSERT_EQ(gOverlayMode, kReviewOverlay);
    EXPECT_TRUE(gFaceName.empty());
    EXPECT_EQ(gFace[kFaceTextWidth], 0);
    EXPECT_EQ(gVarS[CharsPerLine], 9);
    EXPECT_EQ(gBgName, "ROOM");
    Wheel(1);
    EXPECT_EQ(gBacklogDepth, 1);
    HandleReviewClick(kMouseRight);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    EXPECT_EQ(gFaceName, "FACE");
    gFace[kFaceNarrowsText] = 0;
    gGameConfig[kCfgTextAreaWidth] = gGameConfig[kCfgCharPitch] = 0;
}

TEST_F(ReviewTest, ReviewOpensOnlyOverTheStoryModes) {
    gGameMode = kBattleMode;
    StartReviewMode();
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    gGameMode = kAdventureMode;
    gOverlayMode = kBacklogOverlay;
    StartReviewMode();
    EXPECT_EQ(gOverlayMode, kBacklogOverlay);
    gOverlayMode = kNoOverlay;
}

} // namespace
