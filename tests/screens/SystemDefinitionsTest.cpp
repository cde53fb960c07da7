/*
 * Tests the readers that apply system definition lines to global tables. ApplySystemMessageLines
 * fills the confirm texts and their picture offset. ApplySystemLines fills layout slots, config
 * hot spots, speed options, voice filter entries, the mixer and the special characters. Each
 * expectation pins a key to the slot indices it fills, and shows how positions, offsets and sizes
 * add up to a hot spot rectangle. Several tests check that slots a line does not name keep their
 * earlier values, so the fixture clears every table before and after each test.
 */
#include "screens/SystemDefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/ConfirmTexts.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "scene/TextAtlas.h"

namespace {

class SystemDefinitions : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill_n(gConfigButtons, kConfigButtonCount, ConfigButton{});
        std::fill_n(gSystemLayout, kSystemLayoutSize, 0);
        std::fill_n(gGameConfig, kGameConfigSize, 0);
        ResetScriptVariables();
        ResetSystemDefinitions();
    }
    // Clearing again after a test keeps its tables from reaching the next one.
    void TearDown() override { SetUp(); }
};

// Only the rectangle and type are set; other fields stay zero, and ExpectSpot ignores them.
ConfigButton Spot(int x1, int y1, int x2, int y2, int type) {
    ConfigButton b{};
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    b.type = type;
    return b;
}

void ExpectSpot(int index, const ConfigButton& want) {
    const ConfigButton& got = gConfigButtons[index];
    EXPECT_EQ((std::vector<int>{got.x1, got.y1, got.x2, got.y2, got.type}),
              (std::vector<int>{want.x1, want.y1, want.x2, want.y2, want.type}))
        << "hot spot " << index;
}

TEST_F(SystemDefinitions, MessageKeysAreComparedWholeAndReplaceOnlyTheirText) {
    const std::string exitDefault = gConfirmTexts[1];
    // A key alone gives empty text. CONFIRM_QSX and the lower-case key match nothing, and the
    // empty line is skipped. Text after the comma is taken as written, while CONFIRM_GRA's spaced
    // numbers, -6 included, are read as numbers.
    ApplySystemMessageLines({"CONFIRM_SAVED", "CONFIRM_QSX, not a key", "", "CONFIRM_DELETE,gone?",
                             "CONFIRM_GRA, 5, -6, 1", "confirm_exit, lower case is no key"});
    EXPECT_EQ(gConfirmTexts[0], "");
    EXPECT_EQ(gConfirmTexts[5], "gone?");
    EXPECT_EQ(gConfirmTexts[1], exitDefault);
    // Index 11 keeps its built-in text, so CONFIRM_QSX changed nothing.
    EXPECT_EQ(gConfirmTexts[11], Utf8ToSjis("クイックセーブしました"));
    EXPECT_EQ(
        (std::vector<int>{gConfirmPictureOffset[0], gConfirmPictureOffset[1], gConfirmPictureOffset[2]}),
        (std::vector<int>{5, -6, 1}));
}

TEST_F(SystemDefinitions, SingleValueAndLayoutKeysLandInTheirSlots) {
    // Here the lower-case volume_knob is read, and a colon works as the separator. VOLUME_KNOBS is
    // a different key, so the step stays 4.
    ApplySystemLines({"volume_knob, 4", "TW_SAMPLE_TYPE: 2", "QB_TYPE, 3", "FILTER_REVERSE, 1",
                      "FILTER_MATCH, 1", "BLOG_TYPE, 2", "SAVE_DEL_RECT, 1, 2, 3, 4", "QB_OM_OFS, -5, 6",
                      "BLOG_DARK, 10, 20, 30, 40", "BLOG_EXIT, 7, 8, 9, 10", "FILTER_PAGE, 10, 20, 50, 40",
                      "VOLUME_KNOBS, 9"});
    EXPECT_EQ(gVolumeKnobStep, 4);
    EXPECT_EQ(gWindowSampleType, 2);
    struct Case {
        int index, value;
    };
    // SAVE_DEL_RECT 1,2,3,4 fills 84, 85, 87 and 86 in that order. QB_OM_OFS fills 89 and 90, and
    // BLOG_DARK fills 92 to 95.
    for (const Case& c : {Case{88, 3},
                          {82, 1},
                          {83, 1},
                          {96, 2},
                          {84, 1},
                          {85, 2},
                          {87, 3},
                          {86, 4},
                          {89, -5},
                          {90, 6},
                          {92, 10},
                          {95, 40},
                          {97, 7},
                          {100, 10}})
        EXPECT_EQ(gSystemLayout[c.index], c.value) << "layout " << c.index;
    // FILTER_PAGE also sets hot spot 89 from its four numbers, with type 1.
    ExpectSpot(89, Spot(10, 20, 50, 40, 1));
}

TEST_F(SystemDefinitions, SpeedOptionsAreClampedToFiveAndZeroKeepsTheSlider) {
    // A count of 0 leaves the slider at spot 81 as it was.
    gConfigButtons[81] = Spot(0, 0, 100, 10, 2);
    ApplySystemLines({"TEXT_SPD, 0, 1, 10, 10"});
    EXPECT_EQ(gTextSpeedOptionCount, 0);
    EXPECT_EQ(gConfigButtons[81].type, 2);

    // Count 7 becomes 5. After count, default, width 30 and height 10 come x, y, value triples, so
    // the second option at (40,0) is spot 91, from (40,0) to (70,10).
    ApplySystemLines(
        {"TEXT_SPD, 7, 2, 30, 10, 0,0,11, 40,0,22, 80,0,33, 120,0,44, 160,0,55, 200,0,66, 240,0,77"});
    EXPECT_EQ(gTextSpeedOptionCount, 5);
    EXPECT_EQ(gGameConfig[kCfgDefaultTextSpeed], 2);
    EXPECT_EQ(gTextSpeedValues[4], 55);
    ExpectSpot(91, Spot(40, 0, 70, 10, 1));
    EXPECT_EQ(gConfigButtons[95].type, 0); // where a sixth option would have gone

    // Auto speed options start at spot 95, right after the five text options at 90 to 94. The
    // first, at (5,50) with size 20 by 8, ends at (25,58).
    ApplySystemLines({"AUTO_SPD, 2, 1, 20, 8, 5,50,100, 30,50,200"});
    ExpectSpot(95, Spot(5, 50, 25, 58, 1));
    EXPECT_EQ(gAutoSpeedOptionCount, 2);
    EXPECT_EQ(gAutoSpeedValues[1], 200);
    EXPECT_EQ(gGameConfig[kCfgDefaultAutoSpeed], 1);
}

TEST_F(SystemDefinitions, VoiceEntriesPlaceTheirControlsAndLinkedEntriesHaveNone) {
    // Entry 2 already has a volume, which FLT02's 150 must not replace.
    gVarG[CharacterVoiceVolume + 2] = 77;
    // FLT01 sits at (30,40). Its toggles, spots 164+2 and 165+2, are offset (100,0) and (120,0)
    // with size 10 by 8. Its volume bar, 100+1, is offset (20,2) with size 60 by 6. Its test
    // button, 132+1, is offset (90,0) with size 12 by 12. Its y of 40 goes to layout slot 1.
    ApplySystemLines({"FILTER_BUTTON, 10, 8, 100, 0, 120, 0", "FILTER_VOLUME, 60, 6, 20, 2",
                      "FILTER_TEST, 12, 12, 90, 0", "FLT01,Hero, 30, 40, 200", "FLT02, Rival, 30, 60, 150",
                      "FLT03, Echo, -1, 1, 99", "FLTab, Nobody, 1, 1, 1", "FLT40, Beyond, 1, 1, 1"});
    EXPECT_EQ(gVoiceFilterNames[1], "HERO");
    EXPECT_EQ(gVoiceFilterX[1], 30);
    EXPECT_EQ(gSystemLayout[1], 40);
    EXPECT_EQ(gGameConfig[kCfgDefaultVoiceVolumes + 1], 200);
    EXPECT_EQ(gVarG[CharacterVoiceVolume + 1], 200);
    EXPECT_EQ(gVarG[CharacterVoiceVolume + 2], 77); // a stored volume stays
    ExpectSpot(164 + 2, Spot(130, 40, 140, 48, 1));
    ExpectSpot(165 + 2, Spot(150, 40, 160, 48, 1));
    ExpectSpot(101, Spot(50, 42, 110, 48, 2));
    ExpectSpot(133, Spot(120, 40, 132, 52, 1));
    // An x of -1 makes entry 3 linked, so spots 103, 135, 170 and 171 stay empty.
    for (int index : {103, 135, 164 + 6, 165 + 6})
        EXPECT_EQ(gConfigButtons[index].type, 0) << "hot spot " << index;
    EXPECT_EQ(gVoiceFilterLink[3], 1);
    // Neither FLTab nor FLT40 fills entry 0.
    EXPECT_EQ(gVoiceFilterNames[0], "");
}

TEST_F(SystemDefinitions, EqualButtonOffsetsGiveOneToggle) {
    // Both toggles at offset (5,5) would cover the same area, and only spot 164 is set.
    ApplySystemLines({"FILTER_BUTTON, 10, 8, 5, 5, 5, 5", "FLT00, A, 0, 0, 0"});
    EXPECT_EQ(gConfigButtons[164].type, 1);
    EXPECT_EQ(gConfigButtons[165].type, 0);
}

TEST_F(SystemDefinitions, VolumeKeysMatchByPrefixWithSetBeforeSe) {
    // VOL_SET3 is read as VOL_SET for channel 3 with default 128, and VOL_SET with a default of 0
    // gives 255. VOL_SYS's 12 ends at the last channel. A blank test name falls back to the key's
    // text after VOL_.
    ApplySystemLines({"VOL_SET, 2, 100, 50, 0", "VOL_SET3, 3, 100, 70, 128", "VOL_SE, 4", "VOL_SYS, 12",
                      "VOL_TEST_SE, 5, 6,", "VOL_TEST_CV, 7, 8,MY_CV", "VOL_TEST_SYS, 9, 9, ignored"});
    EXPECT_EQ(gMixerLayout.channels[2].x, 100);
    EXPECT_EQ(gMixerDefaultVolume[2], 255);
    EXPECT_EQ(gMixerDefaultVolume[3], 128);
    EXPECT_EQ(gMixerChannelOf[3], 4);
    EXPECT_EQ(gMixerChannelOf[5], kMixerChannelCount - 1);
    EXPECT_EQ(gMixerLayout.testNames[1], "TEST_SE");
    EXPECT_EQ(gMixerLayout.testNames[0], "MY_CV");
    EXPECT_EQ(gMixerLayout.tests[3].x, 9);
}

TEST_F(SystemDefinitions, MixerHotSpotsOnlyInTheMixerStyle) {
    const std::vector<std::string> lines = {"VOL_BAR_SIZE, 100, 10",
                                            "VOL_MUTE_SIZE, 8, 8",
                                            "VOL_BTN_SIZE, 6, 6",
                                            "VOL_BTN+, 110, 0",
                                            "VOL_BTN-, -10, 0",
                                            "VOL_TEST_SIZE, 20, 12",
                                            "VOL_SET, 0, 50, 30, 200, 160, 30, 0, 0, 0, 0",
                                            "VOL_SET, 1, 50, 60, 0, 160, 60, 180, 60, 12, 10",
                                            "VOL_TEST_BGCV, 300, 200"};
    // These spots are cleared by the mixer style; without that style they must survive.
    for (int index : {19, 28, 87, 88, 230})
        gConfigButtons[index].type = 1;
    ApplySystemLines(lines);
    // Without gSystemLayout[101] set to 1, no mixer spot is made and the channel volumes are
    // untouched.
    EXPECT_EQ(gConfigButtons[240].type, 0);
    EXPECT_EQ(gConfigButtons[19].type, 1);
    EXPECT_EQ(gVarG[ChannelVolume], 0);

    // The bar, 100 by 10 at (50,30), is spot 240. Channel 0's mute, 8 by 8 at (160,30), is 250,
    // and its zero pair leaves 251 empty. Channel 1's pairs, with size 12 by 10, are 252 and 253.
    // BTN+ at 50+110 gives 281, and BTN- at 50-10 gives 291. The BGCV test, 20 by 12, is 274.
    gSystemLayout[101] = 1;
    ApplySystemLines(lines);
    ExpectSpot(240, Spot(50, 30, 150, 40, 1));
    ExpectSpot(250, Spot(160, 30, 168, 38, 1));
    EXPECT_EQ(gConfigButtons[251].type, 0);
    ExpectSpot(252, Spot(160, 60, 172, 70, 1));
    ExpectSpot(253, Spot(180, 60, 192, 70, 1));
    ExpectSpot(281, Spot(160, 60, 166, 66, 1));
    ExpectSpot(291, Spot(40, 60, 46, 66, 1));
    ExpectSpot(274, Spot(300, 200, 320, 212, 1));
    EXPECT_EQ(gConfigButtons[270].type, 0);
    for (int index : {19, 28, 87, 88, 230})
        EXPECT_EQ(gConfigButtons[index].type, 0) << "hot spot " << index;
}

TEST_F(SystemDefinitions, HintsAndSpecialCharactersStayInRange) {
    // The hints start at index 295, so 294 stays 0, and 299 gets 7.
    ApplySystemLines({"CFG_OM, 295, 50, 7, 1, 2"});
    EXPECT_EQ(gConfigButtons[299].hint, 7);
    EXPECT_EQ(gConfigButtons[294].hint, 0);

    // A single-byte character among them is skipped, keeping each picture at its character.
    ApplySystemLines({"GAIJI, " + Utf8ToSjis("α") + "x" + Utf8ToSjis("β")});
    EXPECT_EQ(gGaijiChars, Utf8ToSjis("αβ"));
}

} // namespace
