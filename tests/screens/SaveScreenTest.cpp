// The save and load screen driven by pointer positions and presses, on the save unit's small
// game: its pages, its slots and what each press does to the files.
#include <functional>

#include "SaveFixture.h"
#include "app/Input.h"
#include "core/AppServices.h"
#include "core/Init.h"
#include "kit/KitDraw.h"
#include "kit/Sjis.h"
#include "scene/GraphCache.h"
#include "screens/SaveScreenState.h"
#include "support/OddFiles.h"

namespace {

// Fixture that gives the save unit's small game a save screen of its own layout, and drives that
// screen by moving the pointer and pressing, as a player would.
class SaveScreenTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        int* c = gGameConfig;
        // Slots of 20 x 4 in two columns from (2, 2), 30 and 5 apart; tabs of 6 x 4 from (2, 30).
        const int layout[] = {20, 4, 2, 2, 30, 5, 0, 0, 6, 4, 2, 30, 8, 0};
        // The fourteen layout numbers are copied in order, starting at kCfgSaveScreenLayout in
        // gGameConfig.
        std::copy(std::begin(layout), std::end(layout), c + kCfgSaveScreenLayout);
        c[kCfgThumbnailsInSlots] = 1;
        // Close, delete, copy, move, previous, next, save mode, load mode.
        const int buttons[8][4] = {{2, 40, 6, 44},   {42, 30, 46, 34}, {48, 30, 52, 34}, {54, 30, 58, 34},
                                   {30, 30, 34, 34}, {36, 30, 40, 34}, {10, 40, 14, 44}, {18, 40, 22, 44}};
        // Each button's four numbers go at kCfgSaveCloseDeleteButtons plus four times its place in
        // the list, so button b's rectangle starts at offset b * 4.
        for (int b = 0; b < 8; ++b)
            std::copy(buttons[b], buttons[b] + 4, c + kCfgSaveCloseDeleteButtons + b * 4);
    }
    void TearDown() override {
        // Closes the screen before the base fixture's own tear-down runs.
        CloseSaveLoadScreen();
        SaveTest::TearDown();
    }

    // Aims at the middle of the rectangle. A slot of 20 x 4 at (2, 2) is aimed at (12, 4). The
    // hover is then worked out again, because a press and a confirmation act on the hovered item.
    static void Point(const ScreenRect& r) {
        gMousePos[0] = r.x + r.w / 2;
        gMousePos[1] = r.y + r.h / 2;
        UpdateSaveScreenHover();
    }
    static void Click(const ScreenRect& r) {
        Point(r);
        HandleSaveScreenClick(kMouseLeft);
    }
    static void ClickSlot(int index) { Click(SaveSlotRect(index)); }
    static void ClickButton(int button) { Click(ButtonRect(button)); }
    // A play-through told apart by V[0].
    static void SaveMarked(int slot, int mark) {
        gVarV[0] = int16_t(mark);
        ASSERT_EQ(SaveGame(slot), 0);
    }
    // The confirmation panel's yes to the question of this type.
    static void Answer(int panelType) {
        gConfirmPanelType = panelType;
        ConfirmSaveScreenAction();
        gConfirmPanelType = kNoPanel;
    }
    // Gives -1 when ParseSlot refuses the file's bytes, so a damaged or empty result never reads
    // as a mark.
    int MarkOf(const std::string& name) const {
        SlotSave save;
        return ParseSlot(ReadSave(name), &save) ? save.v[0] : -1;
    }
};

// The first argument 1 opens the screen in save mode. Slot index 0 is the file save01.sav, and
// gLatestSave holds its slot number, 1.
TEST_F(SaveScreenTest, AnEmptySlotSavesAtOnceAndAFilledOneOnlyAfterTheOverwriteQuestion) {
    gVarV[0] = 1;
    OpenSaveLoadScreen(1, 1);
    ASSERT_EQ(gOverlayMode, kSaveLoadOverlay);
    ClickSlot(0);
    EXPECT_EQ(MarkOf("save01.sav"), 1);
    EXPECT_EQ(gSlotExists[0], 1);
    EXPECT_EQ(gLatestSave, 1);

    gVarV[0] = 2;
    // The second press finds the slot filled, so it only raises the question. The file changes
    // only after the yes.
    ClickSlot(0);
    EXPECT_EQ(MarkOf("save01.sav"), 1) << "a filled slot is only asked about";
    Answer(kOverwriteSavePanel);
    EXPECT_EQ(MarkOf("save01.sav"), 2);

    // Page 2 is the quick-save page: the screen never saves there.
    Click(PageTabRect(1));
    EXPECT_EQ(gSavePage, 1);
    // On the quick-save page, index 0 is slot 11. Nothing is written there.
    ClickSlot(0);
    EXPECT_FALSE(Exists("save11.sav"));
}

TEST_F(SaveScreenTest, PagesTurnAroundAndEachModeOpensOnItsRememberedPage) {
    OpenSaveLoadScreen(0, 1);
    EXPECT_EQ(gSavePage, 0);
    // Going back from page 0 wraps round to page 2, and going on from page 2 wraps round to page
    // 0, so there are three pages.
    ClickButton(kButtonPreviousPage);
    EXPECT_EQ(gSavePage, 2);
    ClickButton(kButtonNextPage);
    EXPECT_EQ(gSavePage, 0);
    ClickButton(kButtonNextPage);
    EXPECT_EQ(gSavePage, 1);
    // The auto-save page is remembered for loading only.
    Click(PageTabRect(2));
    EXPECT_EQ(gSavePage, 2);
    ClickButton(kButtonClose);
    EXPECT_EQ(gOverlayMode, kNoOverlay);

    OpenSaveLoadScreen(0, 1);
    EXPECT_EQ(gSavePage, 2);
    // After a switch to save mode from the auto-save page, the next save-mode opening shows page
    // index 1, not 2.
    ClickButton(kButtonSaveMode);
    EXPECT_EQ(gSaveScreenMode, kSaveMode);
    HandleSaveScreenClick(kMouseRight);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
    OpenSaveLoadScreen(1, 1);
    EXPECT_EQ(gSavePage, 1);

    // A later run in the process remembers none of it: it opens on the first page, as the first
    // run did.
    const std::string folder = gSaveDir;
    HandleSaveScreenClick(kMouseRight);
    ResetRunState();
    OpenSaveFolder(folder);
    // These are set again after ResetRunState, so the screen opens as it would in a running game.
    gVarS[PlayState] = kPlaying;
    gGameMode = kAdventureMode;
    OpenSaveLoadScreen(0, 1);
    EXPECT_EQ(gSavePage, 0);
}

TEST_F(SaveScreenTest, OnlyAFilledSlotIsOfferedForLoadingAndItsYesLoadsAndCloses) {
    SaveMarked(1, 5);
    gVarV[0] = 9;
    OpenSaveLoadScreen(0, 1);
    Point(SaveSlotRect(1));
    // A hover of 0 means nothing is hovered. The press and the yes that follow therefore load
    // nothing, and V[0] keeps its 9.
    EXPECT_EQ(gSaveScreenHover, 0) << "an empty slot is not hovered in load mode";
    HandleSaveScreenClick(kMouseLeft);
    Answer(kLoadPanel);
    EXPECT_EQ(gVarV[0], 9);
    EXPECT_EQ(gOverlayMode, kSaveLoadOverlay);

    Point(SaveSlotRect(0));
    EXPECT_EQ(gSaveScreenHover, kHoverFirstSlot);
    // No press comes first. The yes alone loads the hovered slot, puts V[0] back to 5, and closes
    // the screen.
    Answer(kLoadPanel);
    EXPECT_EQ(gVarV[0], 5);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
}

TEST_F(SaveScreenTest, DamagedSlotFilesShowAsUnusableAndAreNeverLoaded) {
    SaveMarked(1, 5);
    // Too short, and of the right size but with header texts that never end.
    WriteSave("save02.sav", std::vector<uint8_t>(100, 0x41));
    // The file has the full size, so it is listed (gSlotExists[2] is 1). Only the length of its
    // header text is checked here.
    WriteSave("save03.sav", std::vector<uint8_t>(kSlotFileSize, 0x81));
    gVarV[0] = 9;
    OpenSaveLoadScreen(0, 1);
    EXPECT_FALSE(gSaveScreen.damaged[0]);
    EXPECT_TRUE(gSaveScreen.damaged[1]);
    EXPECT_EQ(gSlotExists[2], 1);
    EXPECT_LE(gSlotHeaderTexts[2].size(), 254u) << "the date line is read from the first 256 bytes only";
    for (int index : {1, 2}) {
        Point(SaveSlotRect(index));
        ASSERT_EQ(gSaveScreenHover, kHoverFirstSlot + index);
        Answer(kLoadPanel);
        EXPECT_EQ(gVarV[0], 9);
        EXPECT_EQ(gOverlayMode, kSaveLoadOverlay) << "a refused load leaves the screen open";
    }
    // A refused load leaves both damaged files byte for byte as they were.
    EXPECT_EQ(ReadSave("save02.sav").size(), 100u);
    EXPECT_EQ(ReadSave("save03.sav").size(), size_t(kSlotFileSize));

    // Saving over a damaged slot makes it whole again.
    ClickButton(kButtonSaveMode);
    ClickSlot(1);
    // Saving in a slot whose file is damaged still asks the overwrite question, because a file is
    // there.
    Answer(kOverwriteSavePanel);
    EXPECT_EQ(MarkOf("save02.sav"), 9);
    EXPECT_FALSE(gSaveScreen.damaged[1]);
}

// The screen lists every slot at each opening and page change: a slot file it cannot read,
// or shows as damaged, is one line in a run with the file and why, as is a refused load
// however often the player tries it.
TEST_F(SaveScreenTest, EachSlotItCannotUseIsOneLineInARun) {
    Deadline deadline;
    const std::string saveSize = std::to_string(kSlotFileSize);
    struct Case {
        int slot;
        std::function<void(const std::string& path)> make;
        std::string said;
    };
    const Case cases[] = {
        {2, [this](const std::string&) { WriteSave("save02.sav", std::vector<uint8_t>(100, 0x41)); },
         "the save is damaged and cannot be loaded (cut short: 100 bytes of " + saveSize + ")"},
        {3, [this](const std::string&) { WriteSave("save03.sav", std::vector<uint8_t>(kSlotFileSize, 0)); },
         "the save is damaged and cannot be loaded (zero-filled: its header is empty)"},
        {4, [](const std::string& path) { MakeSparse(path, off_t{4} << 30); },
         "the save is damaged and cannot be loaded (oversized: 4294967296 bytes of " + saveSize + ")"},
        {5, [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "the save cannot be listed (not a regular file)"},
        {6, [](const std::string& path) { std::filesystem::create_directories(path + "/inside"); },
         "the save cannot be listed (a folder, not a file)"},
    };
    SaveMarked(1, 5);
    for (const Case& c : cases)
        c.make(SlotSavePath(c.slot));
    testing::internal::CaptureStderr();
    // The slots are listed again at every opening and page change, yet each slot's line is
    // expected once across all three rounds.
    for (int opening = 0; opening < 3; ++opening) {
        OpenSaveLoadScreen(0, 1);
        ClickButton(kButtonNextPage);
        ClickButton(kButtonPreviousPage);
        ClickButton(kButtonClose);
    }
    OpenSaveLoadScreen(0, 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Index 2 is slot 3, the zero-filled file. Its load is refused twice, and the refusal is
        // expected as one line.
        Point(SaveSlotRect(2));
        Answer(kLoadPanel);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    for (const Case& c : cases)
        EXPECT_EQ(CountOf(said, "tolv: " + c.said + ": " + SlotSavePath(c.slot) + "\n"), 1u) << c.said << "\n"
                                                                                             << said;
    EXPECT_EQ(
        CountOf(said, "tolv: the save's header is empty (zeroed) and it was not loaded: " + SlotSavePath(3)),
        1u)
        << said;
    // Five listing lines plus the one refusal make six lines, and nothing else is said.
    EXPECT_EQ(CountOf(said, "tolv:"), std::size(cases) + 1) << said;
}

TEST_F(SaveScreenTest, CopyMoveAndDeleteWorkOnWholeFiles) {
    SaveMarked(1, 1);
    SaveMarked(2, 2);
    ASSERT_EQ(gLatestSave, 2);
    OpenSaveLoadScreen(0, 1);

    ClickButton(kButtonCopy);
    ClickSlot(0);
    // The first slot picked is the copy's source. The screen then waits for a target.
    EXPECT_EQ(gSaveScreenSubMode, kSubModeCopyTarget);
    ClickSlot(0);
    EXPECT_EQ(gSaveScreenSubMode, kSubModeCopyTarget) << "a copy onto itself does nothing";
    ClickSlot(2);
    EXPECT_EQ(MarkOf("save03.sav"), 1);
    EXPECT_EQ(gSaveScreenSubMode, kSubModeNone);

    ClickButton(kButtonCopy);
    ClickSlot(2);
    ClickSlot(1);
    EXPECT_EQ(MarkOf("save02.sav"), 2) << "a filled target is only asked about";
    Answer(kOverwriteCopyPanel);
    EXPECT_EQ(MarkOf("save02.sav"), 1);

    // Puts slot 2 back to mark 2, and the latest save with it, before the move is tried.
    SaveMarked(2, 2);
    ClickButton(kButtonMove);
    ClickSlot(1);
    ClickSlot(3);
    // A move onto an empty slot renames the file. The latest save and its LATEST_SAVE setting
    // follow it from 2 to 4.
    EXPECT_FALSE(Exists("save02.sav"));
    EXPECT_EQ(MarkOf("save04.sav"), 2);
    EXPECT_EQ(gLatestSave, 4) << "the latest save moves with its file";
    EXPECT_EQ(ReadGameSetting("LATEST_SAVE", 0), 4);

    // Onto a filled slot the two swap.
    ClickButton(kButtonMove);
    ClickSlot(0);
    ClickSlot(3);
    EXPECT_EQ(MarkOf("save01.sav"), 2);
    EXPECT_EQ(MarkOf("save04.sav"), 1);
    // The swap passes through a temporary file, which must not be left behind.
    EXPECT_FALSE(Exists("save%tmp.sav"));
    EXPECT_EQ(gLatestSave, 1) << "the latest save's file went to slot 1";
    ClickButton(kButtonMove);
    ClickSlot(0);
    ClickSlot(3);
    EXPECT_EQ(MarkOf("save04.sav"), 2);
    EXPECT_EQ(gLatestSave, 4);

    ClickButton(kButtonDelete);
    ClickSlot(3);
    EXPECT_TRUE(Exists("save04.sav")) << "a delete is only asked about";
    Answer(kDeleteSavePanel);
    EXPECT_FALSE(Exists("save04.sav"));
    EXPECT_EQ(gSlotExists[3], 0);
    // Deleting the latest save's file resets gLatestSave to 0, and the stored setting too.
    EXPECT_EQ(gLatestSave, 0);
    EXPECT_EQ(ReadGameSetting("LATEST_SAVE", -1), 0);

    // A right click leaves a mode; the next one closes the screen.
    ClickButton(kButtonMove);
    HandleSaveScreenClick(kMouseRight);
    EXPECT_EQ(gSaveScreenSubMode, kSubModeNone);
    EXPECT_EQ(gOverlayMode, kSaveLoadOverlay);
    HandleSaveScreenClick(kMouseRight);
    EXPECT_EQ(gOverlayMode, kNoOverlay);
}

TEST_F(SaveScreenTest, ALongChapterTitleIsCutToWholeCharactersThatTheListingReads) {
    std::string title;
    // Each Shift JIS kanji is two bytes, so the title is 300 bytes long.
    for (int i = 0; i < 150; ++i)
        title += Utf8ToSjis("灯");
    gGameConfigText[kCfgChapterTitle] = title;
    SaveMarked(1, 1);
    const std::string saved = gSlotHeaderTexts[0];
    // Of the 300 title bytes only 232 are kept, an even count, so no character is split. The 20
    // bytes before them are the time part of the line.
    EXPECT_EQ(saved.size(), 20u + 232u);
    OpenSaveLoadScreen(0, 1);
    EXPECT_EQ(gSlotHeaderTexts[0], saved);
    gGameConfigText[kCfgChapterTitle] = "0";
    SaveMarked(1, 1);
    EXPECT_EQ(gSlotHeaderTexts[0].size(), 20u) << "the title \"0\" leaves the line after the time empty";
}

TEST_F(SaveScreenTest, TheScreenComesBackAfterEveryGraphWasThrownAway) {
    SaveMarked(1, 1);
    OpenSaveLoadScreen(0, 1);
    // Every graph is made again. The slot's graph must come back at the slot width from the layout
    // (20), and the preview at kThumbWidth.
    RecreateAllGraphs(1);
    int width = 0;
    int height = 0;
    EXPECT_EQ(GetGraphSize(gSaveScreen.slots[0].graph, &width, &height), 0);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(GetGraphSize(gPreviewGraph, &width, &height), 0);
    EXPECT_EQ(width, kThumbWidth);
}

TEST(SaveSlotTitle, LinesEndAtTheMarkOrAfterWholeCharactersThatFit) {
    const std::string kana = Utf8ToSjis("あいうえお");
    const std::string so = Utf8ToSjis("ソ"); // its second byte is a backslash
    struct Case {
        std::string title;
        int lineBytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"first\\Nsecond", 0, {"first", "second"}},
        {"first\\N", 0, {"first"}},
        {kana, 9, {kana.substr(0, 8), kana.substr(8)}},
        {kana, 8, {kana.substr(0, 8), kana.substr(8)}},
        {so + "N" + so, 0, {so + "N" + so}},
        {"abcdefg", 3, {"abc", "def", "g"}},
        {std::string(40, 'x'), 2, std::vector<std::string>(10, "xx")},
    };
    // A line width of 0 splits only at the \N mark. Five kana (10 bytes) at 9 bytes a line break
    // after 8 bytes, a whole character. The backslash inside ソ is not taken as a mark. Forty bytes
    // at 2 a line come out as only ten lines.
    for (const Case& c : cases)
        EXPECT_EQ(SplitSlotTitle(c.title, c.lineBytes), c.lines) << SjisToUtf8(c.title);
}

} // namespace
