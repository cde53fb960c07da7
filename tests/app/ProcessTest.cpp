// The built program, started as a separate process against a temporary working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ScratchFolder.h"
#include "support/EngineTemporaries.h"

namespace fs = std::filesystem;

namespace {

// Only a hang ends a wait: a first run of the sample under the sanitizers takes seconds on a
// quiet machine and many times that on a busy one.
constexpr std::chrono::minutes kHangGuard(5);

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"home", "config", "runtime", "work"})
            fs::create_directory(root_ / folder);
    }
    void TearDown() override {
        for (pid_t pid : running_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    fs::path Work() const { return root_ / "work"; }
    fs::path DataFolder() const { return Work() / "ソルヴェナA"; }

    // replay: a TOLV_REPLAY file for the run, or none; folder: the working folder, Work() when
    // empty. The environment is the one below and kitEnvironment_, nothing else: no display.
    pid_t Start(const std::string& stderrName, const std::string& replay = "", const fs::path& folder = {}) {
        const std::string program = std::string(TOLV_BINARY_DIR) + "/tolv";
        const std::string errPath = (root_ / stderrName).string();
        std::vector<std::string> env = kitEnvironment_;
        env.push_back("HOME=" + (root_ / "home").string());
        env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        env.push_back("XDG_DATA_HOME=" + (root_ / "home" / ".local" / "share").string());
        env.push_back("XDG_CACHE_HOME=" + (root_ / "home" / ".cache").string());
        env.push_back("XDG_STATE_HOME=" + (root_ / "home" / ".local" / "state").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        if (!replay.empty()) env.push_back("TOLV_REPLAY=" + replay);
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            env.push_back(std::string("ASAN_OPTIONS=") + asan);
        if (const char* lsan = std::getenv("LSAN_OPTIONS"))
            env.push_back(std::string("LSAN_OPTIONS=") + lsan);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string workPath = (folder.empty() ? Work() : folder).string();

        pid_t pid = fork();
        if (pid == 0) {
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err < 0 || dup2(err, 2) < 0 || chdir(workPath.c_str()) != 0) _exit(127);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            execve(program.c_str(), argv, envp.data());
            _exit(127);
        }
        if (pid > 0) running_.push_back(pid);
        return pid;
    }

    // The exit status, or -1 when the process did not end within kHangGuard.
    int WaitForExit(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(running_, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // True while some other open file holds the instance lock.
    bool InstanceLockHeld() const {
        int fd = open((root_ / "runtime" / "TOLV_EXEC.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!held) flock(fd, LOCK_UN);
        close(fd);
        return held;
    }

    std::string ReadText(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A replay that closes the window at once, for runs that must end by themselves.
    std::string QuitReplay() const {
        const fs::path path = root_ / "quit.txt";
        std::ofstream(path) << "0 quit\n";
        return path.string();
    }

    void CopySampleGame() const {
        const fs::path sample = fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA";
        ASSERT_TRUE(fs::exists(sample / "qv_scr.qvx")) << "the build makes the sample game";
        fs::copy(sample, DataFolder(), fs::copy_options::recursive);
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    fs::path root_ = scratch_.Path();
    std::vector<std::string> kitEnvironment_ = {"TOLV_KIT=headless"};
    std::vector<pid_t> running_;
};

TEST_F(ProgramRun, MissingGameDefinitionNamesTheFileAndFolder) {
    // Without the data folder the working folder is searched.
    pid_t pid = Start("no-folder.txt", QuitReplay());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1);
    std::string message = ReadText("no-folder.txt");
    EXPECT_NE(message.find("_CONFIG.QVX"), std::string::npos) << message;
    EXPECT_NE(message.find(fs::canonical(Work()).string() + "\""), std::string::npos) << message;

    fs::create_directory(DataFolder());
    pid = Start("empty-folder.txt", QuitReplay());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1);
    message = ReadText("empty-folder.txt");
    EXPECT_NE(message.find("_CONFIG.QVX"), std::string::npos) << message;
    EXPECT_NE(message.find(fs::canonical(DataFolder()).string()), std::string::npos) << message;
}

// Ways of ending without playing that nobody would see in a window: each says why in one line
// on stderr and fails, instead of running for ever unseen or ending as if all was well.
TEST_F(ProgramRun, EndingWithoutPlayingSaysWhyAndFails) {
    CopySampleGame();
    struct Case {
        const char* name;
        std::vector<std::string> kit;
        bool replay;
        const char* removedFile;
        const char* expected;
        // The start ends before it finds the player's folders, and writes none of their files.
        bool beforeTheSaveFolder;
    };
    const Case cases[] = {
        // SDL would fall back to a driver that shows nothing.
        {"no-display", {}, false, nullptr, "no display", true},
        {"headless-without-replay", {"TOLV_KIT=headless"}, false, nullptr, "TOLV_REPLAY", true},
        {"no-script-archive", {"TOLV_KIT=headless"}, true, "qv_scr.qvx", "\"qv_scr.qvx\" is missing", false},
    };
    const bool rootSaveBefore = fs::exists("/save00.sav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a graphics device SDL can show a picture on the console itself: that is a display.
        if (c.kit.empty() && fs::exists("/dev/dri")) continue;
        if (c.removedFile) fs::remove(DataFolder() / c.removedFile);
        kitEnvironment_ = c.kit;
        const std::string output = std::string(c.name) + ".txt";
        const pid_t pid = Start(output, c.replay ? QuitReplay() : "");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid), 1);
        const std::string message = ReadText(output);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        if (!c.beforeTheSaveFolder) continue;
        for (const char* folder : {"home", "config"})
            for (const auto& entry : fs::recursive_directory_iterator(root_ / folder))
                EXPECT_FALSE(entry.is_regular_file()) << entry.path();
        // With no save folder known, a system save would have gone to the root of the file system.
        EXPECT_TRUE(rootSaveBefore || !fs::exists("/save00.sav"));
    }
}

// A first copy plays the sample game on a replay that never ends; a second copy started
// meanwhile ends at once with one line and a failure, before it even looks for the game.
TEST_F(ProgramRun, SecondInstanceEndsAtOnceSayingItIsAlreadyRunning) {
    CopySampleGame();
    std::ofstream(root_ / "idle.txt") << "# nothing to do: the game waits on its first page\n";

    pid_t first = Start("first.txt", (root_ / "idle.txt").string());
    ASSERT_GT(first, 0);
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!InstanceLockHeld() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(InstanceLockHeld()) << ReadText("first.txt");

    // Started where there is no game: only the lock can make it end this way.
    fs::create_directory(root_ / "elsewhere");
    pid_t second = Start("second.txt", QuitReplay(), root_ / "elsewhere");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), 1);
    EXPECT_EQ(ReadText("second.txt"), "tolv: already running: a game of this user is open (this one or "
                                      "another: tolv runs one game at a time)\n");
    int status = 0;
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first copy still runs: " << ReadText("first.txt");

    kill(first, SIGKILL);
    EXPECT_EQ(WaitForExit(first), 128 + SIGKILL);
    pid_t alone = Start("alone.txt", QuitReplay(), root_ / "elsewhere");
    ASSERT_GT(alone, 0);
    EXPECT_EQ(WaitForExit(alone), 1);
    EXPECT_NE(ReadText("alone.txt").find("_CONFIG.QVX"), std::string::npos);
}

// The folder of the file `name` somewhere below `root`; empty when there is none.
fs::path FolderHolding(const fs::path& root, const std::string& name) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == name) return entry.path().parent_path();
    return {};
}

// A closed terminal ends the game as a closed window does: in order, with the system save.
TEST_F(ProgramRun, HangUpEndsTheGameInOrder) {
    CopySampleGame();
    std::ofstream(root_ / "idle.txt") << "# nothing to do: the game waits on its first page\n";
    const pid_t pid = Start("hangup.txt", (root_ / "idle.txt").string());
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!InstanceLockHeld() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(InstanceLockHeld()) << ReadText("hangup.txt");
    kill(pid, SIGHUP);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadText("hangup.txt");
    EXPECT_EQ(ReadText("hangup.txt"), "");
    EXPECT_FALSE(FolderHolding(root_ / "home", "save00.sav").empty()) << "the system save is written";
}

// Writes cut short by a kill leave their temporary files; the next start removes those made for
// the files it writes, and nothing else: not a player's file of a like name, nor another game's
// temporary file in the settings folder that every game shares.
TEST_F(ProgramRun, LeftoverTemporaryFilesGoAtStart) {
    CopySampleGame();
    const pid_t first = Start("first.txt", QuitReplay());
    ASSERT_GT(first, 0);
    ASSERT_EQ(WaitForExit(first), 0) << ReadText("first.txt");
    const fs::path saves = FolderHolding(root_ / "home", "save00.sav");
    ASSERT_FALSE(saves.empty());
    const fs::path settings = root_ / "config" / "tolv";
    const std::vector<fs::path> leftovers = {saves / EngineTemporaryName("save03.sav", "Ab12Cd"),
                                             saves / EngineTemporaryName("save00.sav", "ZZZZZZ"),
                                             settings / EngineTemporaryName("Vantorel.ini", "0a1b2c")};
    const std::vector<fs::path> kept = {saves / "save03.sav.tmp",
                                        saves / "notes.tmpAb12Cd.txt",
                                        saves / "save%tmp.sav",
                                        saves / "notes.tmpDDDDDD",
                                        saves / "save03.sav.tmpAb12Cd",
                                        saves / EngineTemporaryName("notes.txt", "Ab12Cd"),
                                        saves / (EngineTemporaryName("save03.sav", "Ab12C") + "?"),
                                        settings / EngineTemporaryName("Other vendor.ini", "EEEEEE")};
    for (const fs::path& path : leftovers) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "cut short";
    }
    for (const fs::path& path : kept)
        std::ofstream(path) << "the player's";
    const pid_t second = Start("second.txt", QuitReplay());
    ASSERT_GT(second, 0);
    ASSERT_EQ(WaitForExit(second), 0) << ReadText("second.txt");
    for (const fs::path& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
}

} // namespace
