// Save files that are not what the game wrote: each is refused with one line, left exactly as
// it is, and never waited on.
#include <cerrno>
#include <cstring>

#include "SaveFixture.h"
#include "core/ScreenServices.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphBackground.h"
#include "screens/SaveScreenState.h"
#include "support/OddFiles.h"

namespace {

// Permissions do not stop root, and the tests may run as root.
bool Skipped(const OddFile& odd) {
    return IsUnreadableCase(odd) && geteuid() == 0;
}

// A save folder that cannot be written, as the player may find it; `folder` has the saves of
// a run in it when the case wants them.
struct UnwritableFolder {
    const char* what;
    bool keepsSaves;
    void (*make)(const std::string& folder);
};

const UnwritableFolder kUnwritableFolders[] = {
    {"a file in its place", false,
     [](const std::string& folder) {
         std::filesystem::remove_all(folder);
         std::ofstream(folder) << "not a folder";
     }},
    {"read-only", true, [](const std::string& folder) { ASSERT_EQ(chmod(folder.c_str(), 0555), 0); }},
};

// The folder and everything in it, as Fingerprint sees each.
std::string FolderFingerprint(const std::string& folder) {
    std::string listing = Fingerprint(folder);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        listing += "\n" + entry.path().filename().string() + " " + Fingerprint(entry.path().string());
    return listing;
}

} // namespace

TEST_F(SaveTest, OddSlotFilesAreRefusedLeftAsTheyAreAndNeverWaitedOn) {
    Deadline deadline;
    gPreviewSoft = CreateSoftImageARGB8(kThumbWidth, kThumbHeight);
    std::vector<OddFile> cases(std::begin(kOddFiles), std::end(kOddFiles));
    cases.push_back({"4 GiB long", [](const std::string& path) { MakeSparse(path, off_t{4} << 30); }});
    for (const OddFile& odd : cases) {
        if (Skipped(odd)) continue;
        // Each kind of file is met in a run of its own: a run says each line once.
        OpenSaveFolder(gSaveDir);
        // Slot 11 is the newest quick save.
        for (int slot : {7, 11}) {
            const std::string path = SlotSavePath(slot);
            odd.make(path);
            const std::string before = Fingerprint(path);
            std::error_code error;
            const bool regular = std::filesystem::is_regular_file(path, error);
            gBgName = "STILL_HERE";
            testing::internal::CaptureStderr();
            if (slot == 11) {
                QuickLoad();
            } else {
                EXPECT_EQ(LoadGame(slot), 1) << odd.what;
            }
            if (!regular) {
                EXPECT_EQ(LoadSlotThumbnail(slot), 0) << odd.what;
            }
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(CountOf(said, "tolv: the save was not loaded"), 1u) << odd.what << ": " << said;
            EXPECT_NE(said.find(path), std::string::npos) << odd.what;
            EXPECT_EQ(gBgName, "STILL_HERE") << odd.what;
            EXPECT_EQ(gQuitRequested, 0) << odd.what;
            EXPECT_EQ(Fingerprint(path), before) << odd.what;
            std::filesystem::remove_all(path);
        }
    }
    DeleteGraphHandle(gPreviewGraph);
    DeleteSoftImageHandle(gPreviewSoft);
    gPreviewGraph = gPreviewSoft = -1;
}

// A system save that cannot be read may hold years of read flags and settings: the game plays
// from defaults and writes slot saves, but never writes a system save over it.
TEST_F(SaveTest, SystemSaveThatCannotBeReadSurvivesTheRun) {
    Deadline deadline;
    for (const OddFile& odd : kOddFiles) {
        if (Skipped(odd)) continue;
        OpenSaveFolder(gSaveDir);
        const std::string path = SystemSavePath();
        odd.make(path);
        const std::string before = Fingerprint(path);
        gGameConfig[kCfgDefaultTextSpeed] = 4;
        gReadFlags[3] = 0x10;
        testing::internal::CaptureStderr();
        LoadGame(0);
        gVarS[PlayState] = kPlaying;
        EXPECT_EQ(SaveGame(0), 0) << odd.what;
        EXPECT_EQ(SaveGame(3), 0) << odd.what;
        SaveSystemData();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountOf(said, "tolv: the system save cannot be read"), 1u) << odd.what << ": " << said;
        EXPECT_EQ(CountOf(said, "tolv:"), 1u) << odd.what << ": " << said;
        EXPECT_EQ(gVarG[TextSpeed], 4) << odd.what;
        EXPECT_EQ(gReadFlags[3], 0) << odd.what;
        EXPECT_EQ(Fingerprint(path), before) << odd.what;
        EXPECT_TRUE(Exists("save03.sav")) << odd.what;
        std::filesystem::remove_all(path);
        std::filesystem::remove(SlotSavePath(3));
    }
    // A later run that finds no system save writes one again.
    LoadGame(0);
    EXPECT_EQ(SaveGame(0), 0);
    EXPECT_EQ(ReadSave("save00.sav").size(), size_t(kSystemSaveSize));
}

// Every save of a run fails in a folder that cannot be written: the start says so in one
// line, and nothing in the folder changes.
TEST_F(SaveTest, AnUnwritableSaveFolderIsOneLineAndStaysAsItIs) {
    Deadline deadline;
    std::filesystem::permissions(folder_.Path(""), std::filesystem::perms::all);
    for (const UnwritableFolder& unwritable : kUnwritableFolders) {
        const std::string folder = folder_.Path(std::string("player ") + unwritable.what);
        std::filesystem::create_directories(folder);
        if (unwritable.keepsSaves) {
            // A system save of nothing but zeros is taken for a damaged one.
            gVarG[TextSpeed] = 50;
            OpenSaveFolder(folder);
            ASSERT_EQ(SaveGame(0), 0);
            ASSERT_EQ(QuickSave(), 0);
            ASSERT_EQ(QuickSave(), 0);
        }
        unwritable.make(folder);
        const std::string before = FolderFingerprint(folder);
        const std::string said = folder_.Path("said.txt");
        gSaveDir = folder;
        EXPECT_EQ(PlayAsPlayer(said,
                               [] {
                                   OpenSaveFolder(gSaveDir);
                                   LoadGame(0);
                                   gVarS[PlayState] = kPlaying;
                                   SaveGame(0);
                                   SaveGame(3);
                                   QuickSave();
                                   QuickSave();
                                   QuickLoad();
                                   CheckAnySaveExists();
                                   SaveSystemData();
                               }),
                  0)
            << unwritable.what;
        std::ifstream in(said);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "tolv: the folder \"" + folder +
                            "\" cannot be written: the game plays, but saves are not kept\n")
            << unwritable.what;
        EXPECT_EQ(FolderFingerprint(folder), before) << unwritable.what;
        chmod(folder.c_str(), 0755);
    }
}

TEST_F(SaveTest, DamagedSystemSavesAreKeptAsideWithoutReplacingAnEarlierOne) {
    Deadline deadline;
    ASSERT_EQ(SaveGame(0), 0);
    std::vector<uint8_t> flipped = ReadSave("save00.sav");
    flipped[100] ^= 0x40;
    WriteSave("save00.sav", flipped);
    testing::internal::CaptureStderr();
    LoadGame(0);
    MakeSparse(SystemSavePath(), off_t{4} << 30);
    LoadGame(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(said, "tolv: the system save is damaged and was kept as save00.bad:"), 1u) << said;
    EXPECT_EQ(CountOf(said, "tolv: the system save is damaged and was kept as save00-2.bad:"), 1u) << said;
    EXPECT_EQ(ReadSave("save00.bad"), flipped);
    EXPECT_EQ(std::filesystem::file_size(folder_.Path("save/save00-2.bad")), uintmax_t{4} << 30);
    std::filesystem::remove(folder_.Path("save/save00-2.bad"));
    EXPECT_FALSE(Exists("save00.sav"));
    ASSERT_EQ(SaveGame(0), 0);
    EXPECT_EQ(ReadSave("save00.sav").size(), size_t(kSystemSaveSize));
}

// A damaged system save behind a player's link is copied aside: the link stays, and the next
// system save is written through it, the damaged bytes merged into nothing.
TEST_F(SaveTest, ADamagedLinkedSystemSaveIsCopiedAsideAndTheLinkKept) {
    gReadFlags[5] = 0x20;
    ASSERT_EQ(SaveGame(0), 0);
    std::vector<uint8_t> flipped = ReadSave("save00.sav");
    flipped[100] ^= 0x40;
    folder_.Write("elsewhere/save00.sav", flipped);
    std::filesystem::remove(SystemSavePath());
    std::filesystem::create_symlink(folder_.Path("elsewhere/save00.sav"), SystemSavePath());
    testing::internal::CaptureStderr();
    LoadGame(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tolv: the system save is damaged and was kept as save00.bad: " + SystemSavePath() + "\n");
    EXPECT_EQ(ReadSave("save00.bad"), flipped);
    EXPECT_FALSE(std::filesystem::is_symlink(folder_.Path("save/save00.bad")));
    EXPECT_EQ(gReadFlags[5], 0);
    gReadFlags[7] = 0x01;
    ASSERT_EQ(SaveGame(0), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(SystemSavePath()));
    gReadFlags[7] = 0;
    testing::internal::CaptureStderr();
    LoadGame(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(gReadFlags[7], 0x01);
    EXPECT_EQ(gReadFlags[5], 0) << "the damaged file's flags are not merged";
}

// A slot file of the right size that holds only zeros names no script: loading it would leave a
// bare backdrop. It is refused before the running game is touched, and listed as damaged.
TEST_F(SaveTest, AZeroFilledSlotIsRefusedAndTheGameGoesOn) {
    WriteSave("save04.sav", std::vector<uint8_t>(size_t(kSlotFileSize), 0));
    gBgName = "STILL_HERE";
    gVarV[0] = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGame(4), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "tolv: the save's header is empty (zeroed) and it was not loaded: " + SlotSavePath(4) + "\n");
    EXPECT_EQ(gBgName, "STILL_HERE");
    EXPECT_EQ(gVarV[0], 7);
    EXPECT_EQ(gQuitRequested, 0);
    ShowSavePage(0);
    EXPECT_TRUE(gSaveScreen.damaged[3]);
    EXPECT_FALSE(gSaveScreen.damaged[2]);
}

// The checksum of a file of zeros is 0, as the file says: such a file is damaged all the same.
TEST_F(SaveTest, AZeroFilledSystemSaveIsKeptAsideAndTheDefaultsUsed) {
    WriteSave("save00.sav", std::vector<uint8_t>(size_t(kSystemSaveSize), 0));
    gGameConfig[kCfgDefaultTextSpeed] = 4;
    testing::internal::CaptureStderr();
    LoadGame(0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "tolv: the system save is damaged and was kept as save00.bad: " + SystemSavePath() + "\n");
    EXPECT_EQ(gVarG[TextSpeed], 4);
    EXPECT_EQ(ReadSave("save00.bad"), std::vector<uint8_t>(size_t(kSystemSaveSize), 0));
}

// Saves kept elsewhere through links stay linked: the new file takes the target's place.
TEST_F(SaveTest, LinkedSavesAreWrittenThroughTheirLinks) {
    const std::string elsewhere = folder_.Path("elsewhere");
    std::filesystem::create_directories(elsewhere);
    ASSERT_EQ(SaveGame(3), 0);
    std::filesystem::rename(SystemSavePath(), elsewhere + "/save00.sav");
    std::filesystem::rename(SlotSavePath(3), elsewhere + "/save03.sav");
    std::filesystem::create_symlink(elsewhere + "/save00.sav", SystemSavePath());
    std::filesystem::create_symlink(elsewhere + "/save03.sav", SlotSavePath(3));
    gVarV[0] = 42;
    gReadFlags[5] = 0x20;
    ASSERT_EQ(SaveGame(3), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(SystemSavePath()));
    EXPECT_TRUE(std::filesystem::is_symlink(SlotSavePath(3)));
    SlotSave save;
    ASSERT_TRUE(ParseSlot(folder_.Read("elsewhere/save03.sav"), &save));
    EXPECT_EQ(save.v[0], 42);
    gReadFlags[5] = 0;
    LoadGame(0);
    EXPECT_EQ(gReadFlags[5], 0x20);

    // A link to nowhere is said once and left as it is.
    std::filesystem::create_symlink(elsewhere + "/gone/save05.sav", SlotSavePath(5));
    const std::string before = Fingerprint(SlotSavePath(5));
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveGame(5), 1);
    EXPECT_EQ(SaveGame(5), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(said, "tolv:"), 1u) << said;
    EXPECT_EQ(CountOf(said, "tolv: the save in slot 5 was not made"), 1u) << said;
    EXPECT_EQ(Fingerprint(SlotSavePath(5)), before);
}

// On a full disk every save fails the same way: each failure is one line, naming what was not
// saved, however often the player tries.
TEST_F(SaveTest, AFullDiskIsOneLineForEachKindOfSave) {
    SetFileCallHook([](const std::string& call, const std::string&) { return call == "write" ? ENOSPC : 0; });
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QuickSave(), 1);
        EXPECT_EQ(SaveGame(4), 1);
        EXPECT_EQ(SaveGame(0), 1);
        SaveSystemData();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string full = " (" + std::string(std::strerror(ENOSPC)) + "): ";
    EXPECT_EQ(CountOf(said, "tolv:"), 3u) << said;
    EXPECT_EQ(CountOf(said, "tolv: the system save could not be written" + full + SystemSavePath()), 1u)
        << said;
    EXPECT_EQ(CountOf(said, "tolv: the quick save was not made" + full + SlotSavePath(11)), 1u) << said;
    EXPECT_EQ(CountOf(said, "tolv: the save in slot 4 was not made" + full + SlotSavePath(4)), 1u) << said;
}

// Every save file the game writes may be a player's link: the save goes through it or, where
// it leads to what is not a plain file, is refused in one line that names it.
TEST_F(SaveTest, OddLinksAreWrittenThroughOrRefusedInOneLine) {
    Deadline deadline;
    struct Writer {
        const char* what;
        int slot; // 0 the system save
        void (*write)();
    };
    // A rotation meets the link at its second slot, after one save of the rotation is there.
    const Writer writers[] = {
        {"the system save", 0, [] { SaveSystemData(); }},
        {"a slot", 3, [] { SaveGame(3); }},
        {"the quick-save rotation", 12, [] { QuickSave(); }},
        {"the auto-save rotation", 22, [] { AutoSaveAtChoice(); }},
    };
    for (const Writer& writer : writers) {
        for (const OddLink& odd : kOddLinks) {
            const std::string path = writer.slot == 0 ? SystemSavePath() : SlotSavePath(writer.slot);
            UseTestSaves(gSaveDir);
            LoadSystemSave();
            writer.write();
            std::filesystem::remove(path);
            UseTestSaves(gSaveDir);
            OddLinkCase link(odd, path);
            if (link.Skipped()) continue;
            testing::internal::CaptureStderr();
            writer.write();
            link.Check(testing::internal::GetCapturedStderr());
        }
    }
}

// A player who keeps the quick saves elsewhere through links keeps every link: the saves move
// through them, newest first.
TEST_F(SaveTest, TheQuickSaveRotationKeepsThePlayersLinks) {
    const std::string elsewhere = folder_.Path("elsewhere");
    std::filesystem::create_directories(elsewhere);
    for (int slot : {11, 12})
        std::filesystem::create_symlink(elsewhere + "/quick" + std::to_string(slot), SlotSavePath(slot));
    for (int i = 1; i <= 3; ++i) {
        gVarV[0] = int16_t(i);
        ASSERT_EQ(QuickSave(), 0) << i;
    }
    for (int slot : {11, 12})
        EXPECT_TRUE(std::filesystem::is_symlink(SlotSavePath(slot))) << slot;
    const int newestFirst[] = {3, 2, 1};
    for (int slot = 11; slot <= 13; ++slot) {
        SlotSave save;
        ASSERT_TRUE(ParseSlot(ReadSave("save" + std::to_string(slot) + ".sav"), &save)) << slot;
        EXPECT_EQ(save.v[0], newestFirst[slot - 11]) << slot;
    }
    EXPECT_FALSE(Exists("save14.sav"));
}

// A move of the rotation that cannot be made names the slot whose link failed, and where it leads.
TEST_F(SaveTest, AFailedMoveNamesTheSlotThatFailedAndWhereItLeads) {
    for (int i = 1; i <= 2; ++i)
        ASSERT_EQ(QuickSave(), 0);
    const std::string missing = folder_.Path("missing/quick.sav");
    std::filesystem::create_directories(folder_.Path("elsewhere"));
    std::filesystem::remove(SlotSavePath(12));
    std::filesystem::create_symlink(folder_.Path("elsewhere/quick.sav"), SlotSavePath(12));
    ASSERT_EQ(QuickSave(), 0) << "a link to a file not made yet is a free slot";
    std::filesystem::remove(SlotSavePath(13));
    std::filesystem::create_symlink(missing, SlotSavePath(13));
    const std::vector<uint8_t> newest = ReadSave("save11.sav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(QuickSave(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tolv: the quick save was not made (it links to \"" +
                                                          missing + "\", " + std::strerror(ENOENT) +
                                                          "): " + SlotSavePath(13) + "\n");
    EXPECT_EQ(ReadSave("save11.sav"), newest);
}
