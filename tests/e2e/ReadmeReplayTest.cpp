// The README's replay example, run as it stands there: its replay block saved where its command
// block reads it, and the command block run from a folder laid out as the README's is (the
// build's program and the built sample beside it). The replay plays the sample from its title
// into the story's first pages, as the README says it does.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "core/ScratchFolder.h"
#include "support/Golden.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The code blocks that follow the paragraph holding `lead`, in order.
std::vector<std::string> BlocksAfter(const std::string& readme, const std::string& lead, size_t count) {
    std::vector<std::string> blocks;
    size_t at = readme.find(lead);
    EXPECT_NE(at, std::string::npos) << lead;
    while (at != std::string::npos && blocks.size() < count) {
        const size_t open = readme.find("```\n", at);
        if (open == std::string::npos) break;
        const size_t close = readme.find("```\n", open + 4);
        if (close == std::string::npos) break;
        blocks.push_back(readme.substr(open + 4, close - open - 4));
        at = close + 4;
    }
    return blocks;
}

std::map<std::string, std::string> Variables(const fs::path& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    return values;
}

TEST(ReadmeReplay, PlaysTheSampleFromItsTitleIntoTheStorysFirstPages) {
    const std::string readme = ReadText(fs::path(TOLV_SOURCE_DIR) / "README.md");
    const std::vector<std::string> blocks =
        BlocksAfter(readme, "For example, to click through the sample game's first pages", 2);
    ASSERT_EQ(blocks.size(), 2u);
    const std::string& replay = blocks[0];
    const std::string& command = blocks[1];

    // build/ as the README has it, its sample folder the test's own so that what the replay
    // writes there stays in the scratch folder.
    ScratchFolder scratch(ScratchFolder::kFolderOnly);
    const fs::path root = scratch.Path();
    fs::create_directories(root / "build" / "sample");
    fs::create_directory_symlink(fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA",
                                 root / "build" / "sample" / "ソルヴェナA");
    fs::create_symlink(fs::path(TOLV_BINARY_DIR) / "tolv", root / "build" / "tolv");
    std::ofstream(root / "build" / "sample" / "replay.txt") << replay;
    for (const char* folder : {"config", "runtime"})
        fs::create_directories(root / folder);
    std::ofstream(root / "example.sh") << "set -e\n" << command;
    const std::string run = "cd '" + root.string() + "' && env TOLV_CHECK_REDRAW=1 XDG_CONFIG_HOME='" +
                            (root / "config").string() + "' XDG_DATA_HOME='" + (root / "data").string() +
                            "' XDG_CACHE_HOME='" + (root / "cache").string() + "' XDG_STATE_HOME='" +
                            (root / "state").string() + "' XDG_RUNTIME_DIR='" + (root / "runtime").string() +
                            "' HOME='" + root.string() + "' timeout -s KILL 600 bash example.sh 2>'" +
                            (root / "stderr.txt").string() + "'";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(root / "stderr.txt");

    // The story plays from its first page on: its start set V2, and the play state is on.
    const fs::path played = root / "build" / "sample";
    for (const char* dump : {"first.txt", "second.txt"}) {
        auto values = Variables(played / dump);
        EXPECT_EQ(values["S1"], "1") << dump;
        EXPECT_EQ(values["V2"], "3") << dump;
    }
    // The capture is the page the replay names: the story's second page, on the shore.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadPngBgra((played / "second.png").string(), pixels, width, height));
    ExpectMatchesGolden("readme_replay_second_page", pixels.data(), width, height);
}

} // namespace
