// The viewer's pages: what the pointer hits, the CG display's variations, pans and zoom, the
// music room and the jukebox, and the character viewer's picture names.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Input.h"
#include "core/AppServices.h"
#include "core/SetDefinitions.h"
#include "kit/Sjis.h"
#include "scene/BackgroundFixture.h"
#include "scene/FrameChange.h"
#include "scene/FrameCheck.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "screens/View.h"
#include "screens/ViewCharacter.h"
#include "screens/ViewState.h"

namespace {

// The UTF-8 test text is converted with Utf8ToSjis before TextLineList gets it, so the Japanese
// literals below reach the definition reader in that encoding.
TextLineList Lines(const std::string& utf8) {
    TextLineList lines;
    lines.SetText(Utf8ToSjis(utf8));
    return lines;
}

// M1 and M2 are the tabs for screens 1 and 2. The point (15,5) lies in M2's 10,0,20,10 and hits
// kHoverFirstTab+2. TRACKS and TR_NEXT give the jukebox; (65,5) lies in TR_NEXT's 60,0,70,10.
const char* const kCommon =
    ":VIEW_0\n{\nM1:0,0,10,10\nM2:10,0,20,10\nTRACKS:0,0,T1,T2\nTR_NEXT:60,0,70,10\n}\n";

// gCgNameList is cleared on both sides because the tests add their own names to it.
class ViewerPages : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetViewerState();
        ResetScriptVariables();
        gCgNameList.Clear();
    }
    void TearDown() override {
        ResetViewerState();
        gCgNameList.Clear();
        ResetScriptVariables();
        SceneTest::TearDown();
    }
    // Reads screen 1 of the common block and `screen`, on its first page.
    static void Read(const std::string& screen) {
        // kCommon is always prepended, and the second argument of ReadViewerDefinition selects
        // screen 1.
        ASSERT_TRUE(ReadViewerDefinition(Lines(std::string(kCommon) + screen), 1));
        gViewer.page = 0;
    }
    // Sets the hover value directly, bypassing HitTestViewer, and then handles the click.
    static void Click(int hover, int buttons = kMouseLeft) {
        gViewer.hover = hover;
        HandleViewerClick(buttons);
    }
};

TEST_F(ViewerPages, ThePointerHitsOpenEntriesButtonsAndTabsInsideTheirEdges) {
    gCgNameList.Add("A");
    // Only A, index 0 in the CG list, is seen; B is never added, so the second entry and page 1
    // stay locked.
    SetSeenFlag(0);
    Read(":VIEW_1\n{\nTYPE:0\n1:20,20\n2:50,20\nTHM_SIZE:20,10\nNEXT:80,50,90,60\nP1:0,50,10,60\n"
         "P2:10,50,20,60\nSET:2\n}\n{\n0:A\n0:B\n}\n{\n0:B\n}\n");
    // Entry 1 sits at 20,20 with a 20×10 thumbnail, so it covers x 20 to 39 and y 20 to 29. The
    // last case is NEXT's bottom-right corner (90,60) and hits nothing, so right and bottom edges
    // are exclusive.
    const struct {
        int x, y, hover;
        const char* what;
    } cases[] = {
        {20, 20, 1, "the entry's top-left corner"},
        {39, 29, 1, "its last pixel"},
        {40, 20, 0, "one past its right edge"},
        {55, 25, 0, "a locked entry is not there"},
        {85, 55, kHoverFirstButton + kNextButton, "the next button"},
        {65, 5, kHoverFirstButton + kTrackNextButton, "the jukebox's next button"},
        {15, 5, kHoverFirstTab + 2, "the tab of screen 2"},
        {15, 55, kHoverFirstPageTab + 1, "the second page tab"},
        {90, 60, 0, "nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestViewer(c.x, c.y), c.hover) << c.what;
    gViewer.page = 1;
    EXPECT_EQ(HitTestViewer(20, 20), 0) << "the second page's entry is locked";
}

TEST_F(ViewerPages, VariationsSkipUnseenCgsCarryThePanAndEndOrLoop) {
    OpenPictures({PackedPictureEntry("A", LandscapePicture(kWidth, kHeight)),
                  PackedPictureEntry("B", LandscapePicture(kWidth, 2 * kHeight)),
                  PackedPictureEntry("C", LandscapePicture(kWidth, kHeight)),
                  PackedPictureEntry("D", BlankPicture(kWidth, kHeight, 0xFF102030))});
    for (const char* name : {"A", "B", "C", "D"})
        gCgNameList.Add(name);
    // Flags 1 and 3 mark B and D seen, so each click passes over the unseen A and C.
    SetSeenFlag(1);
    SetSeenFlag(3);
    const std::string screen = ":VIEW_1\n{\nTYPE:0\n1:0,0\nTHM_SIZE:10,10\nSET:1\n}\n{\n0:A,B↑,C,D\n}\n";
    Read(screen);
    const CgDisplay& cg = gViewer.cg;
    Click(1);
    ASSERT_TRUE(cg.on);
    EXPECT_NE(cg.graph, -1);
    EXPECT_EQ(cg.motion, kPanUp) << "A is not seen: B shows, panning";
    EXPECT_EQ(cg.height, 2 * kHeight);
    // B is twice the screen height, so y = kHeight − 2·kHeight = −kHeight, which puts the
    // picture's bottom edge at the bottom of the screen.
    EXPECT_EQ(cg.y, kHeight - 2 * kHeight) << "an upward pan starts at the picture's bottom";
    Click(1);
    EXPECT_EQ(cg.motion, kCgStill) << "C is not seen: D shows";
    EXPECT_EQ(cg.width, kWidth);
    EXPECT_TRUE(cg.panCarried);
    Click(1);
    EXPECT_FALSE(cg.on) << "the end of the list closes the display";

    // With LOOP the three clicks show B, then D, then B again with its upward pan.
    Read(":VIEW_1\n{\nTYPE:0\n1:0,0\nTHM_SIZE:10,10\nLOOP:1\nSET:1\n}\n{\n0:A,B↑,C,D\n}\n");
    Click(1);
    Click(1);
    Click(1);
    EXPECT_TRUE(cg.on) << "with LOOP the list starts again";
    EXPECT_EQ(cg.motion, kPanUp);
    Click(1, kMouseRight);
    EXPECT_FALSE(cg.on);
    EXPECT_EQ(cg.graph, -1);

    gCgNameList.Clear();
    // X and Y are not in the cleared CG list, so flag 0 marks neither of them, and the looping
    // entry has nothing to show.
    SetSeenFlag(0);
    Read(":VIEW_1\n{\nTYPE:0\n1:0,0\nTHM_SIZE:10,10\nLOOP:1\nSET:1\n}\n{\n0:X,Y\n}\n");
    Click(1);
    EXPECT_FALSE(cg.on) << "a looping entry with nothing to show ends";
}

TEST_F(ViewerPages, AZoomableCgStartsAtScreenWidthAndTheWheelStaysWithinItsLimits) {
    OpenPictures({PackedPictureEntry("WIDE", LandscapePicture(2 * kWidth, 2 * kHeight))});
    gCgNameList.Add("WIDE");
    SetSeenFlag(0);
    Read(":VIEW_1\n{\nTYPE:0\n1:0,0\nTHM_SIZE:10,10\nSET:1\n}\n{\n0:◎WIDE\n}\n");
    Click(1);
    const CgDisplay& cg = gViewer.cg;
    ASSERT_EQ(cg.motion, kCgZoom);
    // The picture is twice the screen width, and 500 is the value at which it starts out at screen
    // width. The wheel steps by 100: a negative turn raises the value, a positive one lowers it.
    // It never goes below 500 or above 1000.
    EXPECT_EQ(cg.zoom, 500);
    const int steps[][2] = {{-1, 600}, {-1, 700}, {1, 600}, {1, 500}, {1, 500}};
    for (const auto& step : steps) {
        gWheelDelta = step[0];
        HandleViewerWheel();
        EXPECT_EQ(cg.zoom, step[1]) << "after a turn of " << step[0];
    }
    for (int i = 0; i < 10; ++i) {
        gWheelDelta = -1;
        HandleViewerWheel();
    }
    EXPECT_EQ(cg.zoom, 1000);
    gWheelDelta = 0;
    // The viewer is opened and the frame marked changed so that RenderFrame draws this frame.
    gViewer.open = true;
    gGameMode = kViewerMode;
    gViewer.cg.cx = 10;
    MarkFrameChanged();
    RenderFrame();
    // At 1000 the picture is 2·kWidth wide. A cx nearer the edge than kWidth/2 would leave part of
    // the screen uncovered, so the 10 set above is moved up to kWidth/2.
    EXPECT_EQ(cg.cx, kWidth / 2) << "a point too near the edge moves until the picture covers the screen";
}

// A page composed at an opening is taken from the picture cache at the next one while its
// entries show the same, and composed again when one of them changes.
TEST_F(ViewerPages, APageIsKeptForTheNextOpeningUntilAnEntryChanges) {
    OpenPictures({PackedPictureEntry("PAGE", LandscapePicture(kWidth, kHeight)),
                  PackedPictureEntry("PAGE_ON", BlankPicture(kWidth, kHeight, 0xFF304050)),
                  PackedPictureEntry("LOCK", DiscPicture(20, 0x808080)),
                  PackedPictureEntry("TH_A", StripedPicture(20, 10, 2, 0xFFC08040))});
    gCgNameList.Add("A");
    // Every kept page is also composed again and compared; a difference aborts.
    const bool checking = SkippedFramesChecked();
    // Each page taken from the cache is also composed again and compared. The previous setting is
    // saved first and restored at the end.
    CheckSkippedFrames(true);
    const std::string screen = ":VIEW_1\n{\nTYPE:0\nGRA:PAGE,PAGE_ON\n1:10,10\nTHM_SIZE:20,10\n"
                               "PLATE:LOCK\nSET:1\n}\n{\n0:TH_A,A\n}\n";
    const auto open = [&screen] {
        Read(screen);
        BuildViewerPage();
        std::vector<std::vector<uint8_t>> pages;
        for (const ViewerPicture& page : {gViewer.pages[kPageNormal], gViewer.pages[kPageHover]}) {
            const uint8_t* bytes = ReadSoftImagePixels(page.soft);
            // Four bytes per pixel over the whole screen are copied for each of the normal and
            // hover pages.
            pages.emplace_back(bytes, bytes + size_t{4} * kWidth * kHeight);
        }
        return pages;
    };
    // Whether the normal page shows the bytes the picture cache keeps, not a copy of its own.
    const auto kept = [] {
        const uint8_t* bytes = ReadSoftImagePixels(gViewer.pages[kPageNormal].soft);
        for (int i = 0; i < gPictureCache.count; ++i)
            if (ReadSoftImagePixels(gPictureCache.entries[i].soft) == bytes) return true;
        return false;
    };
    // A is not yet seen, so the entry shows the LOCK plate. The second opening must match the
    // first and come from the cache.
    const auto locked = open();
    EXPECT_EQ(open(), locked);
    EXPECT_TRUE(kept());

    // Marking A seen changes the entry, so the page is composed again.
    SetSeenFlag(0);
    const auto seen = open();
    EXPECT_NE(seen[0], locked[0]) << "the normal page shows the thumbnail in grey, no cover";
    EXPECT_NE(seen[1], locked[1]) << "the hover page shows it in colour";
    LoadCachedPicture("", nullptr, nullptr);
    EXPECT_EQ(open(), seen) << "the same as composed afresh";
    EXPECT_TRUE(kept());
    CheckSkippedFrames(checking);
}

TEST_F(ViewerPages, TheMusicRoomWrapsAndALockedJukeboxPlaysNothing) {
    // The music room has three slots with 1-based track numbers. Clicking the third entry sets the
    // current and requested track to 3, and NEXT from 3 wraps to 1.
    Read(":VIEW_1\n{\nTYPE:3\n1:0,20\n2:20,20\n3:40,20\nTHM_SIZE:10,10\nNEXT:80,50,90,60\n}\n");
    Click(kHoverFirstEntry + 2);
    EXPECT_EQ(gViewer.currentTrack, 3);
    EXPECT_EQ(gVarS[BgmRequested], 3);
    Click(kHoverFirstButton + kNextButton);
    EXPECT_EQ(gViewer.currentTrack, 1) << "after the last slot the first";

    // TR_LIMITED ties track 1 to E flag 50 and track 2 to flag 51. With neither flag set, next
    // leaves the track at 0 and requests nothing.
    ASSERT_TRUE(ReadViewerDefinition(Lines(":VIEW_0\n{\nTRACKS:0,0,T1,T2\nTR_LIMITED:1,50\nTR_LIMITED:2,51\n"
                                           "TR_NEXT:60,0,70,10\n}\n:VIEW_1\n{\nTYPE:2\n}\n"),
                                     1));
    gViewer.currentTrack = 0;
    gVarS[BgmRequested] = 0;
    Click(kHoverFirstButton + kTrackNextButton);
    EXPECT_EQ(gViewer.currentTrack, 0) << "every track is locked";
    EXPECT_EQ(gVarS[BgmRequested], 0);
    SetEFlag(51);
    ASSERT_TRUE(ReadViewerDefinition(Lines(":VIEW_0\n{\nTRACKS:0,0,T1,T2\nTR_LIMITED:1,50\nTR_LIMITED:2,51\n"
                                           "TR_NEXT:60,0,70,10\n}\n:VIEW_1\n{\nTYPE:2\n}\n"),
                                     1));
    // Flag 50 is still unset, so next from 0 passes over track 1 and lands on 2.
    Click(kHoverFirstButton + kTrackNextButton);
    EXPECT_EQ(gViewer.currentTrack, 2) << "the locked first track is passed over";
}

TEST_F(ViewerPages, CharacterNamesJoinPrefixBodyAndFaceAndFixedItemsWin) {
    const std::string screen = ":VIEW_1\n{\nTYPE:4\nCHARA:ハル,#haru,ミオ,#MIO\nCHR_FIX:%s\nSET:2\n}\n"
                               "{\nBODY:a,01,b,02\nFACE:x,SMILE,y,FROWN\n}\n{\nBODY:a,01\nFACE:x,SMILE\n}\n";
    // The selections read as character, body, face. CHR_FIX values are 1-based, with 0 meaning not
    // fixed: "2,0,0,0" forces MIO over a selection of 0. The last case fixes 9, past both lists,
    // and still overrides the selection of MIO; the first character and first body are used.
    const struct {
        const char* fix;
        CharacterSelection selection;
        const char* name;
    } cases[] = {
        {"0,0,0,0", {0, 1, 1}, "#HARU02FROWN"},
        {"2,0,0,0", {0, 0, 0}, "#MIO01SMILE"},
        {"0,1,2,0", {0, 1, 0}, "#HARU01FROWN"},
        {"9,9,0,0", {1, 0, 0}, "#HARU01SMILE"},
    };
    for (const auto& c : cases) {
        std::string text = screen;
        text.replace(text.find("%s"), 2, c.fix);
        ASSERT_TRUE(ReadViewerDefinition(Lines(std::string(kCommon) + text), 1));
        gCharViewer.axisSlot = 0;
        gCharViewer.selection[0] = c.selection;
        // Each prefix is upper-cased and then joined with the body code and the face name, for
        // example #haru + 02 + FROWN giving #HARU02FROWN.
        EXPECT_EQ(ComposeCharacterImageName(0), c.name) << "fixed " << c.fix;
    }
}

TEST_F(ViewerPages, InAxisModeTheEditedCharacterIsDrawnLastOverTheDarkPicture) {
    OpenPictures({PackedPictureEntry("PA", BlankPicture(kWidth, kHeight, 0xFFFF0000)),
                  PackedPictureEntry("PB", BlankPicture(kWidth, kHeight, 0xFF00FF00)),
                  PackedPictureEntry("PC", BlankPicture(kWidth, kHeight, 0xFF0000FF))});
    // Sprite definitions pair each #name with its picture, so CHARA prefixes #A, #B and #C resolve
    // to the red, green and blue pictures.
    for (const char* line : {"#A", "PA", "#B", "PB", "#C", "PC"})
        gSpriteDefs.Add(line);
    Read(":VIEW_1\n{\nTYPE:4\nAXIS_BTN:0,30,60,50,10,10\nCHR_DARK:0,0,0,255\nCHARA:A,#A,B,#B,C,#C\nSET:3\n}\n"
         "{\n}\n{\n}\n{\n}\n");
    PrepareCharacterViewer();
    // Slot s shows character s−1, which is why the expected colour is indexed by edited−1.
    for (int slot = 1; slot <= 3; ++slot)
        gCharViewer.selection[slot].character = slot - 1;
    const std::array<int, 3> colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int edited = 1; edited <= 3; ++edited) {
        gCharViewer.axisSlot = edited;
        ASSERT_EQ(UpdateCharacterViewer(0), 0);
        ClearDrawTarget();
        DrawCharacterViewer();
        // Every picture covers the screen: the one on top is the edited slot's.
        EXPECT_EQ(Rgb(kWidth / 2, kHeight / 2), colours[edited - 1]) << "slot " << edited;
    }
    CloseCharacterViewer();
    gSpriteDefs.Clear();
}

TEST_F(ViewerPages, ThePlayersTextIsShownAsTextFollowsItsFileAndFallsBackToTheExplanation) {
    const std::string file = data_.Path() + "/" + "メッセージ.txt";
    // Each write moves the file's time forward by secondsLater, so the reload sees a newer file
    // even when both writes land in the same clock tick.
    const auto write = [&file](const std::string& utf8, int64_t secondsLater) {
        std::ofstream(file, std::ios::binary) << Utf8ToSjis(utf8);
        const auto when = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(secondsLater);
        std::filesystem::last_write_time(file, when);
    };
    const auto shown = [] { return gCharViewer.messageLines.Lines(); };
    write("ミオ\n[CV MIO_001]こんばんは\n二行目\n三行目は出ない\n", 0);
    LoadUserMessageText(0);
    // The first line of the file is not shown. The bracketed tag is shown without its brackets,
    // and only two lines are kept, so the third is dropped.
    EXPECT_EQ(shown(), (std::vector<std::string>{Utf8ToSjis("CV MIO_001こんばんは"), Utf8ToSjis("二行目")}))
        << "a tag is shown as text, never run";
    write("ハル\n書きかえた\n", 10);
    LoadUserMessageText(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{Utf8ToSjis("書きかえた")}));
    std::filesystem::remove(file);
    // With the file gone, the explanation text is shown instead and the stored file time goes back
    // to 0.
    LoadUserMessageText(1);
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1], Utf8ToSjis("『メッセージ．ＴＸＴ 』の内容が表示されます。"));
    EXPECT_EQ(gCharViewer.messageFileTime, 0);
}

} // namespace
