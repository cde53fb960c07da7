// A scene played from the gallery comes back to the gallery, and closing the gallery lets the
// script that opened it go on after its VIEWER command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Input.h"
#include "kit/KitMenu.h"
#include "scene/BackgroundFixture.h"
#include "scene/Sound.h"
#include "scene/WindowMenu.h"
#include "screens/View.h"
#include "screens/ViewState.h"
#include "script/DefinitionList.h"
#include "script/Script.h"
#include "script/ScriptAssembler.h"

namespace {

// Record numbers handed to ScriptAssembler::Record. In the opener, kViewerOpcode is followed by
// one byte operand. In the BY_TREE scene, kFlowchartOpcode is followed by a text operand.
constexpr int kViewerOpcode = 55;
constexpr int kExitRecollectionOpcode = 107;
constexpr int kFlowchartOpcode = 110;
constexpr int kClickWaitOpcode = 4;
// SetUp sets this E flag before the archives are written. The same number follows the leading 0 in
// each gallery entry of the definition text below.
constexpr int kSceneFlag = 20;

// Scenes longer than the opener, so that a position taken from the scene lands past the
// opener's records.
ScriptAssembler SceneBody() {
    // Twelve increments of V3, so a scene that runs to its end leaves V3 at 12, which the first
    // test checks after each ending.
    ScriptAssembler scene;
    for (int i = 0; i < 12; ++i)
        scene.Assign("V3=V3+1");
    return scene;
}

// Each test starts with MAIN loaded into slot 0 and the play state set to kPlaying. TearDown
// resets the viewer, the interpreter and the variables, so a test that stops inside the gallery or
// inside a scene leaves nothing behind for the next one.
class GalleryRecollection : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetViewerState();
        ResetScriptVariables();
        SetEFlag(kSceneFlag);
        // An ASSERT that fails inside WriteArchives returns only from that function, so SetUp
        // still goes on to the load below.
        WriteArchives();
        ASSERT_EQ(LoadScriptIntoSlot("MAIN", 0), 0);
        gVarS[PlayState] = kPlaying;
    }
    void TearDown() override {
        ResetViewerState();
        ResetInterpreter();
        ResetScriptVariables();
        SceneTest::TearDown();
    }

    void WriteArchives() {
        // The opener increments V1 before VIEWER, so running it again from the start would show V1
        // as 2. It assigns V2 only after VIEWER, which shows that it went on. The click wait marks
        // where it stops.
        ScriptAssembler main;
        main.Assign("V1=V1+1");
        main.Record(kViewerOpcode);
        main.Byte(1);
        main.Assign("V2=2");
        main.Record(kClickWaitOpcode);

        // The four scenes end in different ways: END, a jump to a label, the exit record, and the
        // flowchart record with CONTINUE. They appear in the same order as the endings list and
        // the gallery entries.
        ScriptAssembler byEnd = SceneBody();
        byEnd.End();
        ScriptAssembler byJump = SceneBody();
        byJump.Jump("ELSEWHERE");
        ScriptAssembler byExit = SceneBody();
        byExit.Record(kExitRecollectionOpcode);
        ScriptAssembler byFlowchart = SceneBody();
        byFlowchart.Record(kFlowchartOpcode);
        byFlowchart.Text("CONTINUE");

        // VIEW_0 is the common block with one rectangle, M1. VIEW_1 (TYPE:1) lists one entry per
        // scene script, in the order of the scripts below. VIEW_2 (TYPE:0) is empty; the third
        // test reaches it through a tab as the CG screen.
        const std::vector<std::string> view = {
            ":VIEW_0",
            "{",
            "M1:0,0,10,10",
            "}",
            ":VIEW_1",
            "{",
            "TYPE:1",
            "SET:1",
            "}",
            "{",
            "0:20,BY_END,a,TH",
            "0:20,BY_JUMP,b,TH",
            "0:20,BY_EXIT,c,TH",
            "0:20,BY_TREE,d,TH",
            "}",
            ":VIEW_2",
            "{",
            "TYPE:0",
            "SET:1",
            "}",
            "{",
            "}",
        };
        // Script names are paired by index with the images in the next vector. WriteScriptImage
        // fills each entry's bytes, and _VIEW holds the definition list image.
        std::vector<ArchiveSourceEntry> scripts = {{"MAIN", {}},    {"BY_END", {}},  {"BY_JUMP", {}},
                                                   {"BY_EXIT", {}}, {"BY_TREE", {}}, {"_VIEW", {}}};
        const std::vector<CompiledScript> images = {main.Finish(),        byEnd.Finish(),
                                                    byJump.Finish(),      byExit.Finish(),
                                                    byFlowchart.Finish(), MakeDefinitionListImage(view)};
        // The writers report their reason here, and it is streamed into whichever assertion fails.
        std::string problem;
        for (size_t i = 0; i < scripts.size(); ++i)
            ASSERT_TRUE(WriteScriptImage(images[i], &scripts[i].bytes, &problem)) << problem;
        ASSERT_TRUE(
            WriteArchiveFile(data_.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, scripts, &problem))
            << problem;
        // The picture archive is written with no entries; the scenes here only assign variables.
        ASSERT_TRUE(WriteArchiveFile(data_.Path() + "/qv_gra.qvx", ArchiveFamily::kPictures, {}, &problem))
            << problem;
        ASSERT_EQ(OpenArchives(), 0);
    }

    // Steps the script as the frame loop would until `done` holds; false when it never does.
    template <typename Done> static bool StepUntil(Done done) {
        // Gives up after 100 steps. `done` is checked before each step, and any transition in
        // progress is cancelled before slot 0 is stepped.
        for (int step = 0; step < 100; ++step) {
            if (done()) return true;
            CancelTransition();
            // Once the game leaves adventure mode (for example when the viewer opens), stepping
            // stops and the result is whatever `done` says at that moment.
            if (gGameMode != kAdventureMode) return done();
            StepScript(0);
        }
        return done();
    }
};

TEST_F(GalleryRecollection, EachEndingReturnsToTheGalleryAndTheOpenerGoesOnAfterItsViewerCommand) {
    const std::vector<const char*> endings = {"END", "JMP", "EXIT_KAISO", "SELTREE CONTINUE"};
    for (size_t entry = 0; entry < endings.size(); ++entry) {
        SCOPED_TRACE(endings[entry]);
        ASSERT_EQ(LoadScriptIntoSlot("MAIN", 0), 0);
        // The read position is rewound so that each pass runs the opener from its first record.
        gScriptSlots[0].pos = 0;
        gGameMode = kAdventureMode;
        gVarS[PlayState] = kPlaying;
        // V0 to V3 are cleared so that counts from the previous ending do not carry over.
        std::fill_n(gVarV, 4, 0);

        ASSERT_TRUE(StepUntil([] { return gGameMode == kViewerMode; }));
        EXPECT_EQ(gVarV[1], 1);
        // kHoverFirstEntry plus the loop index picks the gallery entry whose scene ends with
        // endings[entry].
        gViewer.hover = kHoverFirstEntry + static_cast<int>(entry);
        HandleViewerClick(kMouseLeft);
        ASSERT_EQ(gVarS[PlayState], kRecollection);
        // StepUntil steps only slot 0, so the scene also runs in slot 0. This is why the opener's
        // name is checked once the gallery closes.
        ASSERT_TRUE(StepUntil([] { return gGameMode == kViewerMode; })) << "the gallery comes back";
        EXPECT_EQ(gVarV[3], 12) << "the scene ran whole";
        // V2 is still 0 here, showing that the opener has not yet gone past its VIEWER record.
        EXPECT_EQ(gVarV[2], 0);

        // A right click closes the gallery and returns to adventure mode.
        HandleViewerClick(kMouseRight);
        ASSERT_EQ(gGameMode, kAdventureMode);
        EXPECT_TRUE(StepUntil([] { return gVarV[2] == 2; })) << "the opener goes on after VIEWER";
        EXPECT_EQ(gScriptSlots[0].name, "MAIN");
        EXPECT_EQ(gVarV[1], 1) << "and does not run its earlier records again";
        EXPECT_TRUE(StepUntil([] { return gScriptWaitState == kWaitPageClick; }))
            << "and stops at its click wait";
        // The wait state is global, so it is cleared here; otherwise the next pass would start out
        // waiting for a click.
        gScriptWaitState = kWaitNone;
    }
}

// Both stop the music with a request that names no track, which is never told as missing.
TEST_F(GalleryRecollection, StartingASceneAndLeavingTheGallerySayNothingAboutMusic) {
    // The test relies on the sound device being reported ready, so the stop requests pass through
    // the sound code.
    ResetSoundState();
    ASSERT_EQ(gDirectSoundReady, 1);
    ASSERT_TRUE(StepUntil([] { return gGameMode == kViewerMode; }));
    // Messages are cleared before each click, so that only what that click produces is compared.
    messages_.clear();
    gViewer.hover = kHoverFirstEntry;
    HandleViewerClick(kMouseLeft);
    ASSERT_EQ(gVarS[PlayState], kRecollection);
    EXPECT_EQ(messages_, std::vector<std::string>{}) << "a scene started";
    ASSERT_TRUE(StepUntil([] { return gGameMode == kViewerMode; }));
    messages_.clear();
    HandleViewerClick(kMouseRight);
    ASSERT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(messages_, std::vector<std::string>{}) << "the gallery left";
    // After the gallery is left, the saved BGM number holds kMusicFadeOut.
    EXPECT_EQ(gVarS[SavedBgmNumber], kMusicFadeOut);
}

// The window menu greys save and load on every screen of the viewer, the one a script opens
// and those its tabs lead to, and through the scenes played from it.
TEST_F(GalleryRecollection, EveryViewerScreenAndItsScenesGreySaveAndLoad) {
    // Save control is switched on with SaveControl at 0, and load is checked as enabled before the
    // viewer opens, as the baseline.
    gSaveControlUsed = 1;
    gVarS[SaveControl] = 0;
    BuildWindowMenu(1);
    ASSERT_TRUE(IsMenuItemEnabled(MenuLabelLoad));
    // Settings and end game must stay enabled wherever save and load are greyed.
    const auto expectSaveAndLoadGreyed = [](const char* where) {
        EXPECT_FALSE(IsMenuItemEnabled(MenuLabelSave)) << where;
        EXPECT_FALSE(IsMenuItemEnabled(MenuLabelLoad)) << where;
        EXPECT_TRUE(IsMenuItemEnabled(MenuLabelSettings)) << where;
        EXPECT_TRUE(IsMenuItemEnabled(MenuLabelEndGame)) << where;
    };
    ASSERT_TRUE(StepUntil([] { return gGameMode == kViewerMode; }));
    expectSaveAndLoadGreyed("the recollection screen the script opened");
    // kHoverFirstTab plus n is the tab that opens screen n; here 2 is the empty TYPE:0 screen.
    gViewer.hover = kHoverFirstTab + 2;
    HandleViewerClick(kMouseLeft);
    ASSERT_EQ(gViewer.lastScreen, 2);
    expectSaveAndLoadGreyed("the CG screen");
    gViewer.hover = kHoverFirstTab + 1;
    HandleViewerClick(kMouseLeft);
    ASSERT_EQ(gViewer.lastScreen, 1);
    expectSaveAndLoadGreyed("the recollection screen again");
    gViewer.hover = kHoverFirstEntry;
    HandleViewerClick(kMouseLeft);
    ASSERT_EQ(gVarS[PlayState], kRecollection);
    // The end-recollection item is present only while a scene from the gallery is playing, and it
    // is gone once the gallery returns.
    EXPECT_TRUE(IsMenuItemPresent(MenuLabelEndRecollection));
    expectSaveAndLoadGreyed("a scene played from the gallery");
    ASSERT_TRUE(StepUntil([] { return gGameMode == kViewerMode; }));
    EXPECT_FALSE(IsMenuItemPresent(MenuLabelEndRecollection));
    expectSaveAndLoadGreyed("back in the gallery");
    // The menu bar and gSaveControlUsed are global, so they are put back for the tests that
    // follow.
    RemoveMenuBar();
    gSaveControlUsed = 0;
}

} // namespace
