/*
 * Drives the background layer through a headless kit: solid colours from names in S, plain
 * pictures, '#' composites defined in gBgDefs, the part cache, zoom and pan kept in gVarS,
 * overlays at a chosen depth, numbered picture sequences, recovery after every graph is lost, and
 * scrolling. Each test loads names into the layer, renders a frame, and checks pixels, goldens or
 * the layer's globals. Names that cannot be found are checked through the report lines that
 * SceneTest's message sink collects.
 */
#include <gtest/gtest.h>

#include "core/AppServices.h"
#include "core/PictureLoadFixtures.h"
#include "core/SetDefinitions.h"
#include "kit/KitInput.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "support/Golden.h"

namespace {

// The text the layer appends after a name it cannot find. It is compared byte for byte in each
// report check.
const char* const kMissing = "\x20\x82\xaa\x82\xc8\x82\xa2";

class Background : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        OpenPictures({PackedPictureEntry("LAND", LandscapePicture(kWidth, kHeight)),
                      PackedPictureEntry("WIDE", LandscapePicture(kWidth * 2, kHeight * 2, 8)),
                      PackedPictureEntry("SUN", DiscPicture(20, 0xFFD040)),
                      PackedPictureEntry("MOON", DiscPicture(12, 0xE0E0FF)),
                      PackedPictureEntry("VEIL", StripedPicture(kWidth, kHeight, 6, 0x90C02060))});
        // A line starting with '#' opens a definition. The next line is the base picture, and each
        // "NAME,x,y" line places a part; an empty line is skipped. #BROKEN places a picture that
        // does not exist before a part without coordinates, and #NOBASE's base does not exist.
        gBgDefs.SetText("#HILLS\nLAND\nSUN,10,6\n\nMOON,70,12\n#TWICE\nLAND\nMOON,4,4\nMOON,40,30\n"
                        "#BROKEN\nLAND\nSUN,60,20\nNOTHERE,1,1\nMOON\n#NOBASE\nGONE\n");
    }

    void ExpectFrame(const std::string& golden) {
        RenderFrame();
        int w = 0, h = 0;
        const uint8_t* pixels = Frame(&w, &h);
        ExpectMatchesGolden(golden, pixels, w, h);
    }
};

TEST(BackgroundColour, HexDigitsGiveSixteenTimesTheirValue) {
    // Each digit gives 16 times its value: F is 0xF0 and 8 is 0x80.
    EXPECT_EQ(ParseHexColor3("F80"), 0xF08000);
    EXPECT_EQ(ParseHexColor3("09A"), 0x0090A0);
    EXPECT_EQ(ParseHexColor3("f8G"), 0xFF80FF) << "lower case and other characters give 255";
    // A digit that is missing also gives 255.
    EXPECT_EQ(ParseHexColor3("1"), 0x10FFFF);
}

TEST_F(Background, AnSNameOfFourOrFiveCharactersIsASolidColour) {
    // S plus three digits: F80 gives red 240, green 128, blue 0.
    LoadBackground("SF80", -1);
    RenderFrame();
    EXPECT_EQ(Rgb(0, 0), (std::array<int, 3>{240, 128, 0}));
    EXPECT_EQ(Rgb(kWidth - 1, kHeight - 1), (std::array<int, 3>{240, 128, 0}));
    // The name is upper-cased before parsing, so "08F" gives 0, 128, 240.
    LoadBackground("s08F7", -1);
    RenderFrame();
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0, 128, 240})) << "upper-cased; the fifth character is ignored";

    // Shorter or longer names are pictures like any other.
    for (const char* name : {"SF8", "S", "SF80F0"}) {
        messages_.clear();
        LoadBackground(name, -1);
        EXPECT_TRUE(Reported(std::string("GRA:") + name + kMissing)) << name;
        EXPECT_EQ(gBgGraph, -1) << name;
    }
    RenderFrame();
    EXPECT_EQ(Rgb(5, 5), (std::array<int, 3>{0, 0, 0}));
    // gBgName keeps the last name asked for, even though it was not found.
    EXPECT_EQ(gBgName, "SF80F0");
}

TEST_F(Background, APlainPictureFillsTheScreen) {
    // The lowercase name finds the picture stored as LAND, and gBgName keeps the spelling it was
    // given.
    LoadBackground("land", -1);
    EXPECT_EQ(gBgName, "land");
    ExpectFrame("scene_background_plain");
}

TEST_F(Background, ACompositeDrawsItsPartsOverTheBase) {
    LoadBackground("#HILLS", -1);
    EXPECT_EQ(gBgPartCount, 2) << "the empty line is skipped";
    ExpectFrame("scene_background_composite");
}

TEST_F(Background, APartUsedTwiceIsDrawnTwiceWhereItWasPlacedLast) {
    LoadBackground("#TWICE", -1);
    ASSERT_EQ(gBgPartCount, 2);
    // Both parts share one cache slot. The point (46, 36) is the middle of the 12-pixel disc
    // placed last at (40, 30); the middle of the first placement, (10, 10), shows no moon.
    EXPECT_EQ(gBgPartSlots[0], gBgPartSlots[1]);
    RenderFrame();
    const std::array<int, 3> moon = {0xE0, 0xE0, 0xFF};
    EXPECT_EQ(Rgb(46, 36), moon);
    EXPECT_NE(Rgb(10, 10), moon);
}

TEST_F(Background, ACompositeStopsAtAMissingPart) {
    LoadBackground("LAND", -1);
    const int landGraph = gBgGraph;
    LoadBackground("#BROKEN", -1);
    EXPECT_TRUE(Reported(std::string("GRA:NOTHERE") + kMissing));
    // SUN loads, NOTHERE fails, and the part after it is never tried, leaving one part.
    EXPECT_EQ(gBgPartCount, 1) << "only the parts before the missing one";
    EXPECT_EQ(gBgGraph, landGraph) << "the same base keeps its graph";

    messages_.clear();
    // An undefined composite is reported under its whole '#' name.
    LoadBackground("#UNDEFINED", -1);
    EXPECT_TRUE(Reported(std::string("GRA:#UNDEFINED") + kMissing));
    LoadBackground("#NOBASE", -1);
    EXPECT_TRUE(Reported(std::string("GRA:GONE") + kMissing));
    EXPECT_EQ(gBgPartCount, 0);
}

// Each call ages every slot not asked for. SUN survives nine calls that ask only for MOON and is
// dropped on the tenth.
TEST_F(Background, PartsNotAskedForDuringTenCallsAreDropped) {
    const int sun = FindOrLoadBackgroundPart("SUN");
    ASSERT_GE(sun, 0);
    for (int call = 0; call < 9; ++call)
        FindOrLoadBackgroundPart("MOON");
    EXPECT_EQ(gBgPartCache[sun].name, "SUN");
    FindOrLoadBackgroundPart("MOON");
    EXPECT_EQ(gBgPartCache[sun].name, "") << "ten calls without SUN";
    EXPECT_EQ(gBgPartCache[sun].graph, -1);
    EXPECT_EQ(FindOrLoadBackgroundPart("NOTHERE"), -1);
    // An empty name returns 0 and leaves every slot's age at 0, which is how ResetBackgroundLayer
    // clears the cache.
    EXPECT_EQ(FindOrLoadBackgroundPart(""), 0);
    for (const BgPartCacheEntry& slot : gBgPartCache)
        EXPECT_EQ(slot.age, 0);
}

TEST_F(Background, AnArmedZoomShowsTheNextBackgroundAtDoubleSize) {
    // Picture point (24, 16) of the landscape at the screen centre, twice as large.
    SetBackgroundZoom(2000, 0, 24, 16);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomArmed);
    LoadBackground("#HILLS", -1);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOn);
    EXPECT_EQ(gVarS[BgZoomWidth], kWidth);
    ExpectFrame("scene_background_zoom");

    // Back to full size over 1600 ms (100 frames) about the same centre.
    SetBackgroundZoom(1000, 1600, 0, 0);
    EXPECT_EQ(gVarS[BgZoomFramesLeft], 100);
    for (int frame = 0; frame < 100; ++frame)
        RenderFrame();
    EXPECT_EQ(gVarS[BgZoomFramesLeft], 0);
    // Scale and centre are stored with 8 fraction bits. The centre stays at 24 because the 0, 0
    // passed here keeps it.
    EXPECT_EQ(gVarS[BgZoomScale], 1000 << 8);
    EXPECT_EQ(gVarS[BgZoomCentreX], 24 << 8);

    // Zoom 0 keeps the zoomed picture until the next background ends zoom mode.
    SetBackgroundZoom(0, 0, 0, 0);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomEnding);
    EXPECT_NE(gBgZoomGraph, -1);
    LoadBackground("SF80", -1);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOff);
    EXPECT_EQ(gBgZoomGraph, -1);
    EXPECT_EQ(gBgZoomSoft, -1);
}

TEST_F(Background, ZoomedBackgroundsComeFromTheZoomsOwnCopies) {
    SetBackgroundZoom(1500, 0, 48, 32);
    LoadBackground("LAND", -1);
    LoadBackground("WIDE", -1);
    // Each bake takes the width of its own base: 192 for WIDE and 96 for the base of #HILLS.
    EXPECT_EQ(gVarS[BgZoomWidth], kWidth * 2);
    LoadBackground("#HILLS", -1);
    EXPECT_EQ(gVarS[BgZoomWidth], kWidth) << "the bake takes the base's own size";
    EXPECT_EQ(gBgZoomBaseCache[0].name, "LAND");
    RenderFrame();
    const std::array<int, 3> zoomedHills = Rgb(kWidth / 2, kHeight / 2);

    // A composite whose base is cached bakes the same picture without decoding it again.
    LoadBackground("WIDE", -1);
    LoadBackground("#HILLS", -1);
    RenderFrame();
    EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), zoomedHills);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOn);

    // Any name in S ends the zoom and shows unzoomed.
    LoadBackground("S0F0", -1);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOff);
    RenderFrame();
    // S0F0 gives 0, 240, 0 across the unzoomed screen.
    EXPECT_EQ(Rgb(0, 0), (std::array<int, 3>{0, 240, 0}));
}

TEST_F(Background, AMissingPictureEndsTheZoom) {
    SetBackgroundZoom(2000, 0, 10, 10);
    LoadBackground("LAND", -1);
    LoadBackground("NOTHERE", -1);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOff);
    EXPECT_EQ(gBgGraph, -1);
}

TEST_F(Background, APanMovesTheCentreOverTheFramesAndLandsOnItsTarget) {
    SetBackgroundZoom(2000, 0, 20, 20);
    LoadBackground("LAND", -1);
    // 160 ms makes 10 frames. Each step is (70 - 20) · 256 / 10 = 1280, so one frame moves the
    // centre from 20 · 256 to 25 · 256.
    SetBackgroundZoom(2000, 160, 70, 40);
    EXPECT_EQ(gVarS[BgZoomFramesLeft], 10);
    EXPECT_EQ(gVarS[BgZoomStepX], (70 * 256 - 20 * 256) / 10);
    RenderFrame();
    EXPECT_EQ(gVarS[BgZoomCentreX], 25 * 256);
    // A new pan while one runs starts from the old one's target.
    SetBackgroundZoom(2000, 160, 0, 0);
    EXPECT_EQ(gVarS[BgZoomCentreX], 70 * 256);
    EXPECT_EQ(gVarS[BgZoomTargetX], 25 * 256) << "0, 0 keeps the current centre";
}

TEST_F(Background, TheOverlayIsDrawnAtItsDepth) {
    LoadBackground("LAND", -1);
    LoadOverlayPicture("VEIL", -1);
    gVarS[OverlayLayer] = 1;
    ExpectFrame("scene_background_overlay");

    struct Case {
        int depth, layer;
        bool drawn;
    } cases[] = {{0, 0, true}, {0, 2, false}, {2, 2, true}, {2, 0, false}, {1, 0, false}};
    for (const Case& c : cases) {
        gVarS[OverlayLayer] = c.depth;
        ClearDrawTarget();
        DrawOverlay(c.layer);
        EXPECT_EQ(Rgb(1, 1) != (std::array<int, 3>{0, 0, 0}), c.drawn) << c.depth << " " << c.layer;
    }

    // A colour overlay with an alpha digit; a missing picture keeps the old overlay.
    LoadOverlayPicture("S00F8", -1);
    gVarS[OverlayLayer] = 0;
    ClearDrawTarget();
    DrawOverlay(0);
    EXPECT_EQ(Rgb(1, 1), (std::array<int, 3>{0, 0, 120}));
    const int colourOverlay = gOverlayGraph;
    LoadOverlayPicture("NOTHERE", -1);
    EXPECT_EQ(gOverlayGraph, colourOverlay);
    // "OFF" removes the overlay, whereas a picture that cannot be found leaves the previous one in
    // place.
    LoadOverlayPicture("OFF", -1);
    EXPECT_EQ(gOverlayGraph, -1);
}

// Frames of a picture sequence: frame n is a grey of 10 n in "qv_jpg\<name><n>.JPG".
void WriteSequence(const TempDataFolder& data, const std::string& name, int frames, int digits) {
    for (int n = 1; n <= frames; ++n) {
        const TestPicture frame = BlankPicture(16, 16, 0xFF000000u | 0x010101u * (10 * n));
        std::string number = std::to_string(n);
        // Pads the number with zeros to `digits` places. With 2 digits, frame 7 becomes "07".
        number.insert(0, static_cast<size_t>(std::max(0, digits - static_cast<int>(number.size()))), '0');
        data.WriteFile("qv_jpg/" + name + number + ".JPG", EncodeTestJpeg(frame.bgra, 16, 16));
    }
}

TEST_F(Background, APictureSequenceLoopsAtAboutThirtyFramesASecond) {
    WriteSequence(data_, "RAIN", 24, 2);
    // The lowercase name is stored as given. The digit count comes from probing for frame 01.
    StartBackgroundAnimation("rain");
    EXPECT_EQ(gBgAnimDigits, 2) << "found by its frame 01";
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomSequence);
    EXPECT_EQ(gBgAnimName, "rain");
    auto grey = [] { return Rgb(kWidth / 2, kHeight / 2)[0]; };
    RenderFrame();
    EXPECT_NEAR(grey(), 10, 3);
    // 330 ms later: frame 11.
    HeadlessAdvanceClock(330);
    RenderFrame();
    EXPECT_NEAR(grey(), 110, 3);
    // Past frame 24 the sequence starts again from frame 1.
    HeadlessAdvanceClock(24 * 33 - 330);
    RenderFrame();
    EXPECT_NEAR(grey(), 10, 3);
    HeadlessAdvanceClock(66);
    RenderFrame();
    EXPECT_NEAR(grey(), 30, 3);

    // A background ends the sequence.
    LoadBackground("LAND", -1);
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOff);
    EXPECT_EQ(gBgAnimName, "");
}

TEST_F(Background, ASequenceWithoutItsFirstFrameIsReportedAndAShortOneIsFound) {
    WriteSequence(data_, "SHORT", 5, 3);
    // A sequence whose first frame is not found is reported under "ANIM:" and leaves zoom mode
    // off.
    StartBackgroundAnimation("GONE");
    EXPECT_TRUE(Reported(std::string("ANIM:GONE") + kMissing));
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOff);
    StartBackgroundAnimation("SHORT");
    EXPECT_EQ(gBgAnimDigits, 3) << "five frames of three digits, found by frame 001";
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomSequence);

    WriteSequence(data_, "RAIN", 10, 2);
    StartBackgroundAnimation("RAIN");
    // An empty name stops the running sequence.
    StartBackgroundAnimation("");
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomOff);
    EXPECT_EQ(gBgAnimName, "") << "a stopped sequence does not come back with a rebuild";
}

TEST_F(Background, AfterLosingEveryGraphTheSceneComesBackWithoutATransition) {
    WriteSequence(data_, "RAIN", 10, 2);
    LoadBackground("#HILLS", -1);
    LoadOverlayPicture("VEIL", -1);
    gVarS[OverlayLayer] = 0;
    RenderFrame();
    int w = 0, h = 0;
    const uint8_t* before = Frame(&w, &h);
    const std::vector<uint8_t> scene(before, before + static_cast<size_t>(w) * h * 4);

    // After every graph is dropped, the next frame must rebuild them and show the same pixels as
    // before.
    DeleteAllGraphs();
    RenderFrame();
    const uint8_t* after = Frame(&w, &h);
    EXPECT_EQ(std::vector<uint8_t>(after, after + static_cast<size_t>(w) * h * 4), scene)
        << "the failed probe re-made every graph in the same frame";

    StartBackgroundAnimation("RAIN");
    // A rebuild brings back a running sequence with its graph.
    RecreateAllGraphs(1);
    EXPECT_EQ(gBgAnimName, "RAIN");
    EXPECT_EQ(gVarS[BgZoomMode], kBgZoomSequence);
    EXPECT_NE(gBgAnimGraph, -1);
}

class Scroll : public Background {
  protected:
    // The pump index from which HoldButton presses the first mouse button. It is set just before a
    // scroll starts.
    static inline int holdFromPump = 0;
    static void HoldButton(int pumpIndex) {
        if (pumpIndex >= holdFromPump) HeadlessSetMouseButton(0, true);
    }
};

TEST_F(Scroll, APictureScrollsOnceAndLeavesItsLastViewAsTheBackground) {
    LoadBackground("LAND", -1);
    const int presents = HeadlessPresentCount();
    // 128 rows to scroll at 32 pixels a frame, from the bottom edge up.
    ScrollPicture("WIDE", 0, 5);
    EXPECT_EQ(HeadlessPresentCount() - presents, 2);
    EXPECT_EQ(gBgName, "LAND") << "name and soft image stay";
    RenderFrame();
    int w = 0, h = 0;
    const uint8_t* frame = Frame(&w, &h);
    const TestPicture wide = LandscapePicture(kWidth * 2, kHeight * 2, 8);
    for (int y : {0, 17, kHeight - 1})
        for (int x : {0, 9, kWidth - 1})
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(frame[(y * w + x) * 4 + c], wide.bgra[(y * wide.width + x) * 4 + c])
                    << x << "," << y;

    // A held button stops it at once; a picture of the screen's size only replaces the graph.
    holdFromPump = HeadlessPumpCount() + 2;
    HeadlessSetPumpHook(HoldButton);
    const int before = HeadlessPresentCount();
    ScrollPicture("WIDE", 1, 0);
    EXPECT_EQ(HeadlessPresentCount() - before, 2);
    HeadlessSetPumpHook(nullptr);
    HeadlessSetMouseButton(0, false);
    const int graph = gBgGraph;
    // A picture the size of the screen has nothing to scroll: it replaces the background graph and
    // presents no frame.
    ScrollPicture("LAND", 2, 0);
    EXPECT_NE(gBgGraph, graph);
    EXPECT_EQ(HeadlessPresentCount() - before, 2);
    // Directions and speeds without a step are ignored.
    ScrollPicture("WIDE", 4, 0);
    ScrollPicture("WIDE", 0, 6);
    EXPECT_EQ(HeadlessPresentCount() - before, 2);
}

} // namespace
