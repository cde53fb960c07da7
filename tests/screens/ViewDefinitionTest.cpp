// The gallery's definition file: its keys, its limits, the CG list and the seen flags.
#include "screens/ViewDefinition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Global.h"
#include "core/ScreenServices.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "screens/SaveFixture.h"
#include "screens/View.h"

namespace {

// Test texts are written in UTF-8 and converted to Shift JIS first, because the definition reader
// and the CG name list both work on Shift JIS lines.
TextLineList Lines(const std::string& utf8) {
    TextLineList lines;
    lines.SetText(Utf8ToSjis(utf8));
    return lines;
}

// Before and after each test the script variables, the CG name list and the viewer record are
// emptied, so no test sees flags or a record left by another.
class ViewDefinitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetScriptVariables();
        gCgNameList.Clear();
        ForgetViewerRecord();
        // Each reported message is turned back into UTF-8 and kept, so tests can look for readable
        // fragments; the sink captures this fixture, so TearDown removes it again.
        SetScriptMessageSink([this](int, const std::string& text) { messages_.push_back(SjisToUtf8(text)); });
    }
    void TearDown() override {
        SetScriptMessageSink(nullptr);
        gCgNameList.Clear();
        ResetScriptVariables();
    }
    // A message counts as reported when it contains the fragment anywhere; any one matching
    // message is enough.
    bool Reported(const std::string& part) const {
        for (const std::string& m : messages_)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> messages_;
};

// The smallest common block, tab M1 at 10,20,30,40; every read needs it, since without it
// ReadViewerDefinition fails, and its third field is why tabs[1].x2 reads 30.
const char* const kCommon = ":VIEW_0\n{\nM1:10,20,30,40\n}\n";

// got reads one field of the record after the read; reported says whether any message at all is
// expected for the case's lines.
struct HeaderCase {
    const char* what;
    const char* lines;
    bool reported;
    int (*got)();
    int want;
};

TEST_F(ViewDefinitionTest, HeaderKeysTheirLimitsAndBadNumbers) {
    const HeaderCase cases[] = {
        {"slot 50 is the last", "50:5,6", false, [] { return ViewerRecord().slotCount; }, 50},
        {"slot 51 is ignored", "51:5,6\n2:1,1", true, [] { return ViewerRecord().slotCount; }, 2},
        {"a number that is not one reads 0", "THM_SIZE:1X,20", true, [] { return ViewerRecord().slotWidth; },
         0},
        {"the good field next to it stays", "THM_SIZE:1X,20", true, [] { return ViewerRecord().slotHeight; },
         20},
        {"a missing field reads 0", "MUSIC:", true, [] { return ViewerRecord().music; }, 0},
        {"SET above 40 is 40", "SET:99", true, [] { return ViewerRecord().setCount; }, 40},
        {"P0 is the first page", "P0:1,2,3,4", false, [] { return ViewerRecord().pageTabs[0].x2; }, 3},
        {"P40 is the last page", "P40:1,2,3,4", false, [] { return ViewerRecord().pageTabs[39].x1; }, 1},
        {"P41 is ignored", "P41:1,2,3,4", true, [] { return ViewerRecord().pageTabs[39].x1; }, -1},
        {"PAUSE is a button, not a page", "PAUSE:7,8,9,10", false,
         [] { return ViewerRecord().buttons[kPauseButton].x1; }, 7},
        {"PLATE2 is a cover", "PLATE2:MARK", false,
         [] { return int(ViewerRecord().partlySeenCover == "MARK"); }, 1},
        {"BTN_SP2 is button 7", "BTN_SP2:1,1,2,2", false, [] { return ViewerRecord().buttons[7].x2; }, 2},
        {"hexadecimal numbers read", "MUSIC:$10", false, [] { return ViewerRecord().music; }, 16},
        {"SABUN_TYPE clears the size", "SABUN_FONTSIZE:9\nSABUN_TYPE:2", false,
         [] { return ViewerRecord().subNumberSize; }, 0},
        {"CHR_DARK reads its fields leniently", "CHR_DARK:1,2,X", false,
         [] { return ViewerRecord().chars.dark[1]; }, 2},
    };
    for (const HeaderCase& c : cases) {
        ForgetViewerRecord();
        messages_.clear();
        // The case's lines go inside a type 0 screen 1 after the common block: "50:5,6" becomes
        // ":VIEW_0…}\n:VIEW_1\n{\nTYPE:0\n50:5,6\n}\n".
        const std::string text = std::string(kCommon) + ":VIEW_1\n{\nTYPE:0\n" + c.lines + "\n}\n";
        ASSERT_TRUE(ReadViewerDefinition(Lines(text), 1)) << c.what;
        EXPECT_EQ(c.got(), c.want) << c.what;
        // Only whether some message came is compared, not its wording.
        EXPECT_EQ(!messages_.empty(), c.reported) << c.what;
    }
    // The last case's record still carries the common block's tab, so every read took it in.
    EXPECT_EQ(ViewerRecord().tabs[1].x2, 30);
}

// A screen's cover is kept for the next screen that names none, within a run; the next run's
// first screen starts from nothing.
TEST_F(ViewDefinitionTest, TheRunResetStartsTheNextRunFromAFreshRecord) {
    const std::string covered = std::string(kCommon) + ":VIEW_1\n{\nTYPE:0\nPLATE2:MARK\n}\n";
    const std::string bare = std::string(kCommon) + ":VIEW_1\n{\nTYPE:0\n}\n";
    ASSERT_TRUE(ReadViewerDefinition(Lines(covered), 1));
    ASSERT_TRUE(ReadViewerDefinition(Lines(bare), 1));
    // The second read names no PLATE2, yet the first read's cover stays.
    EXPECT_EQ(ViewerRecord().partlySeenCover, "MARK");
    ResetViewerState();
    ASSERT_TRUE(ReadViewerDefinition(Lines(bare), 1));
    EXPECT_EQ(ViewerRecord().partlySeenCover, "");
    // After the reset the cover is gone but the common block is still read into the fresh record.
    EXPECT_EQ(ViewerRecord().tabs[1].x2, 30);
}

TEST_F(ViewDefinitionTest, CommonBlockJukeboxAndBadIndexes) {
    // Flag 7 unlocks the track whose TR_LIMITED names it: "2,7" is the second track,
    // trackLocked[1], while "3,8" leaves trackLocked[2] locked.
    SetEFlag(7);
    const std::string text = ":VIEW_0\n{\nTRACKS:5,6,T1,T2,T3\nTR_LIMITED:2,7\nTR_LIMITED:3,8\n"
                             "TR_LIMITED:21,7\nMX:1,1,2,2\nM9:1,2,3,4\nTR_NEXT:1,1,9,9\n}\n"
                             ":VIEW_3\n{\nTYPE:3\n}\n";
    // TRACKS gives the position 5,6 and then three pictures; TR_LIMITED with track 21 and the tab
    // named MX are reported, and M9 still sets tabs[9].
    ASSERT_TRUE(ReadViewerDefinition(Lines(text), 3));
    const auto& d = ViewerRecord();
    EXPECT_EQ(d.trackCount, 3);
    EXPECT_EQ(d.trackPictures[2], "T3");
    EXPECT_EQ(d.trackAt.y, 6);
    EXPECT_FALSE(d.trackLocked[1]) << "its flag is set";
    EXPECT_TRUE(d.trackLocked[2]);
    EXPECT_EQ(d.tabs[9].x2, 3);
    EXPECT_EQ(d.buttons[kTrackNextButton].x2, 9);
    EXPECT_TRUE(Reported("TR_LIMITED:21,7"));
    EXPECT_TRUE(Reported("MX"));
    // The text has screens 0 and 3 only, so asking for screen 2 fails.
    EXPECT_FALSE(ReadViewerDefinition(Lines(text), 2)) << "no such screen";
    EXPECT_FALSE(ReadViewerDefinition(Lines(":VIEW_1\n{\nTYPE:0\n}\n"), 1)) << "no common block";
}

TEST_F(ViewDefinitionTest, GalleryEntriesCountTheirSeenCgsAndNumberTheirSlots) {
    // Without a GRA: header the first field A is a CG and not a thumbnail; the mark after B is
    // stripped from its name.
    BuildCgNameList(Lines(":VIEW_1\n{\nTYPE:0\n}\n{\n0:A,B↑,C\n}\n"));
    ASSERT_EQ(gCgNameList.Lines(), (std::vector<std::string>{"A", "B", "C"}))
        << "no header GRA: A is a CG too";
    // Seen flag 1 is B, the second name in the list.
    SetSeenFlag(1);
    const std::string text = std::string(kCommon) + ":VIEW_1\n{\nTYPE:0\nGRA:PAGE,PAGE_ON\nSET:2\n}\n"
                                                    "{\n0:THUMB,A,B↑\n0:THUMB,B\n5:THUMB2,C\n0:X,MISSING\n}\n"
                                                    "{\n0:T,B\n}\n";
    // Worked totals: the first set's entries hold A,B, then B, then C, then MISSING, and the
    // second set holds B, so cgTotal is 2+1+1+1+1 = 6 and cgSeen counts the three B's.
    ASSERT_TRUE(ReadViewerDefinition(Lines(text), 1));
    const auto& d = ViewerRecord();
    const ViewerEntry& first = d.sets[0].entries[0];
    EXPECT_EQ(first.thumbnail, "THUMB");
    EXPECT_EQ(first.cgCount, 2);
    EXPECT_EQ(first.seenCount, 1) << "the mark does not hide B";
    EXPECT_EQ(first.state, kEntryPartlySeen);
    EXPECT_EQ(d.sets[0].entries[1].state, kEntryComplete);
    EXPECT_EQ(d.sets[0].entries[4].state, kEntryLocked);
    EXPECT_EQ(d.sets[0].entries[2].state, kEntryLocked) << "the count goes on from 2, not from 5";
    EXPECT_EQ(d.sets[0].entries[2].seenCount, 0) << "a name not in the list is not seen";
    EXPECT_EQ(d.sets[1].entries[0].state, kEntryComplete) << "'{' starts the count anew";
    EXPECT_EQ(d.sets[1].entries[0].value, "T,B");
    EXPECT_EQ(d.cgTotal, 6);
    EXPECT_EQ(d.cgSeen, 3);
}

TEST_F(ViewDefinitionTest, RecollectionAndCharacterEntries) {
    SetEFlag(20);
    SetEFlag(30);
    const std::string text =
        std::string(kCommon) +
        ":VIEW_2\n{\nTYPE:1\nSET:1\n}\n{\n0:20,S02.LAMP,灯室,TH\n0:21,S01,霧,TH\n}\n"
        ":VIEW_4\n{\nTYPE:4\nAXIS_BTN:1,2,3,4,5,6\nCHARA:ハル,CHR_HARU,ミオ,CHR_MIO\nSET:2\n}\n"
        "{\nBODY:制服,_B\nFACE:笑,_S,怒,_F\nCONDITION:30\n}\n"
        "{\nCONDITION:31\nBODY:私服,_B\n}\n";
    // On a type 1 screen the first field is an E flag: flag 20 is set and 21 is not, so one entry
    // is complete, one locked, and cgSeen is 1.
    ASSERT_TRUE(ReadViewerDefinition(Lines(text), 2));
    EXPECT_EQ(ViewerRecord().sets[0].entries[0].value, "S02.LAMP");
    EXPECT_EQ(ViewerRecord().sets[0].entries[0].state, kEntryComplete);
    EXPECT_EQ(ViewerRecord().sets[0].entries[1].state, kEntryLocked);
    EXPECT_EQ(ViewerRecord().cgSeen, 1);

    // Screen 4 has two CHARA pairs, yet the record holds three characters, the third named なし.
    ASSERT_TRUE(ReadViewerDefinition(Lines(text), 4));
    const CharacterViewerLayout& c = ViewerRecord().chars;
    ASSERT_EQ(c.characterCount, 3) << "axis mode adds none";
    EXPECT_EQ(SjisToUtf8(c.characters[2].name), "なし");
    EXPECT_EQ(c.characters[0].faceCount, 2);
    EXPECT_EQ(c.characters[0].faces[1].picture, "_F");
    // Flag 31 is not set, so the second character's name is hidden, but its CONDITION came before
    // its BODY line, which is still counted.
    EXPECT_EQ(SjisToUtf8(c.characters[1].name), "？？？");
    EXPECT_EQ(c.characters[1].bodyCount, 1) << "a CONDITION before the lines leaves their counts";
}

TEST_F(ViewDefinitionTest, CharacterConditionAfterTheLinesLocksTheCharacter) {
    const std::string text = std::string(kCommon) + ":VIEW_4\n{\nTYPE:4\nCHARA:ハル,CHR_HARU\nSET:1\n}\n"
                                                    "{\nBODY:制服,_B\nCONDITION:30\n}\n";
    // Flag 30 is never set here, and the CONDITION follows the BODY line, so the character loses
    // both its name and that line.
    ASSERT_TRUE(ReadViewerDefinition(Lines(text), 4));
    const ViewerCharacter& c = ViewerRecord().chars.characters[0];
    EXPECT_EQ(SjisToUtf8(c.name), "？？？");
    EXPECT_EQ(c.bodyCount, 0);
}

TEST_F(ViewDefinitionTest, EveryScreenSaysForItselfWhetherItsEntriesStartWithAThumbnail) {
    // Screen 1 has GRA:, so THUMB is skipped as a thumbnail; screen 2 has none, so C is a CG; the
    // type 1 screen adds no names, and the ◎ and □ marks are stripped.
    BuildCgNameList(Lines(":VIEW_1\n{\nTYPE:0\nGRA:P\nSET:1\n}\n{\n0:THUMB,A,◎B\n}\n"
                          ":VIEW_2\n{\nTYPE:0\nSET:1\n}\n{\n0:C,□D\n}\n"
                          ":VIEW_3\n{\nTYPE:1\nSET:1\n}\n{\n0:5,S01,X,T\n}\n"));
    EXPECT_EQ(gCgNameList.Lines(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(ViewDefinitionTest, MarksAreRemovedOnceEachAtCharacterBoundaries) {
    // One leading mark and the trailing one are removed, so a doubled mark keeps one copy.
    EXPECT_EQ(SjisToUtf8(RemoveCgMarks(Utf8ToSjis("↑↑CG→"))), "↑CG");
    // 0x81 0xAA inside a double-byte character is not a mark.
    const std::string name = std::string("\x88\x81") + "\xAA" + "X";
    EXPECT_EQ(RemoveCgMarks(name), name);
}

class CgSeenFlags : public SaveTest {
  protected:
    // BG_A is list index 0 and BG_B index 1, the seen flag numbers the tests check.
    void SetUp() override {
        SaveTest::SetUp();
        gCgNameList.Clear();
        for (const char* name : {"BG_A", "BG_B"})
            gCgNameList.Add(name);
    }
    void TearDown() override {
        gCgNameList.Clear();
        SaveTest::TearDown();
    }
};

TEST_F(CgSeenFlags, AShownCgIsSeenAndStaysSeenAfterARestartWithoutAnOrderlyEnd) {
    // A name missing from the list sets no flag and writes no save file.
    MarkCgSeen("not_a_cg");
    EXPECT_EQ(TestEFlag(kAnyCgSeenFlag), 0);
    EXPECT_FALSE(Exists("save00.sav")) << "nothing to keep";

    // The lower-case name still matches BG_B, setting seen flag 1 and the any-CG E flag.
    MarkCgSeen("bg_b");
    EXPECT_EQ(TestSeenFlag(1), 1);
    EXPECT_EQ(TestEFlag(kAnyCgSeenFlag), 1);
    // The program ends without its shut-down: memory is gone, the file is all there is.
    std::memset(gSeenFlags, 0, sizeof gSeenFlags);
    std::memset(gFlagE, 0, sizeof gFlagE);
    // Only the file can restore the flags, so marking a CG seen has already written them.
    LoadSystemSave();
    EXPECT_EQ(TestSeenFlag(1), 1);
    EXPECT_EQ(TestSeenFlag(0), 0);
    EXPECT_EQ(TestEFlag(kAnyCgSeenFlag), 1);
}

TEST_F(CgSeenFlags, UnlockingEverythingMarksEveryCgAndEveryScene) {
    // Unlocking reads both screens: every CG of screen 1 is marked seen, and the recollection's E
    // flag 42 is set.
    UnlockViewerExtras(Lines(":VIEW_1\n{\nTYPE:0\nSET:1\n}\n{\n0:BG_A,BG_B\n}\n"
                             ":VIEW_2\n{\nTYPE:1\nSET:1\n}\n{\n0:42,S01,X,T\n}\n"));
    EXPECT_EQ(TestSeenFlag(0), 1);
    EXPECT_EQ(TestSeenFlag(1), 1);
    EXPECT_EQ(TestEFlag(42), 1);
    EXPECT_EQ(TestEFlag(kAnyCgSeenFlag), 1);
}

} // namespace
