// The sprite, object and face layers drawn in the headless kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/AppServices.h"
#include "core/MessageState.h"
#include "core/SetDefinitions.h"
#include "scene/BackgroundFixture.h"
#include "scene/GraphSprite.h"
#include "scene/Text.h"
#include "support/Golden.h"

namespace {

constexpr uint32_t kRed = 0xFFE04040, kGreen = 0xFF40C040, kBlue = 0xFF4060E0;

// A figure: a solid body with a lighter head; transparent around it.
TestPicture FigurePicture(int width, int height, uint32_t argb) {
    TestPicture picture = BlankPicture(width, height);
    for (int y = height / 4; y < height; ++y)
        for (int x = 1; x < width - 1; ++x)
            picture.Set(x, y, argb);
    for (int y = 0; y < height / 4; ++y)
        for (int x = width / 4; x < width - width / 4; ++x)
            picture.Set(x, y, 0xFFF0D0B0);
    return picture;
}

// Records the move values of sprite slot 0 and object slot 0 after each blocking frame.
struct MoveTrace {
    std::vector<int> spriteX, spriteAlpha, objectX, objectOpacity;
};
MoveTrace gTrace;
void TraceFrame() {
    gTrace.spriteX.push_back(gVarS[SpriteMoveX] >> 8);
    gTrace.spriteAlpha.push_back(gVarS[SpriteMoveAlpha] >> 8);
    gTrace.objectX.push_back(ObjectWord(0, kObjectX));
    gTrace.objectOpacity.push_back(ObjectWord(0, kObjectOpacity));
}

class Sprites : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        std::vector<ArchiveSourceEntry> pictures = {
            PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight)),
            PackedPictureEntry("RED", FigurePicture(16, 40, kRed)),
            PackedPictureEntry("GREEN", FigurePicture(16, 40, kGreen)),
            PackedPictureEntry("BLUE", FigurePicture(16, 40, kBlue)),
            PackedPictureEntry("EYES", BlankPicture(6, 2, 0xFF202020)),
            PackedPictureEntry("MOUTH", BlankPicture(4, 1, 0xFFA02020)),
            PackedPictureEntry("LANTERN", DiscPicture(10, 0xFFD040)),
            PackedPictureEntry("FACE", FigurePicture(20, 24, kGreen)),
            PackedPictureEntry("WIDEFACE", BlankPicture(160, 4, 0xFF808080))};
        for (int i = 0; i < 12; ++i)
            pictures.push_back(PackedPictureEntry(
                "C" + std::to_string(i), BlankPicture(6, 10, 0xFF000000u | (20 * i + 10) << 16 | 0x80)));
        OpenPictures(pictures);
        ExpandSetDefinitions(
            Lines("PREFIX:A:\n{\nBODY:1:RED\nFACE:F:EYES,5,3\nPARTS:M:MOUTH,6,7\nPARTS:X:GONE,1,1\n}"), 0);
        ResetSceneLayers();
        gGameConfig[kCfgSpriteAnchor] = 0;
        gGameConfig[kCfgSpriteOffsetY] = 0;
        for (int i = 0; i < 15; ++i) {
            gVarS[SpriteLayoutX + i] = 0;
            gVarS[SpriteLayoutY + i] = 0;
        }
        std::fill_n(gVarS + SpriteAlpha, 5, 255);
        gVarS[SpriteLayoutX + 1] = 30; // two sprites
        gVarS[SpriteLayoutX + 2] = 66;
        gVarS[SpriteLayoutX + 3] = 30; // three sprites
        gVarS[SpriteLayoutX + 4] = 42;
        gVarS[SpriteLayoutX + 5] = 54;
        gVarS[CharacterDrawOrder] = 0;
        gSkipping = 0;
        gVarG[FastEffects] = 0;
        LoadBackground("LAND", -1);
    }
    void TearDown() override {
        SetFrameWorkHook(nullptr);
        ResetSceneLayers();
        gSpriteState[kSpriteCountIndex] = 0;
        for (std::string& name : gSpriteNames)
            name.clear();
        gSpriteDefs.Clear();
        gVariationKeys.clear();
        SceneTest::TearDown();
    }
    static TextLineList Lines(const std::string& text) {
        TextLineList lines;
        lines.SetText(text);
        return lines;
    }
    void Show(std::vector<std::string> names) {
        gSpriteState[kSpriteCountIndex] = static_cast<int>(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            gSpriteNames[i] = names[i];
        LayoutSprites(-1);
        RenderFrame();
    }
    static std::array<int, 3> Colour(uint32_t argb) {
        return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                static_cast<int>(argb & 0xFF)};
    }
};

// A slot's x and y are its top-left corner: the 16-wide base centred on 30 gives x = 30 - 8 = 22,
// and its 40 rows end on the bottom edge. Each part's offset is added to that corner, so the eyes
// land at (22 + 5, 24 + 3).
TEST_F(Sprites, TwoSpritesStandAtTheirPositionsOnTheGround) {
    Show({"#A1FM", "BLUE"});
    // The composite: its base centred on 30, feet on the bottom edge; eyes and mouth on it.
    EXPECT_EQ(Rgb(30, 60), Colour(kRed));
    EXPECT_EQ(Rgb(22 + 5, 24 + 3), Colour(0xFF202020)) << "the eyes at (5, 3) of the face line";
    EXPECT_EQ(Rgb(22 + 6, 24 + 7), Colour(0xFFA02020)) << "the mouth at (6, 7)";
    EXPECT_EQ(Rgb(66, 60), Colour(kBlue));
    EXPECT_EQ(gSpriteSlots[0].x, 22);
    EXPECT_EQ(gSpriteSlots[0].y, kHeight - 40);
    int w = 0, h = 0;
    const uint8_t* pixels = Frame(&w, &h);
    ExpectMatchesGolden("scene_sprites_two", pixels, w, h);
}

// The X part names GONE, a picture that is not in the archive. The slot still counts three parts,
// the unresolved one keeps cache slot -1, and the base (left edge 42 - 8 = 34) and the eyes are
// still drawn.
TEST_F(Sprites, AMissingPartLeavesTheBaseAndTheOtherParts) {
    gVarS[SpriteLayoutX] = 42;
    Show({"#A1FX"});
    EXPECT_EQ(gSpriteSlots[0].partCount, 3);
    EXPECT_EQ(gSpriteSlots[0].parts[1].cacheSlot, -1);
    EXPECT_EQ(Rgb(42, 60), Colour(kRed));
    EXPECT_EQ(Rgb(34 + 5, 24 + 3), Colour(0xFF202020));
}

// Each figure is 16 wide, so centres 40, 48 and 56 span columns 32..47, 40..55 and 48..63. Column
// 44 is shared by left and middle, column 52 by middle and right, so green at both shows the
// middle is drawn after its neighbours.
TEST_F(Sprites, TheMiddleOfThreeIsDrawnLastInOrderZero) {
    gVarS[SpriteLayoutX + 3] = 40;
    gVarS[SpriteLayoutX + 4] = 48;
    gVarS[SpriteLayoutX + 5] = 56;
    Show({"RED", "GREEN", "BLUE"});
    EXPECT_EQ(Rgb(44, 60), Colour(kGreen)) << "the middle covers the left";
    EXPECT_EQ(Rgb(52, 60), Colour(kGreen)) << "the middle covers the right";
}

// PlaceSprite sets the count to -1 rather than a layout count. The loop places all twelve slots
// before one frame, and each must show its own colour.
TEST_F(Sprites, TwelveCharacterChangesInOneFrameEachShowTheirOwnPicture) {
    for (int slot = 0; slot < 12; ++slot)
        PlaceSprite(slot, "C" + std::to_string(slot), 4 + 8 * slot, 0);
    EXPECT_EQ(gSpriteState[kSpriteCountIndex], -1);
    RenderFrame();
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ(Rgb(4 + 8 * slot, kHeight - 5), Colour(0xFF000000u | (20 * slot + 10) << 16 | 0x80))
            << slot;
}

// The first 1000 script variables are snapshot so any refused call that writes to them is caught.
// Each of the six calls must add exactly one message.
TEST_F(Sprites, OutOfRangeSlotsAndModesAreRefusedWithoutTouchingTheState) {
    std::vector<int32_t> before(gVarS, gVarS + 1000);
    PlaceSprite(15, "RED", 10, 10);
    PlaceSprite(39, "RED", 10, 10);
    MoveSprite(0, 5, 320, 1, 1);
    MoveSprite(3, 0, 320, 1, 1);
    SetObjectSlot(32, "LANTERN", 1, 1);
    MoveObjectSlot(0, 32, 320, 1, 1);
    EXPECT_EQ(std::vector<int32_t>(gVarS, gVarS + 1000), before);
    EXPECT_TRUE(gSpriteNames[15].empty());
    EXPECT_EQ(messages_.size(), 6u);
}

// The trace hook runs once per blocking frame. A 320 move takes 20 frames: x starts at -64 and
// gains 3 each frame (last traced -64 + 57 = -7), and alpha rises from 12 to 255. After the move
// the stored x is 0 and alpha is 255 << 8.
TEST_F(Sprites, AFadeInSlidesTheSpriteToItsPlace) {
    Show({"#A1FM"});
    SetFrameWorkHook(TraceFrame);
    gTrace = {};
    MoveSprite(0, 0, 320, -64, 0);
    ASSERT_EQ(gTrace.spriteX.size(), 20u);
    EXPECT_EQ(gTrace.spriteX.front(), -64);
    EXPECT_EQ(gTrace.spriteAlpha.front(), 12);
    EXPECT_EQ(gTrace.spriteX.back(), -64 + 19 * 3);
    EXPECT_EQ(gTrace.spriteAlpha.back(), 255);
    EXPECT_EQ(gVarS[SpriteMoveX], 0);
    EXPECT_EQ(gVarS[SpriteMoveAlpha], 0xFF00);
    EXPECT_EQ(gBakedSprite.graph, -1) << "the baked composite is freed";

    gTrace = {};
    // With skipping on, the same length runs 5 frames. This call leaves alpha at 0 and x at its
    // target 40 in the fixed-point form.
    gSkipping = 1;
    MoveSprite(1, 0, 320, 40, 0);
    EXPECT_EQ(gTrace.spriteX.size(), 5u) << "skipping takes a quarter of the frames";
    EXPECT_EQ(gVarS[SpriteMoveAlpha], 0);
    EXPECT_EQ(gVarS[SpriteMoveX], 40 << 8);
}

// A 480 move of object slot 0 runs 30 frames from x 100 toward 300 in steps of 6, with opacity
// starting at 8. Its end state is the slot's own position and opacity 255.
TEST_F(Sprites, ObjectsFadeInAlongTheirPathAndOutAtOnce) {
    SetObjectSlot(0, "LANTERN", 300, 200);
    SetFrameWorkHook(TraceFrame);
    gTrace = {};
    MoveObjectSlot(0, 0, 480, 100, 0);
    ASSERT_EQ(gTrace.objectX.size(), 30u);
    EXPECT_EQ(gTrace.objectX.front(), 100);
    EXPECT_EQ(gTrace.objectOpacity.front(), 8);
    EXPECT_EQ(gTrace.objectX.back(), 100 + 29 * 6);
    EXPECT_EQ(ObjectWord(0, kObjectX), 300);
    EXPECT_EQ(ObjectWord(0, kObjectY), 200);
    EXPECT_EQ(ObjectWord(0, kObjectOpacity), 255);
    gTrace = {};
    // Mode 1 ends at once: no frame is traced and opacity drops to 0.
    MoveObjectSlot(1, 0, 15, 300, 200);
    EXPECT_TRUE(gTrace.objectX.empty());
    EXPECT_EQ(ObjectWord(0, kObjectOpacity), 0);
}

// The ground colour is sampled first so the final check can tell that every object is gone. Both
// figures cover (16, 40) from (10, 10), and blue showing there means slot 3 is drawn after slot 1.
TEST_F(Sprites, ObjectsOfOneLayerAreDrawnInSlotOrder) {
    RenderFrame();
    const std::array<int, 3> ground = Rgb(16, 40);
    SetObjectSlot(3, "BLUE", 10, 10);
    SetObjectSlot(1, "RED", 10, 10);
    RenderFrame();
    EXPECT_EQ(Rgb(16, 40), Colour(kBlue));
    SetObjectSlot(2, "", 0, 0);
    EXPECT_GT(gPictureCache.count, 0) << "an empty name clears the slot only";
    DeleteObjectSlot(-1);
    RenderFrame();
    EXPECT_EQ(Rgb(16, 40), ground);
}

// One narrowing case: the face loaded, the character pitch set, and the characters per line
// expected afterwards.
struct NarrowingCase {
    const char* face;
    int pitch;
    int expected;
};

// Characters per line is reset to 5 before each load, so every case starts from the same value.
// The configuration is restored at the end because the fixture's teardown does not reset it.
TEST_F(Sprites, ANarrowingFaceTakesItsWidthFromTheTextLines) {
    gSpriteDefs.Add("#PORTRAIT");
    gSpriteDefs.Add("WIDEFACE");
    gSpriteDefs.Add("#NOBASE");
    gSpriteDefs.Add("GONE");
    gFace[kFaceNarrowsText] = 1;
    gGameConfig[kCfgTextAreaWidth] = 600;
    const NarrowingCase cases[] = {{"#PORTRAIT", 24, 17}, {"#PORTRAIT", 0, 5}, {"#NOBASE", 24, 24}};
    for (const NarrowingCase& c : cases) {
        gGameConfig[kCfgCharPitch] = c.pitch;
        gVarS[CharsPerLine] = 5;
        LoadFace(c.face, -1);
        EXPECT_EQ(gVarS[CharsPerLine], c.expected) << c.face << " pitch " << c.pitch;
    }
    // A 100-wide text area with pitch 24 still leaves one character per line.
    gGameConfig[kCfgTextAreaWidth] = 100;
    gGameConfig[kCfgCharPitch] = 24;
    LoadFace("#PORTRAIT", -1);
    EXPECT_EQ(gVarS[CharsPerLine], 1) << "a line keeps one character";
    gGameConfig[kCfgTextAreaWidth] = 0;
    gGameConfig[kCfgCharPitch] = 0;
}

// With both anchors 0, x is the base x (6) and y is WindowY + window picture height - face height
// + base y = 30 + 34 - 24 - 4 = 36.
TEST_F(Sprites, TheFaceStandsOnTheWindowBottomAtItsAnchor) {
    gFace[kFaceHorizontalAnchor] = 0;
    gFace[kFaceVerticalAnchor] = 0;
    gFace[kFaceBaseX] = 6;
    gFace[kFaceBaseY] = -4;
    gVarS[WindowY] = 30;
    gGameConfig[kCfgWindowPictureHeight] = 34;
    LoadFace("FACE", -1);
    EXPECT_EQ(gFace[kFaceX], 6);
    EXPECT_EQ(gFace[kFaceY], 30 + 34 - 24 - 4);
    // The face is drawn in the message window's step, so the window is up.
    gVarS[WindowVisible] = 1;
    RenderFrame();
    // (10, 50) lies in the face's body: columns 7..24 and rows 42..59 once it stands at (6, 36).
    EXPECT_EQ(Rgb(10, 50), Colour(kGreen));
    int w = 0, h = 0;
    const uint8_t* pixels = Frame(&w, &h);
    ExpectMatchesGolden("scene_sprites_face", pixels, w, h);
    // An empty name hides the face and clears its stored name.
    LoadFace("", 0);
    EXPECT_EQ(gFace[kFaceShown], 0);
    EXPECT_TRUE(gFaceName.empty());
    // These globals are not reset by the fixture, so the test puts them back itself.
    gGameConfig[kCfgWindowPictureHeight] = 0;
    gVarS[WindowY] = 0;
    gVarS[WindowVisible] = 0;
    gFace[kFaceBaseX] = gFace[kFaceBaseY] = 0;
}

// After every graph is recreated, one frame must again show the sprite, the object (body at (10,
// 2)) and the face.
TEST_F(Sprites, SpritesObjectsAndTheFaceComeBackAfterEveryGraphWasLost) {
    gVarS[SpriteLayoutX] = 42;
    Show({"RED"});
    SetObjectSlot(0, "BLUE", 2, 2);
    LoadFace("FACE", -1);
    RecreateAllGraphs(1);
    RenderFrame();
    EXPECT_EQ(Rgb(42, 60), Colour(kRed));
    EXPECT_EQ(Rgb(8, 30), Colour(kBlue));
    EXPECT_NE(gFace[kFaceBaseGraph], -1);
}

// Counts 6 and -2 match no layout, so the restore drops them to 0. SpriteMoveX is set before each
// restore so the final check can see whether the move value survives.
TEST_F(Sprites, ARestoredCountOutsideTheLayoutsShowsNoSprites) {
    gSpriteNames[0] = "RED";
    for (int count : {6, -2}) {
        gSpriteState[kSpriteCountIndex] = count;
        gVarS[SpriteMoveX] = 5 << 8;
        RestoreSprites();
        EXPECT_EQ(gSpriteState[kSpriteCountIndex], 0) << count;
    }
    // A valid count of 1 keeps the loaded move values and rebuilds slot 0 with its single base
    // part.
    gSpriteState[kSpriteCountIndex] = 1;
    RestoreSprites();
    EXPECT_EQ(gVarS[SpriteMoveX], 5 << 8) << "the load's move values stay";
    EXPECT_EQ(gSpriteSlots[0].partCount, 1);
}

// One of each layer is set up before ResetScene so the checks can show it clears the sprite count
// and names, object slot 0 and the face.
TEST_F(Sprites, TheSceneResetClearsSpritesObjectsAndTheFace) {
    Show({"RED"});
    SetObjectSlot(0, "LANTERN", 1, 1);
    LoadFace("FACE", -1);
    ResetScene();
    EXPECT_EQ(gSpriteState[kSpriteCountIndex], 0);
    EXPECT_TRUE(gSpriteNames[0].empty());
    EXPECT_EQ(ObjectWord(0, kObjectLayer), 0);
    EXPECT_TRUE(gObjectNames[0].empty());
    EXPECT_EQ(gFace[kFaceShown], 0);
}

} // namespace
