// The end of a page: the backlog entry it files (text, scene, characters, voices), the
// 300-page limit, the reset of the page and the name plate.
#include "core/MessageState.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphBackground.h"
#include "scene/TextPageFixture.h"

namespace {

// Converts each UTF-8 literal to Shift-JIS and adds it in order, so the cases can be written as
// readable text.
TextLineList Lines(std::initializer_list<const char*> utf8) {
    TextLineList lines;
    for (const char* line : utf8)
        lines.Add(Utf8ToSjis(line));
    return lines;
}

// A blank line between two texts leaves one newline, while a blank first line still gives a
// leading one. Only the lower-case cv tag adds to the voices, comma-joined, even when no text
// follows it. An unclosed tag stays in the text as written.
TEST_F(TextPageTest, PageText) {
    const struct {
        std::initializer_list<const char*> lines;
        const char* text;
        const char* voices;
    } cases[] = {
        {{"一行目", "", "三行目"}, "一行目\n三行目", ""},
        {{"", "二行目"}, "\n二行目", ""},
        {{"[cv v01]こんにちは[=]"}, "こんにちは", "v01"},
        {{"[cv a]あ", "[cv b]", "い[cv c]"}, "あ\nい", "a,b,c"},
        {{"[CV v01]あ"}, "あ", ""},
        {{"あ\\nい\\Nう[W 100][~るび]え"}, "あいうえ", ""},
        {{"ソn表\\n"}, "ソn表", ""}, // the trail byte of ソ and 表 is a backslash
        {{"[cv x"}, "[cv x", ""},
        {{"[=]"}, "", ""},
    };
    for (const auto& c : cases) {
        // BuildPageText appends to gPageVoices, as the last check shows, so each case starts it
        // empty.
        gPageVoices.clear();
        EXPECT_EQ(BuildPageText(Lines(c.lines)), Utf8ToSjis(c.text)) << c.text;
        EXPECT_EQ(gPageVoices, c.voices) << c.text;
    }
    gPageVoices = "v00";
    BuildPageText(Lines({"[cv v01]あ"}));
    EXPECT_EQ(gPageVoices, "v00,v01") << "added to the voices the script gave";
}

// The characters field is the sprite names up to the count in gSpriteState, then gLastSpriteParam.
// The voices field is the speaker, then the voices set before the page, then the page's cv tags.
TEST_F(TextPageTest, APageEndFilesItsEntry) {
    gBgName = "BG01";
    gSpriteState[kSpriteCountIndex] = 2;
    gSpriteNames[0] = "GIRL";
    gSpriteNames[1] = "BOY";
    gLastSpriteParam = 3;
    gPageSpeaker = Utf8ToSjis("太郎");
    gPageVoices = "V00";
    Lay("[cv V01]こんにちは。");
    Lay("いい天気[=]");
    EndMessagePage();
    ASSERT_EQ(gBacklogText.Count(), 1);
    EXPECT_EQ(gBacklogText[0], Utf8ToSjis("こんにちは。\nいい天気"));
    EXPECT_EQ(gBacklogScene[0], "BG01");
    EXPECT_EQ(gBacklogChars[0], "GIRL,BOY,3");
    EXPECT_EQ(gBacklogVoices[0], Utf8ToSjis("太郎,V00,V01"));
    // Filing also empties the page lines, the speaker and the voices.
    EXPECT_EQ(gPageLines.Count(), 0);
    EXPECT_TRUE(gPageSpeaker.empty());
    EXPECT_TRUE(gPageVoices.empty());

    // A zoomed background in the middle of a pan, the manual sprite layout, no speaker: the
    // entry keeps where the pan is going, not where it stands now.
    gVarS[BgZoomMode] = 1;
    // With zoom mode 1 the scene adds the scale and the target point; the centre 100,200 does not
    // appear.
    gVarS[BgZoomScale] = 512;
    gVarS[BgZoomCentreX] = 100;
    gVarS[BgZoomCentreY] = 200;
    gVarS[BgZoomTargetX] = 320;
    gVarS[BgZoomTargetY] = -40;
    // A count of -1 files only the first sprite name before the parameter.
    gSpriteState[kSpriteCountIndex] = -1;
    Lay("二枚目");
    EndMessagePage();
    ASSERT_EQ(gBacklogText.Count(), 2);
    EXPECT_EQ(gBacklogScene[1], "BG01,512,320,-40");
    EXPECT_EQ(gBacklogChars[1], "GIRL,3");
    // An empty speaker and empty voices still give the separating comma.
    EXPECT_EQ(gBacklogVoices[1], ",");

    // No sprite shown.
    gSpriteState[kSpriteCountIndex] = 0;
    Lay("三枚目");
    EndMessagePage();
    EXPECT_EQ(gBacklogChars[2], "");

    // The fixture does not reset these globals, so they are put back for the tests that follow.
    gBgName.clear();
    gSpriteState[kSpriteCountIndex] = 0;
    gSpriteNames[0].clear();
    gSpriteNames[1].clear();
    gLastSpriteParam = 0;
}

// No case files an entry, yet each page end still empties the lines and the speaker.
TEST_F(TextPageTest, PagesThatAreNotFiled) {
    const struct {
        const char* what;
        int playState;
        int gameMode;
        const char* text;
    } cases[] = {{"outside a game", 0, 1, "あ"},
                 {"in the battle", 1, 4, "あ"},
                 {"nothing but tags", 1, 1, "[cv v1][=]"}};
    for (const auto& c : cases) {
        gVarS[PlayState] = c.playState;
        gGameMode = c.gameMode;
        gPageSpeaker = "X";
        Lay(c.text);
        EndMessagePage();
        EXPECT_EQ(gBacklogText.Count(), 0) << c.what;
        EXPECT_EQ(gPageLines.Count(), 0) << c.what;
        EXPECT_TRUE(gPageSpeaker.empty()) << c.what;
    }
    gVarS[PlayState] = 1;
    gGameMode = kAdventureMode;
    // An empty page files nothing, even in a state that would otherwise file it.
    EndMessagePage();
    EXPECT_EQ(gBacklogText.Count(), 0) << "a page with no characters";
}

TEST_F(TextPageTest, TheBacklogKeepsThreeHundredPages) {
    for (int page = 1; page <= kBacklogCapacity; ++page) {
        gPendingLine = "page " + std::to_string(page);
        LayoutMessageLine();
        EndMessagePage();
    }
    EXPECT_EQ(gBacklogText.Count(), 300);
    Lay("page 301");
    EndMessagePage();
    // The 301st page drops the 50 oldest from all four lists together, leaving pages 51 to 301.
    for (const TextLineList* list : {&gBacklogText, &gBacklogScene, &gBacklogChars, &gBacklogVoices})
        EXPECT_EQ(list->Count(), 251);
    EXPECT_EQ(gBacklogText[0], "page 51");
    EXPECT_EQ(gBacklogText[250], "page 301");
}

// The second record's sixteen characters run past the two lines left, which squeezes the page. The
// image and graph handles are gathered first so their release can be checked after the page ends.
TEST_F(TextPageTest, APageEndResetsThePage) {
    gRevealSpeed = 100;
    Lay("[S 30][E 2]漢字[cv a]あ[=]");
    Lay("いうえおかきくけこさしすせそたち");
    gClickWaitState = 1;
    ASSERT_EQ(gPageSqueezed, 1);
    std::vector<int> images, graphs;
    for (int k = 0; k < gCharCount; ++k) {
        if (gCharQueue[k].image != -1) images.push_back(gCharQueue[k].image);
        if (gCharQueue[k].graph != -1) graphs.push_back(gCharQueue[k].graph);
    }
    ASSERT_FALSE(images.empty());
    EndMessagePage();
    for (int image : images) {
        int w = 0, h = 0;
        EXPECT_EQ(GetSoftImageDimensions(image, &w, &h), -1) << "freed";
    }
    for (int graph : graphs) {
        int w = 0, h = 0;
        EXPECT_EQ(GetGraphSize(graph, &w, &h), -1) << "freed";
    }
    for (const CharEntry& entry : gCharQueue) {
        EXPECT_EQ(entry.image, -1);
        EXPECT_EQ(entry.graph, -1);
        EXPECT_EQ(entry.kind, 0);
        EXPECT_EQ(entry.command, 0);
    }
    EXPECT_EQ(gCharCount, 0);
    EXPECT_EQ(gCharFirst, 0);
    EXPECT_EQ(gInlineCommandCount, 0);
    EXPECT_EQ(gTextLine, 0);
    EXPECT_EQ(gTextColumn, 0);
    EXPECT_EQ(gTagRevealSpeed, 0);
    EXPECT_EQ(gTextEffect, 0);
    EXPECT_EQ(gClickWaitState, 0);
    EXPECT_EQ(gPageSqueezed, 0);
    EXPECT_EQ(gRevealDelay, 255) << "the next page's first glyph starts from 255";

    // The next page's delay is 255 unless the speed is 255 or the player is skipping; each of
    // those gives 0.
    const struct { int speed, skipping, delay; } delays[] = {{254, 0, 255}, {255, 0, 0}, {100, 1, 0}};
    for (const auto& d : delays) {
        gRevealSpeed = d.speed;
        gSkipping = d.skipping;
        EndMessagePage();
        EXPECT_EQ(gRevealDelay, d.delay) << d.speed << " " << d.skipping;
    }
    gSkipping = 0;
}

// Style 0 without the patch flag turns a shown plate (1) into 2 and keeps the name. The patch flag
// or style 1 clears it to 0 at once, together with the name. States 0 and 2 are left as they are.
TEST_F(TextPageTest, TheNamePlateAtThePageEnd) {
    const struct {
        int style, patch, before, after;
        bool nameKept;
    } cases[] = {
        {0, 0, 1, 2, true}, {0, 1, 1, 0, false}, {1, 0, 1, 0, false},
        {0, 0, 0, 0, true}, {0, 0, 2, 2, true},  {1, 0, 2, 2, true},
    };
    for (const auto& c : cases) {
        gGameConfig[kCfgNamePlateStyle] = c.style;
        gVarS[PatchFlags] = c.patch;
        gNamePlateState = c.before;
        gSpeakerName = "N";
        EndMessagePage();
        EXPECT_EQ(gNamePlateState, c.after) << c.style << c.patch << c.before;
        EXPECT_EQ(gSpeakerName.empty(), !c.nameKept) << c.style << c.patch << c.before;
    }
    // A plate to be cleared goes with the next text line.
    gGameConfig[kCfgNamePlateStyle] = 0;
    gVarS[PatchFlags] = 0;
    gNamePlateState = 1;
    // The page end leaves state 2; the next text line is what clears the plate and the name.
    EndMessagePage();
    Lay("あ");
    EXPECT_EQ(gNamePlateState, 0);
    EXPECT_TRUE(gSpeakerName.empty());
}

} // namespace
