#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Input.h"
#include "core/AppServices.h"
#include "core/ScriptImage.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "scene/Select.h"
#include "scene/SelectInternal.h"
#include "scene/Win.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"
#include "script/DefinitionList.h"
#include "support/Golden.h"

namespace {

// Where the body of case i starts.
int Body(int i) {
    return 101 * (i + 1);
}

class Selection : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetSelectState();
        gBlockDepth = 1;
        gSelectCancelTarget = 0;
        gVarS[ChoiceBlinkStyle] = 0;
        gVarS[WindowVisible] = 1;
        gVarG[MoveMouseToDefault] = 0;
        gVarG[KeepSkipAfterChoice] = 1;
        for (int cfg : {kCfgChoiceCentreX, kCfgChoiceCentreY, kCfgChoiceSpacing, kCfgChoiceTextY})
            gGameConfig[cfg] = 0;
        UseChoiceFrames(500, 40, 0xFF203050, 0);
    }
    void TearDown() override {
        ResetSelectState();
        ResetMessageWindow();
        for (int& enabled : gChoiceEnabled)
            enabled = 0;
        gChoiceSets[1] = ChoiceSet{};
        gBlockDepth = 0;
        gSelectCancelTarget = 0;
        SceneTest::TearDown();
    }

    // Cases of depth 1: each enabled one shown, with its body from kBodies.
    static void FillCases(const std::vector<int>& enabled) {
        ChoiceSet& set = gChoiceSets[1];
        set = ChoiceSet{};
        for (int i = 0; i < kChoiceCapacity; ++i)
            gChoiceEnabled[i] = i < static_cast<int>(enabled.size()) ? enabled[i] : 0;
        for (size_t i = 0; i < enabled.size(); ++i) {
            if (enabled[i] == 0) continue;
            set.text[set.count] = "C" + std::to_string(i);
            set.pos[set.count] = Body(static_cast<int>(i));
            ++set.count;
        }
    }

    // The message window's choice frames as the window unit loads them: one colour each, no
    // hover frame when `hover` is 0.
    static void UseChoiceFrames(int width, int height, uint32_t normal, uint32_t hover) {
        ResetMessageWindow();
        gChoiceFrameImages[0] = CreateSoftImageARGB8(width, height);
        FillSoftImageColor(gChoiceFrameImages[0], 0, 0, width, height, normal);
        if (hover == 0) return;
        gChoiceFrameImages[1] = CreateSoftImageARGB8(width, height);
        FillSoftImageColor(gChoiceFrameImages[1], 0, 0, width, height, hover);
    }

    static void PointAt(int x, int y) {
        gMousePos[0] = x;
        gMousePos[1] = y;
        UpdateSelectionHover();
    }
    static void ClickAt(int x, int y) {
        PointAt(x, y);
        HandleSelectionInput(kMouseLeft);
    }
    static int StoryPos() { return gScriptSlots[0].pos; }

    // The archives: pictures, and a "_MAP" list of `mapLines`.
    void OpenGame(const std::vector<ArchiveSourceEntry>& pictures, const std::vector<std::string>& mapLines) {
        DefinitionListBuilder builder;
        builder.AddLine("#RULE_ETC");
        for (const std::string& line : mapLines)
            builder.AddLine(line);
        std::vector<uint8_t> image;
        std::string problem;
        ASSERT_TRUE(WriteScriptImage(MakeDefinitionListImage(builder.Strings()), &image, &problem))
            << problem;
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, {{"_MAP", image}},
                                     &problem))
            << problem;
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures, pictures, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
    }

    static void Compose() {
        ClearDrawTarget();
        if (gGameMode == kClickMapMode)
            DrawClickMap();
        else
            DrawChoices();
    }
    // A frame as the main loop runs it: composed only when something marked it, then presented.
    static void PlayFrame() {
        RenderFrame();
        PresentFrame();
    }
};

TEST_F(Selection, ChoicesStackAboutTheCentreLine) {
    FillCases({1, 1, 1});
    gGameConfig[kCfgChoiceCentreY] = 240;
    BeginChoices();
    ASSERT_EQ(gGameMode, kChoiceMode);
    ASSERT_EQ(gChoiceCount, 3);
    const int frameHeight = gSelectRects[0].y2 - gSelectRects[0].y1;
    ASSERT_EQ(frameHeight, 40);
    const int width = gSelectRects[0].x2 - gSelectRects[0].x1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gSelectRects[i].y1, 150 + 60 * i) << i;
        EXPECT_EQ(gSelectRects[i].x1, (kWidth - width) / 2) << i;
    }
    // The spacing and the x the game left open stay for the next choices.
    EXPECT_EQ(gGameConfig[kCfgChoiceSpacing], 20);
    EXPECT_EQ(gGameConfig[kCfgChoiceCentreX], (kWidth - width) / 2);
}

TEST_F(Selection, WithoutACentreLineTheChoicesCentreAboveTheWindowOrOnTheScreen) {
    FillCases({1});
    gGameConfig[kCfgWindowY] = 40;
    BeginChoices();
    EXPECT_EQ(gSelectRects[0].y1, 20 - 30);
    EndChoices();
    gVarS[WindowVisible] = 0;
    BeginChoices();
    EXPECT_EQ(gSelectRects[0].y1, kHeight / 2 - 30);
}

TEST_F(Selection, ARightClickTakesTheCancelCaseOnlyWhenThereIsOne) {
    FillCases({1, 1});
    BeginChoices();
    gScriptSlots[0].pos = 7;
    HandleSelectionInput(kMouseRight);
    EXPECT_EQ(gGameMode, kChoiceMode);
    EXPECT_EQ(StoryPos(), 7);

    gSelectCancelTarget = 999;
    gVarS[ChoiceBlinkStyle] = 1;
    HandleSelectionInput(kMouseRight);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(StoryPos(), 999);
    EXPECT_EQ(gChoiceBlink, 0);
    EXPECT_EQ(gSelectCancelTarget, 0);
    EXPECT_EQ(gChoiceCount, 0);
}

TEST_F(Selection, ALeftClickOnAChoiceContinuesAtItsBody) {
    FillCases({1, 0, 1});
    BeginChoices();
    const SelectRect second = gSelectRects[1];
    ClickAt(second.x1 + 5, second.y2 - 1);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(StoryPos(), Body(2));
}

TEST_F(Selection, TheConfirmBlinkRunsPerStyleAndHidesTheChosenText) {
    struct Case {
        int style;
        int frames;
        int phaseBit;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 20, 4}, Case{2, 40, 4}, Case{3, 30, 8}, Case{4, 50, 8}, Case{7, 0, 0}}) {
        SCOPED_TRACE(c.style);
        FillCases({1, 1});
        gVarS[ChoiceBlinkStyle] = c.style;
        BeginChoices();
        ClickAt(gSelectRects[0].x1 + 1, gSelectRects[0].y1 + 1);
        EXPECT_EQ(gChoiceBlink, c.frames);
        EXPECT_EQ(StoryPos(), Body(0));
        int drawn = 0;
        while (gGameMode == kChoiceMode && drawn < 100) {
            const int left = gChoiceBlink - 1;
            const bool hidden = StepChoiceBlink();
            ++drawn;
            if (gGameMode == kChoiceMode) {
                EXPECT_EQ(hidden, (left & c.phaseBit) != 0) << "frame " << drawn;
            }
        }
        EXPECT_EQ(drawn, c.frames);
        EXPECT_EQ(gGameMode, kAdventureMode);
    }
}

TEST_F(Selection, PressesDuringTheBlinkStopItOrFinishAtOnce) {
    FillCases({1, 1});
    gVarS[ChoiceBlinkStyle] = 2;
    BeginChoices();
    ClickAt(gSelectRects[1].x1 + 1, gSelectRects[1].y1 + 1);
    ASSERT_EQ(gChoiceBlink, 40);
    // The pointer is frozen while the blink runs.
    PointAt(gSelectRects[0].x1 + 1, gSelectRects[0].y1 + 1);
    EXPECT_EQ(gSelectHover, 2);
    HandleSelectionInput(kMouseRight);
    EXPECT_EQ(gChoiceBlink, 0);
    EXPECT_EQ(gGameMode, kChoiceMode);
    ClickAt(gSelectRects[0].x1 + 1, gSelectRects[0].y1 + 1);
    EXPECT_EQ(StoryPos(), Body(0));
    HandleSelectionInput(kMouseLeft);
    EXPECT_EQ(gGameMode, kAdventureMode);
}

// The hovered choice sits in the window's hover frame, the others in its normal frame, also
// after a graph loss; a game without a hover frame shows the normal one under the pointer too.
TEST_F(Selection, ShownChoicesMatchTheirGolden) {
    UseChoiceFrames(80, 16, 0xFF203050, 0xFF806020);
    FillCases({1, 1, 1});
    gGameConfig[kCfgChoiceCentreX] = 8;
    gGameConfig[kCfgChoiceCentreY] = 32;
    gGameConfig[kCfgChoiceSpacing] = 4;
    BeginChoices();
    ASSERT_EQ(gSelectRects[0].x2 - gSelectRects[0].x1, 80);
    PointAt(gSelectRects[1].x1 + 1, gSelectRects[1].y1 + 1);
    Compose();
    EXPECT_EQ(Rgb(9, gSelectRects[1].y1), (std::array<int, 3>{0x80, 0x60, 0x20}));
    EXPECT_EQ(Rgb(9, gSelectRects[0].y1), (std::array<int, 3>{0x20, 0x30, 0x50}));
    int w = 0, h = 0;
    const uint8_t* pixels = Frame(&w, &h);
    ExpectMatchesGolden("select_choices", pixels, w, h);
    // A lost device takes every graph; the shown choices make theirs again.
    RecreateAllGraphs(0);
    Compose();
    EXPECT_EQ(Rgb(9, gSelectRects[1].y1), (std::array<int, 3>{0x80, 0x60, 0x20}));
    EXPECT_EQ(Rgb(9, gSelectRects[2].y1), (std::array<int, 3>{0x20, 0x30, 0x50}));
    EndChoices();

    UseChoiceFrames(80, 16, 0xFF203050, 0);
    BeginChoices();
    PointAt(gSelectRects[1].x1 + 1, gSelectRects[1].y1 + 1);
    Compose();
    EXPECT_EQ(Rgb(9, gSelectRects[1].y1), (std::array<int, 3>{0x20, 0x30, 0x50}));
}

// A type-3 map: the area of a case after a disabled one leads to that case, not to the
// shown case at its own position.
TEST_F(Selection, AStatePictureMapFindsTheCaseOfEachArea) {
    OpenGame({PackedPictureEntry("N", BlankPicture(10, 10, 0xFF204060)),
              PackedPictureEntry("D", BlankPicture(10, 10, 0xFF808080))},
             {":ROOM", "TYPE,3", "GRA:,0", "0,0,N,,,D", "20,0,N,,,D", "40,0,N,,,D", ":OTHER", "0,0,N"});
    FillCases({0, 1, 1});
    BeginClickMap("room");
    ASSERT_EQ(gGameMode, kClickMapMode);
    ASSERT_EQ(gChoiceCount, 3);
    EXPECT_EQ(gMapHasNoBase, 1);
    PointAt(2, 2);
    EXPECT_EQ(gSelectHover, 0) << "a disabled area is not hovered";
    ClickAt(22, 2);
    EXPECT_EQ(StoryPos(), Body(1));
    EXPECT_EQ(gGameMode, kAdventureMode);

    // Area lines past the case count are disabled whatever earlier tables left behind.
    gChoiceEnabled[5] = 1;
    FillCases({1});
    gChoiceEnabled[2] = 1;
    BeginClickMap("room");
    ClickAt(42, 2);
    EXPECT_EQ(gGameMode, kClickMapMode);
    EndClickMap();
}

TEST_F(Selection, AMissingSectionStartsNoMap) {
    OpenGame({}, {":ROOM", "TYPE,4"});
    FillCases({1});
    BeginClickMap("HALL");
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_TRUE(Reported("CMAP HALL"));
}

// Type 0: the hover picture's part shows over the hovered area; an area marked "*" fades out
// over 16 frames when the pointer leaves, an unmarked one goes at once; a disabled case drops
// its line.
TEST_F(Selection, AnAreaMapShowsAndFadesTheHoverLook) {
    OpenGame({PackedPictureEntry("BASE", BlankPicture(kWidth, kHeight, 0xFF000000)),
              PackedPictureEntry("LIT", BlankPicture(kWidth, kHeight, 0xFFF0F0F0))},
             {":ROOM", "TYPE,0", "GRA:BASE,LIT", "*,0,0,10,10", "0,20,0,30,10", "0,40,0,50,10"});
    FillCases({1, 0, 1});
    BeginClickMap("ROOM");
    ASSERT_EQ(gChoiceCount, 2);
    EXPECT_EQ(gSelectRects[1].x1, 40);
    EXPECT_EQ(gMapHasNoBase, 0);

    PointAt(45, 5);
    Compose();
    EXPECT_EQ(Rgb(45, 5)[0], 0xF0);
    int w = 0, h = 0;
    const uint8_t* pixels = Frame(&w, &h);
    ExpectMatchesGolden("select_map_hover", pixels, w, h);
    // An unmarked area shows in the frame the pointer leaves it, and is gone in the next.
    PointAt(60, 60);
    Compose();
    EXPECT_EQ(Rgb(45, 5)[0], 0xF0);
    Compose();
    EXPECT_EQ(Rgb(45, 5)[0], 0);

    PointAt(5, 5);
    Compose();
    PointAt(60, 60);
    int previous = 256;
    for (int frame = 0; frame < 16; ++frame) {
        Compose();
        const int red = Rgb(5, 5)[0];
        EXPECT_LT(red, previous) << frame;
        previous = red;
    }
    Compose();
    EXPECT_EQ(Rgb(5, 5)[0], 0);

    // The chosen area stays in the background after the map.
    ClickAt(45, 5);
    EXPECT_EQ(StoryPos(), Body(2));
    EXPECT_EQ(gGameMode, kAdventureMode);
    ClearDrawTarget();
    DrawGraphAt(0, 0, gBgGraph, 0);
    EXPECT_EQ(Rgb(45, 5)[0], 0xF0);
    EXPECT_EQ(Rgb(5, 5)[0], 0);
}

// The compositor skips the frames nothing marked: the look of an unmarked area, shown in the
// frame the pointer leaves it, is gone from the next frame on, not only when the pointer moves.
TEST_F(Selection, AnUnmarkedAreaIsGoneInTheFramesAfterThePointerLeftIt) {
    OpenGame({PackedPictureEntry("BASE", BlankPicture(kWidth, kHeight, 0xFF000000)),
              PackedPictureEntry("LIT", BlankPicture(kWidth, kHeight, 0xFFF0F0F0))},
             {":ROOM", "TYPE,0", "GRA:BASE,LIT", "0,40,0,50,10"});
    FillCases({1});
    BeginClickMap("ROOM");
    for (int frame = 0; frame < 200 && gTransition[0] != 0; ++frame)
        PlayFrame();
    ASSERT_EQ(gTransition[0], 0);

    PointAt(45, 5);
    PlayFrame();
    EXPECT_EQ(Rgb(45, 5)[0], 0xF0);
    PointAt(60, 60);
    PlayFrame();
    EXPECT_EQ(Rgb(45, 5)[0], 0xF0) << "the frame the pointer leaves";
    for (int frame = 1; frame <= 4; ++frame) {
        PlayFrame();
        EXPECT_EQ(Rgb(45, 5)[0], 0) << "frame " << frame << " after";
    }
}

// A parts map: each area is its part picture's size at its place; a part number outside 1 to
// 29 names no picture, so its area is empty and nothing is drawn for it.
TEST_F(Selection, APartsMapShowsOnlyPartsThatExist) {
    OpenGame({PackedPictureEntry("BASE", BlankPicture(kWidth, kHeight, 0xFF000000)),
              PackedPictureEntry("P1", BlankPicture(8, 6, 0xFF00F000))},
             {":ROOM", "TYPE,1", "GPARTS:BASE,P1", "10,10,1,0,0,0", "40,10,30,0,0,0", "60,10,0,0,0,0"});
    FillCases({1, 1, 1});
    BeginClickMap("ROOM");
    ASSERT_EQ(gChoiceCount, 3);
    EXPECT_EQ(gSelectRects[0].x2 - gSelectRects[0].x1, 8);
    EXPECT_EQ(gSelectRects[0].y2 - gSelectRects[0].y1, 6);
    for (int area : {1, 2}) {
        EXPECT_EQ(gSelectRects[area].x2, gSelectRects[area].x1) << area;
        EXPECT_EQ(gSelectRects[area].y2, gSelectRects[area].y1) << area;
    }
    Compose();
    EXPECT_EQ(Rgb(10, 10)[1], 0xF0);
    EXPECT_EQ(Rgb(40, 10)[1], 0);
    EXPECT_EQ(Rgb(60, 10)[1], 0);
    EndClickMap();
}

// The map paints its "OBJ:" pictures onto a copy of its base: the picture cache keeps the
// picture as loaded; a picture whose condition fails is left out. Reading "_MAP" leaves a running sub-script
// in its slot.
TEST_F(Selection, AMapPaintsOnItsOwnCopyAndKeepsTheSubScript) {
    OpenGame({PackedPictureEntry("BASE", BlankPicture(kWidth, kHeight, 0xFF000000)),
              PackedPictureEntry("DOT", BlankPicture(4, 4, 0xFFF00000))},
             {":ROOM", "TYPE,0", "GRA:BASE,BASE", "OBJ:V0=0,DOT,2,2", "OBJ:V0=1,DOT,2,10", "0,50,50,60,60"});
    constexpr int kSubScriptSlot = 1;
    gScriptSlots[kSubScriptSlot].name = "SUB";
    FillCases({1});
    BeginClickMap("ROOM");
    EXPECT_EQ(gScriptSlots[kSubScriptSlot].name, "SUB");
    Compose();
    EXPECT_NEAR(Rgb(3, 3)[0], 0xF0, 1);
    EXPECT_EQ(Rgb(3, 11)[0], 0) << "its condition does not hold";
    int w = 0, h = 0;
    const uint8_t* cached = GetSoftImagePixels(LoadCachedPicture("BASE", &w, &h));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached[(3 * w + 3) * 4 + 2], 0) << "the cache's picture was painted on";
    EndClickMap();
    gScriptSlots[kSubScriptSlot] = ScriptSlot{};
}

// Choices and maps save on the auto-save page as they open, counted as a choice: the save
// keeps the depth outside the shown block, so that a load shows the same choice again.
TEST_F(Selection, ChoicesAndMapsSaveOnTheAutoSavePage) {
    OpenGame({}, {":ROOM", "TYPE,4"});
    ResetSaveState();
    gSaveDir = data_.Path() + "/save";
    std::filesystem::create_directories(gSaveDir);
    gGameConfig[kCfgAutoSavePage] = 1;
    gGameConfig[kCfgSlotColumns] = 2;
    gGameConfig[kCfgSlotRows] = 5;
    gGameConfig[kCfgThumbnailWidth] = 8;
    gGameConfig[kCfgThumbnailHeight] = 6;
    gVarS[PlayState] = kPlaying;
    gJustLoaded = 0;
    FillCases({1, 1});
    for (const bool map : {false, true}) {
        SCOPED_TRACE(map ? "map" : "choices");
        std::filesystem::remove(SlotSavePath(1));
        gVarS[BlockDepthState] = -1;
        gGameMode = kAdventureMode;
        if (map)
            BeginClickMap("ROOM");
        else
            BeginChoices();
        EXPECT_TRUE(std::filesystem::exists(SlotSavePath(1)));
        EXPECT_EQ(gVarS[BlockDepthState], gBlockDepth - 1);
        if (map)
            EndClickMap();
        else
            EndChoices();
    }
    for (int cfg : {kCfgAutoSavePage, kCfgSlotColumns, kCfgSlotRows, kCfgThumbnailWidth, kCfgThumbnailHeight})
        gGameConfig[cfg] = 0;
    gVarS[PlayState] = 0;
    ResetSaveState();
}

TEST_F(Selection, MoreThanThirtyAreasAreLeftOutWithAReport) {
    std::vector<std::string> lines = {":ROOM", "TYPE,3", "GRA:,0"};
    for (int i = 0; i < 32; ++i)
        lines.push_back(std::to_string(i) + ",0,N");
    OpenGame({PackedPictureEntry("N", BlankPicture(1, 1, 0xFFFFFFFF))}, lines);
    FillCases(std::vector<int>(30, 1));
    BeginClickMap("ROOM");
    EXPECT_EQ(gChoiceCount, 30);
    EXPECT_FALSE(messages_.empty());
}

} // namespace
