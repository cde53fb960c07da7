// Save files that are not what the game wrote: each is refused with one line, left exactly as
// it is, and never waited on.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveFixture.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphBackground.h"

namespace {

// What changes when a file is written over, replaced, removed or turned into another kind.
std::string Fingerprint(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_mode) + "/" + std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) + "/" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

void MakeSparse(const std::string& path, off_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

struct OddFile {
    const char* what;
    void (*make)(const std::string& path);
};

const OddFile kOddFiles[] = {
    {"a folder",
     [](const std::string& path) {
         std::filesystem::create_directories(path + "/inside");
     }},
    {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"a link to itself", [](const std::string& path) { std::filesystem::create_symlink(path, path); }},
    {"unreadable",
     [](const std::string& path) {
         std::ofstream(path) << "player's file";
         ASSERT_EQ(chmod(path.c_str(), 0), 0);
     }},
};

// Permissions do not stop root, and the tests may run as root.
bool Skipped(const OddFile& odd) {
    return std::string(odd.what) == "unreadable" && geteuid() == 0;
}

// A hang fails the run instead of stopping it.
struct Deadline {
    Deadline() { alarm(60); }
    ~Deadline() { alarm(0); }
};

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

// Runs `play` in a child process as a user without privileges, as a player is (root writes
// into any folder), with its stderr in the file `said`; its exit status.
int PlayAsPlayer(const std::string& said, void (*play)()) {
    const int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        dup2(out, STDERR_FILENO);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        play();
        // Straight out: the test process's teardown belongs to the parent.
        _exit(0);
    }
    close(out);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(SaveTest, OddSlotFilesAreRefusedLeftAsTheyAreAndNeverWaitedOn) {
    Deadline deadline;
    gPreviewSoft = CreateSoftImageARGB8(kThumbWidth, kThumbHeight);
    std::vector<OddFile> cases(std::begin(kOddFiles), std::end(kOddFiles));
    cases.push_back({"4 GiB long", [](const std::string& path) { MakeSparse(path, off_t{4} << 30); }});
    for (const OddFile& odd : cases) {
        if (Skipped(odd)) continue;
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

// A quick save moves the older ones on before it writes the newest: when that write fails,
// quick load still finds the newest quick save there is.
TEST_F(SaveTest, QuickLoadAfterAFailedQuickSaveLoadsTheNewestThereIs) {
    for (int i = 1; i <= 3; ++i) {
        gVarV[0] = int16_t(i);
        gVarS[PlayState] = kPlaying;
        ASSERT_EQ(QuickSave(), 0) << i;
    }
    gSaveFileWriter = [](const std::string& path, const void* data, size_t size) {
        return path.ends_with("save00.sav") && WriteFileAtomically(path, data, size);
    };
    gVarV[0] = 4;
    testing::internal::CaptureStderr();
    EXPECT_EQ(QuickSave(), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Exists("save11.sav"));
    gVarV[0] = 99;
    QuickLoad();
    EXPECT_EQ(gVarV[0], 3);
}
