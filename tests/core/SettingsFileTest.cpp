// The settings file is the player's: one that cannot be read is said once and never written
// over, one behind a link is written through the link, and none is ever waited on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Global.h"
#include "core/Init.h"
#include "core/ScratchFolder.h"
#include "kit/KitSettings.h"
#include "support/OddFiles.h"
#include "support/SettingsFileWrites.h"

namespace {

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gRegistryVendor = "Maker";
        gRegistrySection = "Title";
        std::filesystem::create_directories(Folder());
    }
    std::string Folder() const { return folder_.Path("config/tolv"); }
    std::string File() const { return Folder() + "/Maker.ini"; }

    ScratchFolder folder_;
};

// What a run does with its settings: reads them, changes the font and saves a game.
void UseTheSettings() {
    ReadGameSettingInRange("FONT_ADJ", 0, -16, 16);
    ReadGameSettingText("NAME1", "Aki");
    WriteGameSetting("FONT_ADJ", 3);
    WriteGameSettingText("NAME1", "Bob");
    WriteGameSetting("LATEST_SAVE", 4);
}

} // namespace

TEST_F(SettingsFileTest, OddFilesAreSaidOnceUsedAsDefaultsAndLeftAsTheyAre) {
    Deadline deadline;
    std::vector<OddFile> cases(std::begin(kOddFiles), std::end(kOddFiles));
    cases.push_back({"2 MB long", [](const std::string& path) { MakeSparse(path, off_t{2} << 20); }});
    cases.push_back({"4 GiB long", [](const std::string& path) { MakeSparse(path, off_t{4} << 30); }});
    for (const OddFile& odd : cases) {
        ForgetSettingsFiles();
        odd.make(File());
        const std::string before = Fingerprint(File());
        std::string said;
        if (IsUnreadableCase(odd)) {
            // As the player, whom the permissions stop (root reads any file).
            std::filesystem::permissions(folder_.Path(""), std::filesystem::perms::all);
            std::filesystem::permissions(folder_.Path("config"), std::filesystem::perms::all);
            std::filesystem::permissions(Folder(), std::filesystem::perms::all);
            const std::string out = folder_.Path("said.txt");
            ASSERT_EQ(PlayAsPlayer(out,
                                   [] {
                                       UseTheSettings();
                                       if (ReadGameSettingText("NAME1", "") != "Bob") _exit(3);
                                   }),
                      0);
            said = ReadText(out);
        } else {
            testing::internal::CaptureStderr();
            UseTheSettings();
            EXPECT_EQ(ReadGameSetting("FONT_ADJ", 0), 3) << odd.what << ": the run goes on with its changes";
            said = testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(CountOf(said, "tolv:"), 1u) << odd.what << ": " << said;
        EXPECT_EQ(CountOf(said, "tolv: the settings file \"" + File() + "\" cannot be read"), 1u)
            << odd.what << ": " << said;
        EXPECT_EQ(Fingerprint(File()), before) << odd.what;
        EXPECT_EQ(std::filesystem::directory_iterator(Folder())->path().filename(), "Maker.ini")
            << odd.what << ": no other file is left beside it";
        std::filesystem::remove_all(File());
    }
}

TEST_F(SettingsFileTest, ALinkedFileIsReadAndWrittenThroughItsLink) {
    std::filesystem::create_directories(folder_.Path("dotfiles"));
    const std::string target = folder_.Path("dotfiles/Maker.ini");
    std::ofstream(target) << "[Title]\nNAME1=Bob\n";
    std::filesystem::create_symlink(target, File());
    ForgetSettingsFiles();
    EXPECT_EQ(ReadGameSettingText("NAME1", ""), "Bob");
    ASSERT_TRUE(WriteGameSetting("FONT_ADJ", 2));
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(ReadText(target), "[Title]\nNAME1=Bob\nFONT_ADJ=2\n");
}

// Some editors begin a UTF-8 file with a byte-order mark: the player's values are read and
// kept, the mark is no line of its own, and the file written back keeps it.
TEST_F(SettingsFileTest, AByteOrderMarkIsReadPast) {
    struct Case {
        const char* what;
        const char* text;
        const char* end;
    };
    const Case cases[] = {
        {"before the section", "\xEF\xBB\xBF[Title]\nNAME1=Bob\nFONT_ADJ=3\n", "\n"},
        {"before a comment", "\xEF\xBB\xBF; the player's own note\r\n[Title]\r\nNAME1=Bob\r\nFONT_ADJ=3\r\n",
         "\r\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.text;
        ForgetSettingsFiles();
        testing::internal::CaptureStderr();
        ReportUnknownSettings();
        EXPECT_EQ(ReadGameSettingText("NAME1", "Aki"), "Bob") << c.what;
        EXPECT_EQ(ReadGameSettingInRange("FONT_ADJ", 0, -16, 16), 3) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(ReadText(File()), c.text) << c.what << ": reading writes nothing";

        ASSERT_TRUE(WriteGameSetting("FONT_BOLD", 1)) << c.what;
        EXPECT_EQ(ReadText(File()), std::string(c.text) + "FONT_BOLD=1" + c.end) << c.what;
    }
}

// The player edits the file: a write changes the one line of its setting, adds a new name to
// its section, and leaves every other byte as it was.
TEST_F(SettingsFileTest, AWriteChangesOnlyTheLineOfItsSetting) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"a value changed in place, comments, blanks, order and CR LF kept",
         "; mine\r\n\r\n[Title]\r\nNAME1=Bob\r\n# keep this\r\nFONT_ADJ=1\r\nLATEST_SAVE=2\r\n",
         "; mine\r\n\r\n[Title]\r\nNAME1=Bob\r\n# keep this\r\nFONT_ADJ=3\r\nLATEST_SAVE=4\r\n"},
        {"each line keeps its own end", "[Title]\nFONT_ADJ=1\r\nNAME1=Ann\rLATEST_SAVE=0",
         "[Title]\nFONT_ADJ=3\r\nNAME1=Bob\rLATEST_SAVE=4"},
        {"a new name after the section's last setting, before the next section's comment",
         "[Title]\r\nFONT_ADJ=1\r\n\r\n; the other title\r\n[Other]\r\nNAME1=Zed\r\n",
         "[Title]\r\nFONT_ADJ=3\r\nNAME1=Bob\r\nLATEST_SAVE=4\r\n\r\n; the other "
         "title\r\n[Other]\r\nNAME1=Zed\r\n"},
        {"a missing section at the end, in the file's line ends", "[Other]\nZED=1",
         "[Other]\nZED=1\n[Title]\nFONT_ADJ=3\nNAME1=Bob\nLATEST_SAVE=4\n"},
        {"a name given twice: the line read is the one changed", "[Title]\nNAME1=Ann\nNAME1=Cy\n",
         "[Title]\nNAME1=Ann\nNAME1=Bob\nFONT_ADJ=3\nLATEST_SAVE=4\n"},
        {"a section given twice: the later one grows", "[Title]\nNAME1=Ann\n[Other]\n[Title]\nCFG_SCR=0\n",
         "[Title]\nNAME1=Bob\n[Other]\n[Title]\nCFG_SCR=0\nFONT_ADJ=3\nLATEST_SAVE=4\n"},
        {"no file", nullptr, "[Title]\r\nFONT_ADJ=3\r\nNAME1=Bob\r\nLATEST_SAVE=4\r\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(File());
        if (c.before) std::ofstream(File(), std::ios::binary) << c.before;
        ForgetSettingsFiles();
        UseTheSettings();
        EXPECT_EQ(ReadText(File()), c.after) << c.what;
        ForgetSettingsFiles();
        EXPECT_EQ(ReadGameSettingText("NAME1", ""), "Bob") << c.what << ": the next start reads the values";
        EXPECT_EQ(ReadGameSetting("FONT_ADJ", 0), 3) << c.what;
    }
}

// Settings that one step changes together are one write of their file, made when the outermost
// batch ends; reads give the new values at once, and a batch that changes nothing writes nothing.
TEST_F(SettingsFileTest, ABatchOfWritesIsOneWriteOfTheFile) {
    std::ofstream(File(), std::ios::binary) << "[Title]\nFONT_ADJ=3\nNAME1=Bob\n";
    ForgetSettingsFiles();
    SettingsFileWrites writes(File());
    {
        SettingsWriteBatch batch;
        WriteGameSetting("FONT_ADJ", 3);
        WriteGameSettingText("NAME1", "Bob");
    }
    EXPECT_EQ(writes.Count(), 0) << "the values the file holds";
    {
        SettingsWriteBatch batch;
        EXPECT_TRUE(WriteGameSetting("FONT_ADJ", 5));
        {
            SettingsWriteBatch inner;
            EXPECT_TRUE(WriteGameSettingText("NAME1", "Cy"));
            WriteGameSetting("LATEST_SAVE", 2);
        }
        EXPECT_EQ(writes.Count(), 0) << "an inner batch leaves the write to the outer one";
        EXPECT_EQ(ReadGameSetting("FONT_ADJ", 0), 5);
    }
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(ReadText(File()), "[Title]\nFONT_ADJ=5\nNAME1=Cy\nLATEST_SAVE=2\n");
    WriteGameSetting("FONT_ADJ", 6);
    WriteGameSetting("FONT_ADJ", 7);
    EXPECT_EQ(writes.Count(), 3) << "outside a batch each write is one";
}

// A disk that is full, or a folder that cannot be written: the first failed write is said, and
// the run goes on with what the player chose.
TEST_F(SettingsFileTest, AFailedWriteIsSaidOnce) {
    Deadline deadline;
    std::filesystem::permissions(folder_.Path(""), std::filesystem::perms::all);
    std::filesystem::permissions(folder_.Path("config"), std::filesystem::perms::all);
    std::filesystem::permissions(Folder(), std::filesystem::perms(0555));
    ForgetSettingsFiles();
    const std::string out = folder_.Path("said.txt");
    // As the player: root writes into any folder.
    ASSERT_EQ(PlayAsPlayer(out,
                           [] {
                               if (WriteGameSetting("FONT_ADJ", 2) || WriteGameSetting("FONT_BOLD", 1))
                                   _exit(3);
                               if (ReadGameSetting("FONT_ADJ", 0) != 2) _exit(4);
                           }),
              0);
    const std::string said = ReadText(out);
    EXPECT_EQ(CountOf(said, "tolv:"), 1u) << said;
    EXPECT_EQ(CountOf(said, "tolv: the settings could not be written to \"" + File() + "\""), 1u) << said;
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(SettingsFileTest, OddLinksAreWrittenThroughOrRefusedInOneLine) {
    Deadline deadline;
    for (const OddLink& odd : kOddLinks) {
        ForgetSettingsFiles();
        OddLinkCase link(odd, File());
        if (link.Skipped()) continue;
        testing::internal::CaptureStderr();
        UseTheSettings();
        link.Check(testing::internal::GetCapturedStderr());
        ForgetSettingsFiles();
        EXPECT_EQ(ReadGameSetting("FONT_ADJ", 0), odd.made ? 3 : 0) << odd.what;
    }
}
