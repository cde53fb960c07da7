// Message layout: line breaking, indentation, pre-wrapping, sized text, ruby, the end of a
// text record, the immediate re-layout of a page, and the player names.
#include "core/MessageState.h"
#include "kit/KitSoftImage.h"
#include "scene/TextPageFixture.h"

namespace {

using PageRows = std::vector<std::string>;

// One layout case: the records are laid in order with the wrap-indent and pre-wrap options set.
// placed replaces the tag-stripped records when the layout drops characters of its own.
struct BreakCase {
    const char* what;
    int indent;
    int preWrap;
    std::vector<std::string> records;
    PageRows rows; // "." marks a half-width unit left empty
    // The characters that get a glyph, when not the records without their tags.
    const char* placed = nullptr;
};

// Five full-width characters a line (10 units).
const BreakCase kBreakCases[] = {
    {"a full line wraps", 0, 0, {"あいうえおかきくけこさ"}, {"あいうえお", "かきくけこ", "さ"}},
    {"single bytes take one unit", 0, 0, {"abcdefghijk"}, {"abcdefghij", "k"}},
    {"a closing mark that ends the text hangs", 0, 0, {"あいうえお。"}, {"あいうえお。"}},
    {"a small kana that ends the text hangs", 0, 0, {"かきくけこっ"}, {"かきくけこっ"}},
    {"the last cell goes down with a following mark", 0, 0, {"あいうえお。か"}, {"あいうえ", "お。か"}},
    {"... also with a long bar", 0, 0, {"あいうえおー」"}, {"あいうえ", "おー」"}},
    {"a double-byte character may start in the last unit", 0, 0, {"あいうえaお、"}, {"あいうえaお、"}},
    {"the line-break escape", 0, 0, {"あい\\nう\\Nえ"}, {"あい", "う", "え"}},
    {"each record starts a line", 0, 0, {"あい", "う"}, {"あい", "う"}},
    {"a record that ends in a tag runs on", 0, 0, {"あい[=]", "うえ"}, {"あいうえ"}},
    {"an unclosed bracket drops itself and the next character", 0, 0, {"a[bc"}, {"ac"}, "ac"},
    {"indent: a first line opening with a bracket",
     1,
     0,
     {"「あいうえおかき」", "「くけ」"},
     {"「あいうえ", "..おかき」", "..「くけ」"}},
    {"indent: any other first character", 1, 0, {"あいうえおか"}, {"..あいうえ", "..おか"}},
    {"indent: a wrapped line never opens at 0", 1, 0, {"あいうえ「かき」"}, {"..あいうえ", "..「かき」"}},
    {"pre-wrap breaks before the character that overflows", 0, 1, {"あいうえaお、"}, {"あいうえa", "お、"}},
    {"pre-wrap takes a class-0 character down with marks",
     0,
     1,
     {"あいうえお。かきくけこ"},
     {"あいうえ", "お。かきく", "けこ"}},
    {"pre-wrap gives tags no width",
     0,
     1,
     {"あいうえお[S 100]かきくけこさ"},
     {"あいうえお", "かきくけこ", "さ"}},
    {"pre-wrap with indent", 1, 1, {"あいうえおか"}, {"..あいうえ", "..おか"}},
};

// Each case starts on a fresh page. Rows strips tags and line escapes from the joined records to
// learn which character each glyph entry stands for.
TEST_F(TextPageTest, LineBreaking) {
    for (const BreakCase& c : kBreakCases) {
        SCOPED_TRACE(c.what);
        EndMessagePage();
        gGameConfig[kCfgWrapIndent] = c.indent;
        gGameConfig[kCfgPreWrap] = c.preWrap;
        std::string all;
        for (const std::string& record : c.records) {
            Lay(record);
            all += record;
        }
        EXPECT_EQ(c.placed ? PlacedRows(c.placed) : Rows(all), c.rows);
    }
}

// Double-byte cases are read two bytes at a time into a code of lead * 256 + trail. Class 2 holds
// closing marks; class 3 bars, dashes, the ellipsis and question and exclamation marks; class 1
// small kana and the repeat mark. Kana, kanji, opening brackets and single-byte codes are class 0.
TEST_F(TextPageTest, KinsokuClasses) {
    const struct {
        const char* chars;
        int kinsoku;
    } cases[] = {{"、。」』", 2},
                 {"・？！ー―～…】－", 3},
                 {"々ァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ", 1},
                 {"あア漢「『（【Ａ", 0}};
    for (const auto& c : cases) {
        const std::string sjis = Utf8ToSjis(c.chars);
        for (size_t i = 0; i + 1 < sjis.size(); i += 2)
            EXPECT_EQ(GetKinsokuClass(static_cast<uint8_t>(sjis[i]) << 8 | static_cast<uint8_t>(sjis[i + 1])),
                      c.kinsoku)
                << c.chars << " at " << i;
    }
    EXPECT_EQ(GetKinsokuClass('a'), 0);
    EXPECT_EQ(GetKinsokuClass(0xA1), 0);
}

TEST_F(TextPageTest, OnePastThePageSqueezesIt) {
    Lay("あいうえおかきくけこ");
    EXPECT_EQ(gTextLine, 2);
    EXPECT_EQ(gPageSqueezed, 0) << "the third line is still on the page";
    Lay("さ");
    EXPECT_EQ(gTextLine, 3);
    EXPECT_EQ(gPageSqueezed, 1);
}

// gFace[10] is the left edge of the text, and each half-width unit adds kCharPitch / 2. Since a
// takes one unit, あ lands 12 further on, and the second record starts one line pitch lower. Each
// glyph takes the colour current when it is laid.
TEST_F(TextPageTest, GlyphsArePlacedByPitchFaceAndLine) {
    gFace[10] = 40;
    gTextColour = 0x102030;
    Lay("aあ");
    Lay("漢");
    const std::vector<const CharEntry*> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    const int expected[][3] = {{40, 12, 1}, {40 + kCharPitch / 2, 12, 1}, {40, kLinePitch + 12, 2}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(glyphs[k]->x, expected[k][0]) << k;
        EXPECT_EQ(glyphs[k]->y, expected[k][1]) << k;
        EXPECT_EQ(glyphs[k]->line, expected[k][2]) << k;
        EXPECT_EQ(glyphs[k]->colour, 0x102030);
    }
    // The hiragana share the pre-made graphs; other characters get an image of their own.
    EXPECT_EQ(glyphs[1]->kind, kCharHiragana + Code("あ") - kHiraganaFirstCode);
    EXPECT_EQ(glyphs[1]->image, -1);
    EXPECT_EQ(glyphs[0]->kind, kCharGlyph);
    int w = 0, h = 0;
    ASSERT_EQ(GetSoftImageDimensions(glyphs[2]->image, &w, &h), 0);
    EXPECT_EQ(w, gGlyphCell.width);
    EXPECT_EQ(h, gGlyphCell.height);
}

// \x01 gets no entry yet moves b to unit 2; \xF0\x40 likewise takes two units before c. The
// countdown starts from the 255 delay that EndMessagePage leaves at speed 100. 155 / 3 truncates
// to 51, so each step adds 53 and c waits 467.
TEST_F(TextPageTest, ControlCodesAndCharactersWithoutACellTakeRoomButNoEntry) {
    gRevealSpeed = 100;
    EndMessagePage();
    gPendingLine = "a\x01"
                   "b";
    LayoutMessageLine();
    gPendingLine = "\xF0\x40"
                   "c";
    LayoutMessageLine();
    ASSERT_EQ(Glyphs().size(), 3u);
    EXPECT_EQ(Glyphs()[1]->x, 2 * kCharPitch / 2);
    EXPECT_EQ(Glyphs()[2]->x, 2 * kCharPitch / 2);
    // A character without a cell still delays the reveal: four steps of (255 - 100) / 3 + 2.
    EXPECT_EQ(Glyphs()[2]->countdown, 255 + 4 * 53);
}

// Mode 1 makes a 26-pixel glyph at y 2, mode 2 a 32-pixel one at y -12, and mode 3 a 48-pixel one
// at y -28. The image is 12 wider and 20 taller than the size, its step is 10, and the next glyph
// moves on by 3, 4 or 6 units.
TEST_F(TextPageTest, EnlargedTextIsSizedAndTakesExtraUnits) {
    const struct {
        int mode;
        int size, y, units;
    } cases[] = {{1, 16 * 5 / 3, 12 - 16 * 2 / 3, 3}, {2, 32, 12 - 24, 4}, {3, 48, 12 - 40, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EndMessagePage();
        Lay("[F " + std::to_string(c.mode) + "]漢[F 0]字");
        const std::vector<const CharEntry*> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(glyphs[0]->y, c.y);
        EXPECT_EQ(glyphs[0]->line, 0);
        EXPECT_EQ(glyphs[0]->step, 10);
        int w = 0, h = 0;
        ASSERT_EQ(GetSoftImageDimensions(glyphs[0]->image, &w, &h), 0);
        EXPECT_EQ(w, c.size + 12);
        EXPECT_EQ(h, c.size + 20);
        EXPECT_EQ(glyphs[1]->x, c.units * kCharPitch / 2);
    }
    EndMessagePage();
    Lay("[F 4]漢字");
    EXPECT_TRUE(Glyphs().empty()) << "no other size places anything";
}

// The ruby starts at the column of the following text, two units after あ, and advances 10 a glyph.
// The full-width blank gets no glyph but leaves the gap from 10 to 30. The ruby takes
// gVarS[TextColours], stands gRubyRaise above the line and is gRubySize * 4 / 5 + 12 = 28 wide.
TEST_F(TextPageTest, RubyStandsAboveTheTextThatFollows) {
    gVarS[TextColours] = 0x00FF00;
    Lay("あ[~ふり　がな]振仮名");
    const std::vector<const CharEntry*> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 1u + 4u + 3u) << "the blank is skipped";
    const int base = kCharPitch; // column 2
    const int xs[] = {base, base + 10, base + 30, base + 40};
    for (int k = 0; k < 4; ++k) {
        const CharEntry& ruby = *glyphs[size_t(1 + k)];
        EXPECT_EQ(ruby.x, xs[k]);
        EXPECT_EQ(ruby.y, 12 - gRubyRaise);
        EXPECT_EQ(ruby.colour, 0x00FF00);
        int w = 0, h = 0;
        GetSoftImageDimensions(ruby.image, &w, &h);
        EXPECT_EQ(w, gRubySize * 4 / 5 + 12);
    }
    EXPECT_EQ(glyphs[5]->x, base) << "the ruby takes no room";

    // With the indent option the ruby of a line's first character moves with it.
    EndMessagePage();
    // With the indent the line starts two units in, and the ruby moves with 火.
    gGameConfig[kCfgWrapIndent] = 1;
    Lay("[~か]火");
    ASSERT_EQ(Glyphs().size(), 2u);
    EXPECT_EQ(Glyphs()[0]->x, kCharPitch);
    EXPECT_EQ(Glyphs()[1]->x, kCharPitch);
}

// Three kana are 6 bytes, so with auto mode 1 the wait is (7 / 15 + 5) * 2 = 10. The click icon
// goes to the start of the next line.
TEST_F(TextPageTest, TheEndOfARecordSetsTheAutoWaitAndTheClickIcon) {
    gAutoMode = 1;
    Lay("あいう");
    EXPECT_EQ(gAutoCountdown, (7 / 15 + 5) * 2) << "the line's length + 1";
    EXPECT_EQ(gVarS[ClickIconX], 0);
    EXPECT_EQ(gVarS[ClickIconY], kLinePitch + 12);

    gAutoCountdown = 0;
    Lay("えお[=]");
    EXPECT_EQ(gAutoCountdown, 0) << "no wait for a record that runs on";
    EXPECT_EQ(gVarS[ClickIconY], kLinePitch + 12);

    // In paging mode 1 no countdown is set; instead the record's 5 (4 bytes + 1) is added to
    // gAutoCharCount.
    gGameConfig[kCfgPagingMode] = 1;
    gAutoCharCount = 5;
    Lay("かき");
    EXPECT_EQ(gAutoCountdown, 0);
    EXPECT_EQ(gAutoCharCount, 5 + 5);
}

// While the backlog overlay is open the record stays pending. The next call takes it, sets the
// auto mode from ForcedAutoSpeed 3, gives a wait of (3 / 15 + 5) * 4 = 20, and clears a plate in
// state 2 along with its name.
TEST_F(TextPageTest, TakingALine) {
    // Nothing while an overlay is open.
    gOverlayMode = kBacklogOverlay;
    Lay("あ");
    EXPECT_EQ(gPageLines.Count(), 0);
    EXPECT_FALSE(gPendingLine.empty());
    gOverlayMode = kNoOverlay;

    gVarS[ForcedAutoSpeed] = 3;
    gNamePlateState = 2;
    gSpeakerName = "X";
    gTextBusy = 0;
    LayoutMessageLine();
    EXPECT_TRUE(gPendingLine.empty());
    ASSERT_EQ(gPageLines.Count(), 1);
    EXPECT_EQ(gPageLines[0], Utf8ToSjis("あ"));
    EXPECT_EQ(gTextBusy, 1);
    EXPECT_EQ(gAutoMode, 3);
    EXPECT_EQ(gAutoCountdown, (3 / 15 + 5) * 4) << "forced auto mode, then the line's wait";
    EXPECT_EQ(gNamePlateState, 0);
    EXPECT_TRUE(gSpeakerName.empty());

    // A shown plate stays; instant text shows the window at once.
    gVarS[WindowVisible] = 0;
    gNamePlateState = 1;
    Lay("い");
    EXPECT_EQ(gNamePlateState, 1);
    EXPECT_EQ(gVarS[WindowVisible], 1);
    EXPECT_EQ(gRevealStep, 255) << "the first entry's step";

    // With nothing on the page there is nothing to reveal.
    EndMessagePage();
    gTextBusy = 1;
    LayoutMessageLine();
    EXPECT_EQ(gTextBusy, 0);
}

// Each glyph gets countdown 0 and the colour passed in, while gTextColour is left as it was. The
// voice tag still fills slot 1.
TEST_F(TextPageTest, APageLaidOutAtOnce) {
    gGameConfig[kCfgWrapIndent] = 1;
    TextLineList lines;
    for (const char* line : {"あいう[cv v01]え", "かきくけ「こさ」", "し"})
        lines.Add(Utf8ToSjis(line));
    gRevealSpeed = 100;
    gTagRevealSpeed = 40;
    gTextColour = 0x111111;
    LayoutPageImmediately(0x123456, lines);
    EXPECT_EQ(PlacedRows("あいうえかきくけ「こさ」"), (PageRows{"..あいうえ", "..かきくけ", "「こさ」"}))
        << "a wrapped line goes through the opening-bracket rule; the line after the last one of "
           "the page is not laid out";
    for (const CharEntry* glyph : Glyphs()) {
        EXPECT_EQ(glyph->countdown, 0);
        EXPECT_EQ(glyph->colour, 0x123456);
    }
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0]->command, 1);
    EXPECT_EQ(gInlineCommands[1].kind, kInlineVoice);
    EXPECT_EQ(gInlineCommands[1].text, "V01");
    EXPECT_EQ(gTextColour, 0x111111);

    // A second re-layout of the page itself replaces the queue.
    const int count = gCharCount;
    gPageLines = lines;
    LayoutPageImmediately(-1, gPageLines);
    EXPECT_EQ(gCharCount, count);
    EXPECT_EQ(gInlineCommandCount, 1);
    EXPECT_EQ(Glyphs()[0]->colour, -1);
}

// The full-width ＄１ and the half-width $1 are both markers. Names go in by number, 0 to 3, so the
// $1 put in for $0 is replaced in the pass for 1, while the $2 inside name 2 stays and $4 is no
// marker. The names are saved and put back because the fixture leaves them.
TEST_F(TextPageTest, PlayerNames) {
    const std::string saved[4] = {gGameConfigText[0], gGameConfigText[1], gGameConfigText[2],
                                  gGameConfigText[3]};
    gGameConfigText[0] = "$1";
    gGameConfigText[1] = Utf8ToSjis("太郎");
    gGameConfigText[2] = "a$2b";
    gGameConfigText[3] = "";
    EXPECT_EQ(SubstituteNames(Utf8ToSjis("＄１さんと$1")), Utf8ToSjis("太郎さんと太郎"));
    EXPECT_EQ(SubstituteNames("$0"), Utf8ToSjis("太郎")) << "names are put in by number";
    EXPECT_EQ(SubstituteNames("$2$2"), "a$2ba$2b") << "a name that holds its own marker";
    EXPECT_EQ(SubstituteNames(Utf8ToSjis("＄３$3$4")), "$4");
    for (int n = 0; n < 4; ++n)
        gGameConfigText[n] = saved[n];
}

} // namespace
