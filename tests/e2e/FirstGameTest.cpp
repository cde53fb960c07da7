// The README's first game, built by the README's own steps exactly as they stand there, then
// played headless: its window menu opens every screen, its end-game question ends the game,
// its bell is heard.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "kit/KitPictureLoad.h"
#include "core/ScratchFolder.h"
#include "kit/KitSoundDecode.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DecodedPicture ReadPicture(const fs::path& path) {
    const std::string png = ReadText(path);
    DecodedPicture picture;
    std::string error;
    EXPECT_TRUE(DecodePictureBytes(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &picture, &error))
        << path << ": " << error;
    return picture;
}

// The README's section on the first game as one shell script: its command blocks as they
// stand, and each block that a paragraph introduces with a file name (`config.txt`,
// `scripts/_start.S`) written to that file, or `replacements`' text for that name. The last
// step starts the game in a window; the test starts it headless instead.
std::string FirstGameScript(const std::map<std::string, std::string>& replacements) {
    const std::string readme = ReadText(fs::path(TOLV_SOURCE_DIR) / "README.md");
    const size_t start = readme.find("## Your first game");
    const size_t end = readme.find("\n## ", start + 1);
    EXPECT_NE(start, std::string::npos);
    std::istringstream lines(readme.substr(start, end - start));
    // paragraph: the first line of the text that last stood before a block.
    std::string script = "set -e\n", line, paragraph, file, block;
    bool inBlock = false, inParagraph = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("```")) {
            if (inBlock) {
                auto replaced = replacements.find(file);
                if (file.empty())
                    script += block;
                else
                    script += "cat > '" + file + "' <<'FIRST_GAME_FILE'\n" +
                              (replaced != replacements.end() ? replaced->second : block) + "FIRST_GAME_FILE\n";
            } else {
                file.clear();
                if (paragraph.starts_with("`")) {
                    std::string name = paragraph.substr(1, paragraph.find('`', 1) - 1);
                    if (name.find('.') != std::string::npos && name.find(' ') == std::string::npos) file = name;
                }
            }
            inBlock = !inBlock;
            block.clear();
            paragraph.clear();
            continue;
        }
        if (inBlock) {
            if (line != "../build/tolv") block += line + "\n";
        } else if (line.empty()) {
            inParagraph = false;
        } else if (!inParagraph) {
            paragraph = line;
            inParagraph = true;
        }
    }
    return script;
}

class FirstGame : public ::testing::Test {
  protected:
    void SetUp() override {
        // The README's folder beside build/: the build and the sample's sources where it looks.
        fs::create_directory_symlink(TOLV_BINARY_DIR, root_ / "build");
        fs::create_directory_symlink(fs::path(TOLV_SOURCE_DIR) / "sample", root_ / "sample");
        for (const char* folder : {"config", "runtime"})
            fs::create_directories(root_ / folder);
    }

    void Build(const std::map<std::string, std::string>& replacements = {}) {
        std::ofstream(root_ / "build.sh") << FirstGameScript(replacements);
        const std::string command = "cd '" + root_.string() + "' && bash build.sh >'" +
                                    (root_ / "build.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(root_ / "build.txt");
    }

    // Plays the built game on the replay; its exit status.
    int Play(const std::string& replay) {
        std::ofstream(root_ / "replay.txt") << replay;
        const std::string command =
            "cd '" + (root_ / "mygame").string() + "' && env TOLV_KIT=headless TOLV_CHECK_REDRAW=1 TOLV_REPLAY='" +
            (root_ / "replay.txt").string() + "' TOLV_HEADLESS_AUDIO='" + (root_ / "mix.wav").string() +
            "' XDG_CONFIG_HOME='" + (root_ / "config").string() + "' XDG_DATA_HOME='" +
            (root_ / "data").string() + "' XDG_CACHE_HOME='" + (root_ / "cache").string() +
            "' XDG_STATE_HOME='" + (root_ / "state").string() + "' XDG_RUNTIME_DIR='" +
            (root_ / "runtime").string() + "' HOME='" + root_.string() + "' timeout -s KILL 900 ../build/tolv 2>'" +
            (root_ / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Stderr() const { return ReadText(root_ / "stderr.txt"); }

    // The share of pixels of `area` (x, y, w, h) that differ between two captures.
    double DifferingShare(const std::string& a, const std::string& b, int x, int y, int w, int h) const {
        const DecodedPicture first = ReadPicture(root_ / a), second = ReadPicture(root_ / b);
        if (first.width != second.width || first.height != second.height || first.width < x + w ||
            first.height < y + h)
            return 0.0;
        int differing = 0;
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column) {
                const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(first.width) +
                                   static_cast<size_t>(column)) * 4;
                if (!std::equal(first.bgra.begin() + static_cast<ptrdiff_t>(at),
                                first.bgra.begin() + static_cast<ptrdiff_t>(at) + 3,
                                second.bgra.begin() + static_cast<ptrdiff_t>(at)))
                    ++differing;
            }
        return static_cast<double>(differing) / (static_cast<double>(w) * h);
    }

    // The loudest sample heard (0 to 1) in the mix's first `seconds`.
    double PeakInFirst(double seconds) const {
        const std::string bytes = ReadText(root_ / "mix.wav");
        DecodedSound mix;
        std::string problem;
        EXPECT_TRUE(DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &mix, &problem))
            << problem;
        const size_t count = std::min(mix.samples.size(), static_cast<size_t>(seconds * mix.rate * 2));
        double peak = 0.0;
        for (size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(static_cast<double>(mix.samples[i])) / 32768.0);
        return peak;
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    fs::path root_ = scratch_.Path();
};

// A press and release of the left button at (x, y) in frame `frame`.
std::string Click(int frame, int x, int y, const char* button = "left") {
    std::ostringstream out;
    out << frame << " press " << button << " " << x << " " << y << "\n"
        << frame << " release " << button << " " << x << " " << y << "\n";
    return out.str();
}

TEST_F(FirstGame, ItsMenuOpensEveryScreenItsBellRingsAndEndGameEndsIt) {
    Build();
    // The sample's panel pictures place the end-game question's yes button (left).
    const DecodedPicture panel = ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_PANEL.png");
    const DecodedPicture button = ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_PANEL_N1.png");
    const int yesX = (1280 - panel.width) / 2 + panel.width / 4;
    const int yesY = (720 - panel.height) / 2 + panel.height - button.height / 2 - 16;

    std::ostringstream replay;
    replay << "60 capture page.png\n";
    // Each screen is captured once it has opened, then closed with the right button (the
    // return-to-title question thereby answered no).
    const char* const kScreens[] = {"設定", "セーブ", "ロード", "タイトルに戻る"};
    int frame = 70;
    for (const char* screen : kScreens) {
        replay << frame << " menu " << screen << "\n"
               << frame + 60 << " capture " << (root_ / (std::string(screen) + ".png")).string() << "\n"
               << Click(frame + 70, 640, 360, "right");
        frame += 140;
    }
    replay << frame << " menu ゲーム終了\n"
           << frame + 60 << " capture " << (root_ / "ゲーム終了.png").string() << "\n"
           << Click(frame + 70, yesX, yesY);
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    for (const char* screen : {"設定", "セーブ", "ロード", "タイトルに戻る", "ゲーム終了"})
        EXPECT_GT(DifferingShare("mygame/page.png", std::string(screen) + ".png", 0, 0, 1280, 720), 0.02)
            << screen << " shows nothing of its own";
    EXPECT_EQ(Stderr().find("GRA:"), std::string::npos) << Stderr();
    // The bell rings with the first page, before any menu sound.
    EXPECT_GT(PeakInFirst(1.0), 0.01);
}

// Two lines that differ only in letter case are two texts: each page shows its own.
TEST_F(FirstGame, LinesThatDifferInLetterCaseShowTheirOwnText) {
    Build({{"scripts/_start.S", "@SAVECTRL 0\n@BG BG_ROOM\nNo way.\nNO WAY.\n@END\n"}});
    ASSERT_EQ(Play("60 capture lower.png\n" + Click(70, 640, 360) + "130 capture upper.png\n140 quit\n"), 0)
        << Stderr();
    // The message window's text area holds the first line of each page.
    EXPECT_GT(DifferingShare("mygame/lower.png", "mygame/upper.png", 120, 540, 600, 40), 0.01);
}

// A screen size the kit cannot make is told in one line, and the game runs at the kit's own;
// qvtool config told the author already, in the same words.
TEST_F(FirstGame, AnUnusableScreenSizeIsToldAndFallsBack) {
    for (const char* size : {"gScreenSize.width = 0\ngScreenSize.height = 0\n",
                             "gScreenSize.width = -1280\ngScreenSize.height = 720\n"}) {
        SCOPED_TRACE(size);
        Build({{"config.txt", std::string("gWindowTitle = Sized\ngScreenSize.preset = 9\n") + size}});
        ASSERT_EQ(Play("30 capture sized.png\n31 quit\n"), 0) << Stderr();
        const std::string said = Stderr();
        const size_t told = said.find("tolv: the game definition's screen size");
        ASSERT_NE(told, std::string::npos) << said;
        const std::string words = said.substr(told + 6, said.find(';', told) - told - 6);
        EXPECT_NE(ReadText(root_ / "build.txt").find("qvtool config: config.txt: " + words + "\n"), std::string::npos)
            << words << "\n" << ReadText(root_ / "build.txt");
        const DecodedPicture shown = ReadPicture(root_ / "mygame" / "sized.png");
        EXPECT_EQ(shown.width, 640);
        EXPECT_EQ(shown.height, 480);
    }
}

} // namespace
