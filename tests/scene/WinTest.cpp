// The message window: the layout of each window type, the fades, the quick buttons' enable
// rules, and the frame built from the window parts.
#include <gtest/gtest.h>

#include <vector>

#include "app/Input.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "scene/BackgroundFixture.h"
#include "scene/BackgroundPictures.h"
#include "scene/GraphSoftImageFixture.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WinInternal.h"
#include "screens/SystemDefinitions.h"
#include "support/Golden.h"

namespace {

// Each test starts from a reset window and fills the two window-type definition blocks with
// distinct numbers, so a layout slot's source can be read off its value: field i of type 0 holds
// 100 + i and field i of type 1 holds 200 + i.
class MessageWindow : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetMessageWindow();
        ResetScriptVariables();
        for (int i = 0; i < 12; ++i) {
            // For example, a slot taken from field 6 of type 0 reads back as 106, and the same
            // field of type 1 as 206.
            gGameConfig[kCfgWindowType0 + i] = 100 + i; // 100 char pitch, 101 line pitch ...
            gGameConfig[kCfgWindowType1 + i] = 200 + i;
        }
        gGameConfig[kCfgNamePlateX] = 45;
        gGameConfig[kCfgNamePlateY] = 46;
        gGameConfig[kCfgDerivedLineCounts] = 0;
        // A saved type of -1 matches no type, so the next SetMessageWindowType is always applied.
        // This is the state a load leaves, as the last step of the second test relies on.
        gVarS[SavedWindowType] = -1;
        // Skipping makes every fade instant, as the last fade case shows, so it is cleared for the
        // tests that count fade frames.
        gSkipping = 0;
    }
    void TearDown() override {
        ResetMessageWindow();
        SceneTest::TearDown();
    }

    // Reads the twelve slots from WindowX through NamePlateY in declaration order. This depends on
    // those slots being consecutive, in the order listed at the start of the next test.
    static std::vector<int> Layout() {
        std::vector<int> slots;
        for (int slot = WindowX; slot <= NamePlateY; ++slot)
            slots.push_back(gVarS[slot]);
        return slots;
    }
};

TEST_F(MessageWindow, EachTypeFillsTheLayoutFromItsDefinitionFields) {
    // WindowX, WindowY, TextOffsetX, TextOffsetY, TextAreaWidth, TextAreaHeight, CharsPerLine,
    // LinesPerPage, CharPitch, LinePitch, NamePlateX, NamePlateY.
    SetMessageWindowType(kNormalWindow);
    // Traced from the fixture: the window place comes from fields 6 and 7, the text offset from 10
    // and 11, the area from 8 and 9, the counts from 2 and 3 and the pitches from 0 and 1. The
    // name plate comes from its own settings, 45 and 46.
    EXPECT_EQ(Layout(), (std::vector<int>{106, 107, 110, 111, 108, 109, 102, 103, 100, 101, 45, 46}));
    SetMessageWindowType(kFullScreenTextWindow);
    // The full-screen text type pins the window at 0, 0 and reads the other fields from the type-1
    // block at the same positions.
    EXPECT_EQ(Layout(), (std::vector<int>{0, 0, 210, 211, 208, 209, 202, 203, 200, 201, 45, 46}));
    // The custom picture keeps the place of the last type and takes the normal pitches.
    SetMessageWindowType(kCustomPictureWindow);
    // The offset, area and counts stay those of the full-screen type set just before, while the
    // pitches revert to the type-0 values 100 and 101.
    EXPECT_EQ(Layout(), (std::vector<int>{0, 0, 210, 211, 208, 209, 202, 203, 100, 101, 45, 46}));
    EXPECT_EQ(gVarS[SavedWindowType], kCustomPictureWindow);
}

// Applying the type already saved returns early. The unknown types -1, 3 and 255 leave both the
// saved type and the layout as they were.
TEST_F(MessageWindow, TheActiveTypeAndUnknownTypesChangeNothing) {
    SetMessageWindowType(kNormalWindow);
    // A marker value, so a second fill of the layout would show as 106 again.
    gVarS[WindowX] = 5;
    SetMessageWindowType(kNormalWindow);
    EXPECT_EQ(gVarS[WindowX], 5) << "the active type is not applied again";
    for (int type : {-1, 3, 255}) {
        SetMessageWindowType(type);
        EXPECT_EQ(gVarS[SavedWindowType], kNormalWindow) << type;
        EXPECT_EQ(gVarS[WindowX], 5) << type;
    }
    // A load forces the saved type through.
    gVarS[SavedWindowType] = -1;
    SetMessageWindowType(kNormalWindow);
    EXPECT_EQ(gVarS[WindowX], 106);
}

// With derived counts switched on, the counts come from the text area and pitch written here
// rather than from the 102 and 103 of the definition fields.
TEST_F(MessageWindow, DerivedCountsFollowTheAreaUnlessAPitchIsNotPositive) {
    gGameConfig[kCfgDerivedLineCounts] = 1;
    gGameConfig[kCfgCharPitch] = 24;
    gGameConfig[kCfgTextAreaWidth] = 600;
    gGameConfig[kCfgLinePitch] = 30;
    gGameConfig[kCfgTextAreaHeight] = 100;
    // The two type-1 pitches cover both non-positive cases: zero and negative.
    gGameConfig[kCfgWindowType1] = 0;      // character pitch of type 1
    gGameConfig[kCfgWindowType1 + 1] = -5; // line pitch of type 1
    SetMessageWindowType(kNormalWindow);
    EXPECT_EQ(gVarS[CharsPerLine], 24);
    EXPECT_EQ(gVarS[LinesPerPage], 3);
    SetMessageWindowType(kFullScreenTextWindow);
    EXPECT_EQ(gVarS[CharsPerLine], 202) << "a pitch of 0 keeps the given count";
    EXPECT_EQ(gVarS[LinesPerPage], 203);
}

// Frames are the time divided by 60, rounded down, and a fade shorter than two frames happens at
// once. So 100 ms (1 frame) and 119 ms give 0 frames, 120 ms gives 2 and 600 ms gives 10, while
// skipping gives 0 whatever the time.
TEST_F(MessageWindow, FadesTakeAFramePerSixtyMillisecondsOrHappenAtOnce) {
    struct Case {
        int ms;
        int skipping;
        int frames;
    };
    for (const Case c :
         {Case{100, 0, 0}, Case{119, 0, 0}, Case{120, 0, 2}, Case{600, 0, 10}, Case{600, 1, 0}}) {
        SCOPED_TRACE(c.ms);
        gSkipping = c.skipping;
        // Each case starts fully hidden and transparent, because a fade-in of a shown window does
        // nothing (next test).
        gVarS[WindowVisible] = 0;
        gWindowAlpha = 0;
        gWindowFadeFrames = 0;
        StartWindowFadeIn(c.ms);
        EXPECT_EQ(gWindowFadeFrames, c.frames);
        // An instant fade marks the window visible at once; a timed fade-in marks it only when its
        // last frame has been drawn.
        EXPECT_EQ(gVarS[WindowVisible], c.frames == 0 ? 1 : 0);
        // Each draw advances the fade by one step, so after exactly the counted frames the alpha
        // must be at its end value.
        for (int frame = 0; frame < c.frames; ++frame)
            DrawMessageWindow();
        EXPECT_EQ(gWindowAlpha, kWindowAlphaFull);
        EXPECT_EQ(gVarS[WindowVisible], 1);

        StartWindowFadeOut(c.ms);
        // Unlike a fade-in, a fade-out clears the visible flag as it starts, before any frame is
        // drawn.
        EXPECT_EQ(gVarS[WindowVisible], 0);
        EXPECT_EQ(gWindowFadeFrames, c.frames);
        for (int frame = 0; frame < c.frames; ++frame)
            DrawMessageWindow();
        EXPECT_EQ(gWindowAlpha, 0);
    }
}

// A fade-in whose window is already shown at full alpha, and a fade-out whose window is already
// hidden at zero alpha, schedule no frames.
TEST_F(MessageWindow, AFadeInWhileShownAndAFadeOutWhileHiddenDoNothing) {
    gVarS[WindowVisible] = 1;
    gWindowAlpha = kWindowAlphaFull;
    StartWindowFadeIn(600);
    EXPECT_EQ(gWindowFadeFrames, 0);
    gVarS[WindowVisible] = 0;
    gWindowAlpha = 0;
    StartWindowFadeOut(600);
    EXPECT_EQ(gWindowFadeFrames, 0);
}

// Places the buttons absolutely in one row of 10 × 10 cells, button n spanning x = 10(n - 1) to
// 10n - 1 at y 0. It sets the shown, playing, no-overlay, no-transition state in which the first
// table row enables every button.
class QuickButtons : public MessageWindow {
  protected:
    void SetUp() override {
        MessageWindow::SetUp();
        gGameConfig[kCfgQuickButtonsAbsolute] = 1;
        for (int number = 1; number <= kQuickButtonCount; ++number) {
            QuickButton& button = gQuickButtons[number - 1];
            button.state = kButtonNormal;
            button.width = 10;
            button.height = 10;
            gGameConfig[kCfgQuickButtonX + number - 1] = 10 * (number - 1);
            gGameConfig[kCfgQuickButtonY + number - 1] = 0;
        }
        gVarS[WindowVisible] = 1;
        gGameMode = kAdventureMode;
        gOverlayMode = kNoOverlay;
        gTransitionCounter = kNoEffect;
        gVarS[PlayState] = kPlaying;
    }

    // Puts the pointer at the centre of button n (button 3 at 25, 5), clears the hover and returns
    // the button the update picked. A result of 0 means the button was disabled or not hit.
    static int HoverOver(int number) {
        gMousePos[0] = 10 * (number - 1) + 5;
        gMousePos[1] = 5;
        gQuickButtonHover = 0;
        UpdateQuickButtonHover();
        return gQuickButtonHover;
    }
};

// Save control level 1 leaves only the two load buttons, levels 2 and 3 leave none, and outside a
// game none of the four work. The config button answers in every row.
TEST_F(QuickButtons, SaveAndLoadFollowSaveControlAndPlayState) {
    struct Case {
        int saveControl;
        int playState;
        bool quickSave, quickLoad, saveScreen, loadScreen;
    };
    const Case cases[] = {
        {0, kPlaying, true, true, true, true},         {1, kPlaying, false, true, false, true},
        {2, kPlaying, false, false, false, false},     {3, kPlaying, false, false, false, false},
        {0, kOutsideGame, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "save control " << c.saveControl << ", play state " << c.playState);
        gVarS[SaveControl] = c.saveControl;
        gVarS[PlayState] = c.playState;
        EXPECT_EQ(HoverOver(kActionQuickSave) != 0, c.quickSave);
        EXPECT_EQ(HoverOver(kActionQuickLoad) != 0, c.quickLoad);
        EXPECT_EQ(HoverOver(kActionSaveScreen) != 0, c.saveScreen);
        EXPECT_EQ(HoverOver(kActionLoadScreen) != 0, c.loadScreen);
        EXPECT_EQ(HoverOver(kActionConfig), kActionConfig);
    }
}

TEST_F(QuickButtons, RecollectionSkipsSaveButtonsAndForcedAutoDisablesAll) {
    gVarS[PlayState] = kRecollection;
    // The loop relies on quick save through load screen being consecutive numbers.
    for (int number = kActionQuickSave; number <= kActionLoadScreen; ++number)
        EXPECT_EQ(HoverOver(number), 0) << number;
    EXPECT_EQ(HoverOver(kActionBacklog), kActionBacklog);
    // A button that takes the hover is also switched to its hovered state.
    EXPECT_EQ(gQuickButtons[kActionBacklog - 1].state, kButtonHovered);

    gVarS[PlayState] = kPlaying;
    // A forced auto speed disables even a button that recollection leaves enabled.
    gVarS[ForcedAutoSpeed] = 1;
    EXPECT_EQ(HoverOver(kActionBacklog), 0);
}

// Skip is refused only when there is neither a skip mode nor an already-read line. A button in the
// absent state is never hit, even with the pointer on its cell.
TEST_F(QuickButtons, SkipNeedsASkipModeOrAReadLineAndAbsentButtonsAreNeverHit) {
    gVarG[SkipMode] = 0;
    gVarS[LineAlreadyRead] = 0;
    EXPECT_EQ(HoverOver(kActionSkip), 0);
    gVarS[LineAlreadyRead] = 1;
    EXPECT_EQ(HoverOver(kActionSkip), kActionSkip);
    gQuickButtons[kActionBacklog - 1].state = kButtonAbsent;
    EXPECT_EQ(HoverOver(kActionBacklog), 0);
}

// The button toggles auto mode, and the mode comes from the saved speed setting. With no options
// defined, setting 255 gives mode 1.
TEST_F(QuickButtons, TheAutoButtonTurnsAutoOnAtTheSettingsSpeedAndOffAgain) {
    gVarG[AutoSpeed] = 255;
    gAutoSpeedOptionCount = 0;
    ExecuteQuickButton(kActionAuto);
    EXPECT_EQ(gAutoMode, 1) << "the fastest setting counts down fastest";
    ExecuteQuickButton(kActionAuto);
    EXPECT_EQ(gAutoMode, 0);

    // An option index from a save of another set of options takes the last option.
    gAutoSpeedOptionCount = 2;
    // With two options, the out-of-range index 7 falls back to the second option's value of 239,
    // which gives mode 2.
    gAutoSpeedValues[0] = 0;
    gAutoSpeedValues[1] = 239;
    gVarG[AutoSpeed] = 7;
    ExecuteQuickButton(kActionAuto);
    EXPECT_EQ(gAutoMode, 2);
    // The auto mode and option count are globals shared with later tests, so they are put back.
    gAutoMode = 0;
    gAutoSpeedOptionCount = 0;
}

// Only a button's normal picture is decoded with the window; the hover and "on" pictures wait
// until the button is clicked or drawn in another state.
TEST_F(QuickButtons, TheHoverAndOnPicturesAreDecodedWhenFirstClickedOrShown) {
    // Only the auto button's three pictures are packed. The skip button therefore has no picture
    // and loads as absent, as checked below.
    OpenPictures({PackedPictureEntry("SYS_QB04A", BlankPicture(10, 10, 0xFF0000FF)),
                  PackedPictureEntry("SYS_QB04B", BlankPicture(10, 10, 0xFF00FF00)),
                  PackedPictureEntry("SYS_QB04C", BlankPicture(10, 10, 0xFFFF0000))});
    const QuickButton& button = gQuickButtons[kActionAuto - 1];
    // Both paths start from a fresh part load, so each is shown on its own to decode the two
    // deferred pictures.
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click" : "hover");
        LoadMessageWindowParts();
        gVarS[WindowVisible] = 1;
        EXPECT_EQ(button.state, kButtonNormal);
        EXPECT_EQ(button.width, 10);
        EXPECT_NE(button.graphs[0], -1);
        // A handle of -1 marks a picture not decoded yet; only the normal state has an image and a
        // graph.
        EXPECT_EQ(button.images[1], -1);
        EXPECT_EQ(button.images[2], -1);
        EXPECT_EQ(button.graphs[1], -1);
        EXPECT_EQ(gQuickButtons[kActionSkip - 1].state, kButtonAbsent);
        if (click) {
            gVarG[AutoSpeed] = 255;
            gAutoSpeedOptionCount = 0;
            gMousePos[0] = 10 * (kActionAuto - 1) + 5;
            gMousePos[1] = 5;
            // The click lands on the auto button's centre, and the result 1 reports it was taken;
            // it also runs the auto action, as the mode shows.
            EXPECT_EQ(HandleQuickButtonClick(1), 1);
            EXPECT_EQ(gAutoMode, 1);
            gAutoMode = 0;
        } else {
            EXPECT_EQ(HoverOver(kActionAuto), kActionAuto);
            DrawQuickButtons(0);
        }
        EXPECT_NE(button.images[1], -1);
        EXPECT_NE(button.graphs[1], -1);
        EXPECT_NE(button.images[2], -1);
        EXPECT_NE(button.graphs[2], -1);
    }
}

TEST_F(QuickButtons, TheHideButtonFadesTheWindowOutBehindTheHiddenOverlay) {
    ExecuteQuickButton(kActionHideWindow);
    EXPECT_EQ(gOverlayMode, kWindowHiddenOverlay);
    EXPECT_EQ(gVarS[WindowVisible], 0);
    gOverlayMode = kNoOverlay;
}

// The normal type's own pictures wait for the window's first draw, or for a screen that shows
// the window as a sample, and take the tint in force when the type was set.
TEST_F(MessageWindow, TheNormalPicturesAreDecodedWhenFirstShownWithTheTintOfTheirType) {
    // Both passes set the tint before the parts load and then change red to 99, so the decoded
    // pixel shows which tint was captured.
    OpenPictures({PackedPictureEntry("SYS_TW", BlankPicture(10, 10, 0xFF0000FF)),
                  PackedPictureEntry("SYS_TW2", BlankPicture(10, 10, 0xFF00FF00))});
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "sample");
        gVarG[WindowTint] = 1;
        gVarG[WindowTintRed] = 10;
        gVarG[WindowTintGreen] = 20;
        gVarG[WindowTintBlue] = 30;
        LoadMessageWindowParts();
        EXPECT_EQ(gWindowPictures.window, -1);
        EXPECT_EQ(gWindowPictures.window2, -1);
        gVarG[WindowTintRed] = 99;
        if (drawn) {
            gVarS[WindowVisible] = 1;
            DrawMessageWindow();
            EXPECT_NE(gWindowPictures.windowGraph, -1);
        } else {
            // The sample path decodes through MessageWindowGraph without drawing the window.
            EXPECT_NE(MessageWindowGraph(), -1);
        }
        ASSERT_NE(gWindowPictures.window, -1);
        // The pixel is the tint's blue 30, green 20 and red 10, not the later 99.
        EXPECT_EQ(PixelAt(gWindowPictures.window, 0, 0), (Pixel{30, 20, 10, 255}));
        EXPECT_NE(gWindowPictures.window2Graph, -1);
        // Drops the decoded pictures so the second pass starts with nothing held.
        ResetMessageWindow();
    }
}

// A load sets the window type again: the pictures held with the same tint are kept, and only a
// new tint or the custom type's picture in between decodes them again.
TEST_F(MessageWindow, SettingTheTypeAgainKeepsThePicturesHeldWithTheSameTint) {
    OpenPictures({PackedPictureEntry("SYS_TW", BlankPicture(10, 10, 0xFF0000FF)),
                  PackedPictureEntry("SYS_TW2", BlankPicture(10, 10, 0xFF00FF00)),
                  PackedPictureEntry("CUSTOM", BlankPicture(10, 10, 0xFFFF0000))});
    LoadMessageWindowParts();
    ASSERT_NE(MessageWindowGraph(), -1);
    const int window = gWindowPictures.window, window2 = gWindowPictures.window2;
    // Clearing the saved type first makes SetMessageWindowType re-apply the same type, as a load
    // does.
    const auto setTypeAgain = [](int type) {
        gVarS[SavedWindowType] = -1;
        SetMessageWindowType(type);
        return MessageWindowGraph();
    };
    EXPECT_NE(setTypeAgain(kNormalWindow), -1);
    EXPECT_EQ(gWindowPictures.window, window);
    EXPECT_EQ(gWindowPictures.window2, window2);

    gVarG[WindowTint] = 1;
    gVarG[WindowTintRed] = 10;
    gVarG[WindowTintGreen] = 0;
    gVarG[WindowTintBlue] = 0;
    // A new tint forces a new decode, so the handle changes and the pixel takes the tint's red.
    setTypeAgain(kNormalWindow);
    ASSERT_NE(gWindowPictures.window, window);
    EXPECT_EQ(PixelAt(gWindowPictures.window, 0, 0), (Pixel{0, 0, 10, 255}));

    gCustomWindowImageName = "CUSTOM";
    // The custom type's picture is untinted, so its pixel is the picture's own red.
    setTypeAgain(kCustomPictureWindow);
    EXPECT_EQ(PixelAt(gWindowPictures.window, 0, 0), (Pixel{0, 0, 255, 255}));
    // Returning from the custom type decodes the normal picture again with the current tint.
    setTypeAgain(kNormalWindow);
    EXPECT_EQ(PixelAt(gWindowPictures.window, 0, 0), (Pixel{0, 0, 10, 255}));
    gVarG[WindowTint] = 0;
    ResetMessageWindow();
}

// A 24 × 24 parts picture of nine 8 × 8 pieces, each its own colour, framing a 100 × 60 window.
TEST_F(MessageWindow, AFrameIsBuiltFromTheNinePiecesOfThePartsPicture) {
    // Piece number = row × 3 + column over 8-pixel cells. The first channel follows the column,
    // the second the row and the third the piece, so the centre piece 4 is {100, 100, 80}.
    gWindowPictures.parts = MakeSoftImage(24, 24, [](int x, int y) {
        const int piece = (y / 8) * 3 + x / 8;
        return Pixel{static_cast<uint8_t>(40 * (piece % 3) + 60), static_cast<uint8_t>(40 * (piece / 3) + 60),
                     static_cast<uint8_t>(20 * piece), 255};
    });
    const int frame = BuildFramedWindowImage(100, 60);
    ASSERT_NE(frame, -1);
    // Opposite corners of the frame come from opposite corner pieces, and the frame's middle (50,
    // 30) comes from the centre piece at (12, 12).
    EXPECT_EQ(PixelAt(frame, 0, 0), PixelAt(gWindowPictures.parts, 0, 0));
    EXPECT_EQ(PixelAt(frame, 99, 59), PixelAt(gWindowPictures.parts, 23, 23));
    EXPECT_EQ(PixelAt(frame, 50, 30), PixelAt(gWindowPictures.parts, 12, 12));
    ExpectMatchesGolden("window_framed_parts", GetSoftImagePixels(frame), 100, 60);
    DeleteSoftImageHandle(frame);
}

TEST_F(MessageWindow, PartsTooSmallToDivideGiveAnEmptyFrameInsteadOfTilingForever) {
    // A third of 2 pixels is 0 pixels, so the pieces have no size. The frame is still returned,
    // left transparent black.
    gWindowPictures.parts = MakeFilledSoftImage(2, 2, {1, 2, 3, 255});
    const int frame = BuildFramedWindowImage(50, 40);
    ASSERT_NE(frame, -1);
    EXPECT_EQ(PixelAt(frame, 25, 20), (Pixel{0, 0, 0, 0}));
    DeleteSoftImageHandle(frame);
}

// A parts picture too small to divide into thirds, or none, gives way to the grey stand-by.
TEST_F(MessageWindow, TooSmallOrMissingPartsAreReplacedByTheStandBy) {
    // A picture missing or under 3 pixels on either side is replaced by the 48 × 48 grey stand-by.
    // The 3 × 3 case is the smallest kept.
    const struct {
        int width, height;
        bool kept;
    } cases[] = {{0, 0, false}, {2, 24, false}, {24, 2, false}, {3, 3, true}, {24, 24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<ArchiveSourceEntry> pictures;
        // The 0 × 0 case packs nothing, so no parts picture exists at all.
        if (c.width > 0)
            pictures.push_back(PackedPictureEntry("WIN_PARTS", BlankPicture(c.width, c.height, 0xFF0000FF)));
        ASSERT_NO_FATAL_FAILURE(OpenPictures(pictures));
        LoadMessageWindowParts();
        int width = 0, height = 0;
        GetSoftImageDimensions(gWindowPictures.parts, &width, &height);
        EXPECT_EQ(width, c.kept ? c.width : 48);
        EXPECT_EQ(height, c.kept ? c.height : 48);
        EXPECT_EQ(PixelAt(gWindowPictures.parts, 1, 1),
                  c.kept ? (Pixel{255, 0, 0, 255}) : (Pixel{64, 64, 64, 128}));
    }
}

} // namespace
