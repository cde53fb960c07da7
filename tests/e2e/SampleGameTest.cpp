// The sample game played by the built program in the headless kit, driven by a replay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A copy of the built sample in a temporary folder, so that the settings and the files a run
// writes (system save, glyph cache, logs) never touch the build.
class SampleGame : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolv-sample-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "runtime");
        const fs::path data = fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA";
        ASSERT_TRUE(fs::exists(data / "qv_scr.qvx")) << "the build makes the sample game";
        fs::copy(data, root_ / "work" / "ソルヴェナA", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the program on the replay text; its exit status.
    int Play(const std::string& replay) {
        std::ofstream(root_ / "replay.txt") << replay;
        const std::string command = "cd '" + (root_ / "work").string() + "' && env TOLV_KIT=headless TOLV_REPLAY='" +
                                    (root_ / "replay.txt").string() + "' XDG_CONFIG_HOME='" +
                                    (root_ / "config").string() + "' XDG_RUNTIME_DIR='" +
                                    (root_ / "runtime").string() + "' HOME='" + root_.string() + "' '" +
                                    TOLV_BINARY_DIR + "/tolv' 2>'" + (root_ / "stderr.txt").string() + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::map<std::string, int> Variables(const std::string& name) const {
        std::map<std::string, int> values;
        std::ifstream in(root_ / name);
        std::string line;
        while (std::getline(in, line)) {
            size_t equals = line.find('=');
            if (equals != std::string::npos) values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        }
        return values;
    }

    static int Get(const std::map<std::string, int>& values, const std::string& name) {
        auto found = values.find(name);
        return found == values.end() ? 0 : found->second;
    }

    std::string Stderr() const {
        std::ifstream in(root_ / "stderr.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path root_;
};

// Clicks the story on, page by page, and looks at the variables on the way and at the end.
TEST_F(SampleGame, TheStoryRunsFromStartToEnd) {
    std::ostringstream replay;
    replay << "5 variables " << (root_ / "first-page.txt").string() << "\n";
    // Clicks come slower than the pages need: each page is revealed before its click, and the
    // shake, the zoom and the scene changes hold a few of them (a click during a transition
    // cuts the transition short instead of turning the page).
    for (int page = 0; page < 34; ++page)
        replay << 30 + 30 * page << " press left 640 360\n" << 31 + 30 * page << " release left 640 360\n";
    replay << "1060 variables " << (root_ / "end.txt").string() << "\n"
           << "1060 capture " << (root_ / "end.png").string() << "\n"
           << "1061 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    // "_start" waits on its first page: its counters are set, the call has not happened yet.
    const auto first = Variables("first-page.txt");
    EXPECT_EQ(Get(first, "V2"), 3);
    EXPECT_EQ(Get(first, "V1"), 0);
    EXPECT_EQ(Get(first, "V99"), 0);
    // TITLEMODE 0 put the game in play.
    EXPECT_EQ(Get(first, "S1"), 1);

    // The call counted three windows (1 + 2 + 3), the first scene jumped over its unread
    // line to its label, called the oil script at a label, and the last scene ended the story.
    const auto end = Variables("end.txt");
    EXPECT_EQ(Get(end, "V1"), 3);
    EXPECT_EQ(Get(end, "V3"), 6);
    EXPECT_EQ(Get(end, "V10"), 1);
    EXPECT_EQ(Get(end, "V20"), 80);
    EXPECT_EQ(Get(end, "V11"), 1);
    EXPECT_EQ(Get(end, "V99"), 1);
    EXPECT_EQ(Get(end, "S16"), 60);
    EXPECT_TRUE(fs::exists(root_ / "end.png"));
    // Closing the window ends the program in order: the system save goes to "save".
    EXPECT_TRUE(fs::is_directory(root_ / "work" / "ソルヴェナA" / "save"));
}

TEST_F(SampleGame, WithoutClicksTheStoryWaitsOnItsFirstPage) {
    ASSERT_EQ(Play("150 variables " + (root_ / "waiting.txt").string() + "\n151 quit\n"), 0) << Stderr();
    const auto waiting = Variables("waiting.txt");
    EXPECT_EQ(Get(waiting, "V2"), 3);
    EXPECT_EQ(Get(waiting, "V1"), 0);
    EXPECT_EQ(Get(waiting, "V99"), 0);
}

TEST_F(SampleGame, ABadReplayIsReportedBeforeAnythingRuns) {
    EXPECT_EQ(Play("10 press sideways 1 2\n"), 1);
    EXPECT_NE(Stderr().find("line 1"), std::string::npos) << Stderr();
}

} // namespace
