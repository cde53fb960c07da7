// What a slot load puts back beyond the stored values: music numbers of any kind, the line
// width of a scene without a face, and a gallery left open.
#include "SaveFixture.h"
#include "scene/Graph.h"
#include "screens/View.h"
#include "screens/ViewState.h"

namespace {

// Music numbers that no track has still name what was asked for: the fade-out the gallery
// asks for, and a number past the tracks. Whatever the number, the load asks for it again.
TEST_F(SaveTest, SavesWithAnyMusicNumberLoad) {
    for (const int music : {-500, 12000, 0, 7}) {
        SCOPED_TRACE(music);
        gVarS[PlayState] = kPlaying;
        gVarS[SavedBgmNumber] = music;
        ASSERT_EQ(SaveGame(4), 0);
        gVarS[SavedBgmNumber] = 1;
        EXPECT_EQ(LoadGame(4), 0);
        EXPECT_EQ(gVarS[BgmRequested], music) << "the load asks for the saved music again";
        EXPECT_EQ(gVarS[SavedBgmNumber], music);
    }
}

TEST_F(SaveTest, ASaveWithoutAFaceGivesTheTextItsWholeWidthWhenFacesNarrowIt) {
    gGameConfig[kCfgTextAreaWidth] = 400;
    gGameConfig[kCfgCharPitch] = 20;
    gFace[kFaceNarrowsText] = 1;
    gFaceName.clear();
    gVarS[CharsPerLine] = 7;
    ASSERT_EQ(SaveGame(5), 0);
    ASSERT_EQ(LoadGame(5), 0);
    EXPECT_EQ(gVarS[CharsPerLine], 400 / 20 - 1);
    EXPECT_EQ(gFace[kFaceShown], 0);
    gFace[kFaceNarrowsText] = 0;
}

TEST_F(SaveTest, ALoadClosesAnOpenViewerEvenWithoutASaveToLoad) {
    ResetViewerState();
    gViewer.open = true;
    gGameMode = kViewerMode;
    EXPECT_EQ(LoadGame(9), 1) << "no save in slot 9";
    EXPECT_FALSE(gViewer.open);
    EXPECT_EQ(gGameMode, kAdventureMode);
    ResetViewerState();
}

} // namespace
