// Holding Shift while tolv starts brings a full screen that does not work back to a window,
// whatever comes first: here the key is down before the window exists. The test runs its own
// X server, so that the held key reaches no other test's window, and waits on what the
// program shows rather than for fixed times, which a busy machine would outrun.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ScratchFolder.h"
#include "support/RepeatUntil.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// Far above what a start takes, even under the sanitizers on a loaded machine.
constexpr std::chrono::minutes kPatience(5);

// The process's environment with `changes` ("NAME=value") put in.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> environment = changes;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool changed = false;
        for (const std::string& change : changes)
            changed = changed || text.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
        if (!changed) environment.push_back(text);
    }
    return environment;
}

void Pause() {
    usleep(50 * 1000);
}

// A program started in `folder` (empty: here), its stderr into `errors` (empty: nowhere);
// stopped, if it still runs, when this goes.
class Child {
  public:
    Child(const std::vector<std::string>& command, const std::vector<std::string>& environment,
          const std::string& folder = "", const std::string& errors = "", int keepOpen = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO,
                                         errors.empty() ? "/dev/null" : errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> arguments, variables;
        for (const std::string& argument : command)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        for (const std::string& variable : environment)
            variables.push_back(const_cast<char*>(variable.c_str()));
        arguments.push_back(nullptr);
        variables.push_back(nullptr);
        if (posix_spawnp(&pid_, command[0].c_str(), &actions, nullptr, arguments.data(), variables.data()) !=
            0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (keepOpen >= 0) close(keepOpen);
    }
    // Asked to end first, so that an X server removes its lock and socket.
    ~Child() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        if (RepeatUntil([&] {
                Pause();
                return !Running();
            }))
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running() {
        if (pid_ <= 0 || ended_) return false;
        ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
        return !ended_;
    }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit status once it has ended, -1 while it runs or when a signal ended it.
    int ExitStatus() {
        if (Running()) return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// A bare X server of the size the window tests use, on a free display number.
class OwnDisplay {
  public:
    OwnDisplay() {
        int ready[2];
        if (pipe(ready) != 0) return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd",
                                                                   std::to_string(ready[1]), "-screen", "0",
                                                                   std::to_string(kScreenWidth) + "x" +
                                                                       std::to_string(kScreenHeight) + "x24",
                                                                   "-nolisten", "tcp", "-noreset"},
                                          EnvironmentWith({}), "", "", ready[1]);
        // The server writes its number once it takes connections.
        std::string number;
        pollfd wait = {ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 60000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(ready[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
    }
    ~OwnDisplay() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    Display* X() const { return display_; }
    const std::string& Name() const { return name_; }

    bool ShiftDown() const {
        char keys[32];
        XQueryKeymap(display_, keys);
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        return (keys[shift / 8] & (1 << (shift % 8))) != 0;
    }

    // The size of the one window shown, 0 x 0 while there is none.
    std::pair<int, int> ShownWindowSize() const {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::pair<int, int> size = {0, 0};
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
            return size;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                size = {attributes.width, attributes.height};
        }
        if (children != nullptr) XFree(children);
        return size;
    }

  private:
    std::unique_ptr<Child> server_;
    std::string name_;
    Display* display_ = nullptr;
};

class ShiftAtStart : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "config" / "tolv");
        fs::create_directories(root_ / "runtime");
        ASSERT_NE(display_.X(), nullptr) << "Xvfb (package xvfb) starts a display of the test's own";
    }

    std::vector<std::string> Environment() const {
        return EnvironmentWith(
            {"DISPLAY=" + display_.Name(), "XDG_CONFIG_HOME=" + (root_ / "config").string(),
             "XDG_DATA_HOME=" + (root_ / "data").string(), "XDG_CACHE_HOME=" + (root_ / "cache").string(),
             "XDG_STATE_HOME=" + (root_ / "state").string(),
             "XDG_RUNTIME_DIR=" + (root_ / "runtime").string(), "HOME=" + root_.string()});
    }

    std::unique_ptr<Child> StartGame() const {
        return std::make_unique<Child>(std::vector<std::string>{std::string(TOLV_BINARY_DIR) + "/tolv"},
                                       Environment(), std::string(TOLV_BINARY_DIR) + "/sample",
                                       (root_ / "stderr.txt").string());
    }

    // The full screen as a window without frame over the whole desktop, which Xvfb can show.
    void StoreFullScreenWindowMode() const {
        std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini") << "[tolv sample]\nCFG_SCR=2\n";
    }

    std::string Read(const fs::path& file) const {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string Settings() const { return Read(root_ / "config" / "tolv" / "Vantorel.ini"); }

    // stderr's lines that do not start with "tolv: ".
    std::string ForeignLines() const {
        std::istringstream lines(Read(root_ / "stderr.txt"));
        std::string foreign;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("tolv: ", 0) != 0) foreign += line + "\n";
        return foreign;
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    fs::path root_ = scratch_.Path();
    OwnDisplay display_;
};

// Without the key the stored mode is what the game starts in: the test can tell them apart.
TEST_F(ShiftAtStart, WithoutItTheStoredFullScreenIsUsed) {
    StoreFullScreenWindowMode();
    auto game = StartGame();
    ASSERT_TRUE(game->Started());
    const std::pair<int, int> screen = {kScreenWidth, kScreenHeight};
    EXPECT_TRUE(RepeatUntil(
        [&] {
            Pause();
            return display_.ShownWindowSize() == screen || !game->Running();
        },
        kPatience));
    EXPECT_TRUE(game->Running()) << Read(root_ / "stderr.txt");
    EXPECT_EQ(display_.ShownWindowSize(), screen);
    game->Signal(SIGTERM);
    EXPECT_TRUE(RepeatUntil(
        [&] {
            Pause();
            return !game->Running();
        },
        kPatience));
    EXPECT_NE(Settings().find("CFG_SCR=2"), std::string::npos) << Settings();
    EXPECT_EQ(ForeignLines(), "");
}

TEST_F(ShiftAtStart, HeldBeforeTheWindowExistsItPutsTheWindowBack) {
    StoreFullScreenWindowMode();
    // xdotool lets go of the keys it pressed when it ends in order, so it sleeps while the key
    // is held; ended by a signal it lets go of nothing, and the key is let go of by name.
    auto holder = std::make_unique<Child>(
        std::vector<std::string>{"xdotool", "keydown", "shift", "sleep", "600"}, Environment());
    ASSERT_TRUE(RepeatUntil(
        [&] {
            Pause();
            return display_.ShiftDown();
        },
        kPatience))
        << "xdotool (package xdotool) holds the key";

    auto game = StartGame();
    ASSERT_TRUE(game->Started());
    EXPECT_TRUE(RepeatUntil(
        [&] {
            Pause();
            return Settings().find("CFG_SCR=0") != std::string::npos || !game->Running();
        },
        kPatience));
    ASSERT_NE(Settings().find("CFG_SCR=0"), std::string::npos) << Settings();
    // It says so in the window and waits for a key, in a window of the game's own size.
    EXPECT_TRUE(game->Running()) << Read(root_ / "stderr.txt");
    EXPECT_TRUE(RepeatUntil(
        [&] {
            Pause();
            return display_.ShownWindowSize().first != 0 || !game->Running();
        },
        kPatience));
    EXPECT_NE(display_.ShownWindowSize(), std::make_pair(kScreenWidth, kScreenHeight));

    holder.reset();
    Child release({"xdotool", "keyup", "shift"}, Environment());
    EXPECT_TRUE(RepeatUntil(
        [&] {
            Pause();
            return !display_.ShiftDown();
        },
        kPatience));
    // A key until it ends: one sent before the message waits would be missed.
    EXPECT_TRUE(RepeatUntil(
        [&] {
            Child key({"xdotool", "key", "Return"}, Environment());
            for (int i = 0; i < 10 && key.Running(); ++i)
                Pause();
            return !game->Running();
        },
        kPatience));
    EXPECT_EQ(game->ExitStatus(), 0) << Read(root_ / "stderr.txt");
    EXPECT_EQ(ForeignLines(), "");
}

} // namespace
