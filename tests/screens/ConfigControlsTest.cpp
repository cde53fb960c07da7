/*
 * Tests the configuration screen's controls by calling their press, slider-read and
 * pointer-tracking functions directly against the global button table and the script variables. It
 * then tests the font chooser's grid sizing, paging, picking, cancelling and applying. The control
 * fixture zeroes the button table, the slider arrow geometry, the screen state and the pointer
 * both before and after each test, so rectangles placed by one test never reach another. The font
 * chooser fixture fakes a 1280 × 720 screen with sixty fonts, opens the chooser with Font 50
 * current, and restores the screen size when done.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/Input.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "screens/Config.h"
#include "screens/ConfigFontChooser.h"
#include "screens/ConfigInternal.h"

namespace {

class ConfigControls : public ::testing::Test {
  protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ResetScriptVariables();
        std::fill_n(gConfigButtons, kConfigButtonCount, ConfigButton{});
        std::fill_n(gSliderArrowGeometry, 12, 0);
        ConfigState() = ConfigScreenState{};
        gMousePos[0] = gMousePos[1] = 0;
    }
    // Fills a button with its rectangle and type, the other three fields zero. Type 2 is a slider
    // with arrows, as the slider test shows.
    static void Place(int index, int x1, int y1, int x2, int y2, int type = 1) {
        gConfigButtons[index] = ConfigButton{x1, y1, x2, y2, type, 0, 0, 0};
    }
};

TEST_F(ConfigControls, OptionsAndSwitchesSetTheirSettings) {
    struct Press {
        int index;
        int setting;
        int value;
    };
    // Options store a fixed value and switches store 1. Pressing 3 after 4 shows that one option
    // of a group replaces another's value.
    const Press presses[] = {
        {4, InstantText, 1},       {3, InstantText, 0},          {6, FastEffects, 1},
        {8, KeepVoiceOnClick, 1},  {10, LowMemory, 1},           {13, SkipMode, 2},
        {18, RightClickAction, 4}, {74, ColourReadText, 1},      {80, SoundWhenInactive, 1},
        {92, TextSpeed, 2},        {99, AutoSpeed, 4},           {229, MoveMouseToDefault, 1},
        {232, ConfigOption82, 1},  {236, MovieType, 3},          {57, OptionGroup + 2, 1},
        {63, OptionGroup + 3, 3},  {31, ConfigToggle68, 1},      {72, MuteSecondVoiceArchive, 1},
        {230, AllSoundOff, 1},     {21, ClassicSoundOff + 2, 1}, {237, WindowOpacity, 0},
    };
    // A non-zero start, so the press of 237 is seen to set the opacity to 0.
    gVarG[WindowOpacity] = 200;
    for (const Press& p : presses) {
        PressConfigControl(p.index);
        EXPECT_EQ(gVarG[p.setting], p.value) << "control " << p.index;
    }
    // The second press of the same switch returns its setting to 0.
    PressConfigControl(31);
    EXPECT_EQ(gVarG[ConfigToggle68], 0) << "a switch flips back";
    PressConfigControl(35);
    PressConfigControl(47);
    // Two different controls set two bits of the same mask, each its own.
    EXPECT_EQ(gVarG[VoicePrefixMuteBits], (1 << 3) | (1 << 15));
    // One press writes five settings at once, including text speed 255.
    PressConfigControl(275);
    EXPECT_EQ((std::vector<int>{gVarG[WindowTint], gVarG[FastEffects], gVarG[KeepSkipAfterChoice],
                                gVarG[SkipMode], gVarG[TextSpeed]}),
              (std::vector<int>{1, 1, 1, 1, 255}));
}

// A pair of buttons sets or clears a bit whatever its state, while a lone button flips its bit on
// each press.
TEST_F(ConfigControls, MutePairsSetOrClearTheirBitAndASingleButtonToggles) {
    // Voice entry 2 has both buttons (168 unmutes, 169 mutes); entry 3 only 170.
    Place(168, 0, 0, 10, 10);
    Place(169, 20, 0, 30, 10);
    Place(170, 40, 0, 50, 10);
    PressConfigControl(169);
    PressConfigControl(169);
    EXPECT_EQ(gVarG[VoiceFilterMuteBits], 1 << 2) << "muting a muted entry leaves it muted";
    PressConfigControl(168);
    EXPECT_EQ(gVarG[VoiceFilterMuteBits], 0);
    PressConfigControl(170);
    EXPECT_EQ(gVarG[VoiceFilterMuteBits], 1 << 3);
    PressConfigControl(170);
    EXPECT_EQ(gVarG[VoiceFilterMuteBits], 0);

    // Mixer channel 1: 252 mutes, 253 unmutes; channel 4 has the mute button alone.
    Place(252, 0, 0, 10, 10);
    Place(253, 20, 0, 30, 10);
    Place(258, 0, 20, 10, 30);
    PressConfigControl(252);
    EXPECT_EQ(gVarG[ChannelMuteBits], 1 << 1);
    PressConfigControl(253);
    EXPECT_EQ(gVarG[ChannelMuteBits], 0);
    // Three presses of the lone mute button leave its bit set, an odd count of flips.
    PressConfigControl(258);
    PressConfigControl(258);
    PressConfigControl(258);
    EXPECT_EQ(gVarG[ChannelMuteBits], 1 << 4);
}

// Steps are clamped: 250 rises to 255, not beyond, and 10 falls to 0, not below.
TEST_F(ConfigControls, ChannelStepsStayWithinTheVolumeRange) {
    gVarG[ChannelVolume + 3] = 250;
    PressConfigControl(283);
    EXPECT_EQ(gVarG[ChannelVolume + 3], 255);
    gVarG[ChannelVolume + 9] = 10;
    PressConfigControl(299);
    EXPECT_EQ(gVarG[ChannelVolume + 9], 0);
}

// Travel runs from 110 to 290 and the value is (x - 110) × 255 / 180 rounded down. So x 200 gives
// 127 (from 127.5) and x 289 gives 253, while 110 or less gives 0 and 290 or more gives 255.
TEST_F(ConfigControls, SliderValuesFromThePointerAndTheArrows) {
    // 200 wide with a 20-pixel knob: 90 pixels either side of the knob's centre.
    Place(29, 100, 50, 300, 70);
    ConfigState().knobWidth = 20;
    struct Row {
        int x, value;
    };
    for (const Row& row :
         {Row{100, 0}, Row{109, 0}, Row{110, 0}, Row{200, 127}, Row{289, 253}, Row{290, 255}}) {
        gMousePos[0] = row.x;
        EXPECT_EQ(ReadConfigSliderValue(29, 99), row.value) << "x " << row.x;
    }
    // A slider whose knob is as wide as the slider has no travel and does not divide by it.
    Place(81, 100, 80, 120, 100);
    gMousePos[0] = 110;
    EXPECT_EQ(ReadConfigSliderValue(81, 5), 255);
    EXPECT_EQ(ReadConfigSliderValue(82, 5), 0) << "no such control";

    // On the arrows of a type-2 slider: 16 down or up, within 0..255.
    Place(23, 100, 50, 300, 70, 2);
    // Hovered holds the index plus one, so 24 is control 23.
    ConfigState().hovered = 24;
    ConfigState().arrow = kMinusArrow;
    // An arrow steps by 16 with clamping: 10 - 16 gives 0, 250 + 16 gives 255 and 100 + 16 gives
    // 116.
    EXPECT_EQ(ReadConfigSliderValue(23, 10), 0);
    ConfigState().arrow = kPlusArrow;
    EXPECT_EQ(ReadConfigSliderValue(23, 250), 255);
    EXPECT_EQ(ReadConfigSliderValue(23, 100), 116);
}

TEST_F(ConfigControls, SteppedBarsAndPressedSlidersDriveTheirSettings) {
    EXPECT_EQ(ConfigSliderBarWidth(0, 100, 8), 0);
    EXPECT_EQ(ConfigSliderBarWidth(1, 100, 8), 1);
    EXPECT_EQ(ConfigSliderBarWidth(255, 100, 8), 96);
    EXPECT_EQ(ConfigSliderBarWidth(128, 100, 8), 48);

    // Control 240 + 2 is channel 2's volume. With the knob width cleared, a 256-wide slider at
    // pointer 64 reads 64 × 255 / 256, which rounds down to 63.
    Place(240 + 2, 0, 0, 256, 10);
    Place(239, 0, 20, 256, 30);
    gMousePos[0] = 64;
    PressConfigControl(242);
    PressConfigControl(239);
    EXPECT_EQ(gVarG[ChannelVolume + 2], 63);
    EXPECT_EQ(gVarG[VoiceSpeedH], 63);
    // Slider controls from 100 map one for one onto the character voice volumes, and a control
    // that is not a slider maps to -1.
    EXPECT_EQ(ConfigSliderSetting(100 + 31), CharacterVoiceVolume + 31);
    EXPECT_EQ(ConfigSliderSetting(30), -1);
}

// With a page switch the two pages share it; the per-character controls, entry 31's mute
// button included, belong to the voice page only.
TEST_F(ConfigControls, EachPageHoversItsOwnControlsAndThePageSwitch) {
    // On the main page the switch and control 64 are hovered; on the voice page the switch, 100
    // and 227 are, but not 64.
    Place(kConfigPageSwitchButton, 0, 0, 10, 10);
    Place(100, 20, 0, 40, 10);
    Place(227, 50, 0, 60, 10);
    Place(64, 70, 0, 80, 10);
    const struct {
        bool voicePage;
        int x;
        int hovered; // index + 1, 0 none
    } rows[] = {{false, 5, 90}, {false, 25, 0},  {false, 55, 0},  {false, 75, 65},
                {true, 5, 90},  {true, 25, 101}, {true, 55, 228}, {true, 75, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.voicePage ? "voice page at " : "main page at ") + std::to_string(row.x));
        ConfigState().voicePage = row.voicePage;
        ConfigState().hovered = 0;
        gMousePos[0] = row.x;
        gMousePos[1] = 5;
        TrackConfigMouse();
        EXPECT_EQ(ConfigState().hovered, row.hovered);
    }

    ConfigState().voicePage = false;
    gMousePos[0] = 5;
    TrackConfigMouse();
    // The left press on the switch opens the voice page. The drag is stopped before the right
    // press, which returns to the main page.
    HandleConfigPress(kMouseLeft);
    EXPECT_TRUE(ConfigState().voicePage) << "the switch opens the voice page";
    StopConfigDrag(kMouseLeft);
    HandleConfigPress(kMouseRight);
    EXPECT_FALSE(ConfigState().voicePage) << "the right button goes back to the main page";
}

// Up to 16 rows per page. More than 16 fonts switch to 3 columns; note 17 still gives 2 columns,
// and 32 gives 3. Past 48 fonts a second page is added, and 0 fonts give 0 rows on one page.
TEST(FontChooserGrid, ColumnsRowsAndPages) {
    struct Row {
        int count;
        FontChooserGrid grid;
    };
    const Row rows[] = {{0, {2, 0, 1}},   {10, {2, 10, 1}}, {16, {2, 16, 1}}, {17, {2, 16, 1}},
                        {32, {3, 16, 1}}, {48, {3, 16, 1}}, {49, {3, 16, 2}}, {60, {3, 16, 2}}};
    for (const Row& row : rows) {
        const FontChooserGrid g = ComputeFontChooserGrid(row.count);
        EXPECT_EQ((std::vector<int>{g.columns, g.rows, g.pages}),
                  (std::vector<int>{row.grid.columns, row.grid.rows, row.grid.pages}))
            << row.count << " fonts";
    }
}

} // namespace

namespace {

class FontChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        savedScreen_ = gScreenSize;
        gScreenSize = {1280, 720};
        gJapaneseFonts.Clear();
        for (int i = 1; i <= 60; ++i)
            gJapaneseFonts.Add("Font " + std::to_string(i));
        gFontName = "Font 50";
        gFontBold = 0;
        OpenFontChooser();
    }
    void TearDown() override {
        CloseFontChooser();
        gJapaneseFonts.Clear();
        gFontName.clear();
        gFontBold = 0;
        gScreenSize = savedScreen_;
    }
    // A press at a point of the chooser's picture, which is centred: 600 x 352 at (332, 184).
    static void PressAt(int x, int y, int button = kMouseLeft) {
        gMousePos[0] = 332 + x;
        gMousePos[1] = 184 + y;
        HandleFontChooserPress(button);
    }
    ScreenSize savedScreen_{};
};

TEST_F(FontChooser, PagesTurnAndEmptyCellsOfTheLastPageCannotBeChosen) {
    // Item numbers count from 1 within the page, with cells 20 pixels high and a second column at
    // x 208.
    EXPECT_EQ(FontChooserSelected(), 50) << "the current font is marked";
    EXPECT_EQ(FontChooserItemAt(8, 40), 1);
    EXPECT_EQ(FontChooserItemAt(208, 40 + 20 * 15), 32);
    EXPECT_EQ(FontChooserItemAt(260, 10), kFontChooserBold);
    EXPECT_EQ(FontChooserItemAt(380, 10), kFontChooserNext);
    PressAt(380, 10);
    EXPECT_EQ(FontChooserPage(), 1);
    // Page 2 holds entries 49 to 60: the twelfth cell is the last one.
    EXPECT_EQ(FontChooserItemAt(8, 32 + 20 * 11), 12);
    EXPECT_EQ(FontChooserItemAt(8, 32 + 20 * 12), 0);
    EXPECT_EQ(FontChooserItemAt(208, 40), 0);
    // The third cell of page 2 is entry 49 + 2.
    PressAt(8, 32 + 20 * 2);
    EXPECT_EQ(FontChooserSelected(), 51);
    PressAt(380, 10);
    EXPECT_EQ(FontChooserPage(), 0) << "the last page turns to the first";
}

TEST_F(FontChooser, CancelPutsBoldBack) {
    // Bold is toggled at once; the right-button press then cancels, putting back both the bold
    // flag and the font name.
    PressAt(260, 10);
    EXPECT_EQ(gFontBold, 1);
    PressAt(0, 0, kMouseRight);
    EXPECT_FALSE(FontChooserOpen());
    EXPECT_EQ(gFontBold, 0);
    EXPECT_EQ(gFontName, "Font 50");
}

// Reopening with a font that is not in the list leaves nothing selected. The press at (300, 10)
// then closes the chooser with the name unchanged.
TEST_F(FontChooser, ApplyWithNothingSelectedKeepsTheFont) {
    CloseFontChooser();
    gFontName = "Not installed";
    OpenFontChooser();
    EXPECT_EQ(FontChooserSelected(), 0);
    PressAt(300, 10);
    EXPECT_FALSE(FontChooserOpen());
    EXPECT_EQ(gFontName, "Not installed");
}

} // namespace
