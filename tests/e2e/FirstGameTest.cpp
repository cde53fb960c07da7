// The README's first game, built by the README's own steps exactly as they stand there, then
// played headless: its window menu opens every screen, its end-game question ends the game,
// its bell is heard, its choices can be read and its loop ends when the player goes on.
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

#include "core/ScratchFolder.h"
#include "kit/KitPictureLoad.h"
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
    EXPECT_TRUE(
        DecodePictureBytes(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &picture, &error))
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
                              (replaced != replacements.end() ? replaced->second : block) +
                              "FIRST_GAME_FILE\n";
            } else {
                file.clear();
                if (paragraph.starts_with("`")) {
                    std::string name = paragraph.substr(1, paragraph.find('`', 1) - 1);
                    if (name.find('.') != std::string::npos && name.find(' ') == std::string::npos)
                        file = name;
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
        const std::string command =
            "cd '" + root_.string() + "' && bash build.sh >'" + (root_ / "build.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(root_ / "build.txt");
    }

    // Plays the built game on the replay from the game's folder, as the README starts it; its
    // exit status. The mix is named by a relative path, which counts from there.
    int Play(const std::string& replay) {
        std::ofstream(root_ / "replay.txt") << replay;
        const std::string command =
            "cd '" + (root_ / "mygame").string() +
            "' && env TOLV_KIT=headless TOLV_CHECK_REDRAW=1 TOLV_REPLAY='" + (root_ / "replay.txt").string() +
            "' TOLV_HEADLESS_AUDIO=mix.wav XDG_CONFIG_HOME='" + (root_ / "config").string() +
            "' XDG_DATA_HOME='" + (root_ / "data").string() + "' XDG_CACHE_HOME='" +
            (root_ / "cache").string() + "' XDG_STATE_HOME='" + (root_ / "state").string() +
            "' XDG_RUNTIME_DIR='" + (root_ / "runtime").string() + "' HOME='" + root_.string() +
            "' timeout -s KILL 900 ../build/tolv 2>'" + (root_ / "stderr.txt").string() + "'";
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
                                   static_cast<size_t>(column)) *
                                  4;
                if (!std::equal(first.bgra.begin() + static_cast<ptrdiff_t>(at),
                                first.bgra.begin() + static_cast<ptrdiff_t>(at) + 3,
                                second.bgra.begin() + static_cast<ptrdiff_t>(at)))
                    ++differing;
            }
        return static_cast<double>(differing) / (static_cast<double>(w) * h);
    }

    // The loudest sample heard (0 to 1) in the mix's first `seconds`.
    double PeakInFirst(double seconds) const {
        const std::string bytes = ReadText(root_ / "mygame" / "mix.wav");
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

// WCAG's relative luminance of a captured pixel (B, G, R).
double RelativeLuminance(const uint8_t* bgr) {
    auto linear = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(bgr[2]) + 0.7152 * linear(bgr[1]) + 0.0722 * linear(bgr[0]);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

struct TextContrast {
    double ratio = 0.0; // WCAG's contrast ratio, 1 to 21
    size_t textPixels = 0;
};

// The contrast of a text with the box it stands on, in the area (x, y, w, h) of a capture. The
// box is what most of the area shows (the median luminance); the text is every pixel that
// stands out from it by at least half as much as the one that stands out most (a glyph's
// antialiased rim less), taken at its median.
TextContrast MeasureTextContrast(const DecodedPicture& picture, int x, int y, int w, int h) {
    std::vector<double> area;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            area.push_back(RelativeLuminance(
                &picture.bgra[(static_cast<size_t>(row) * static_cast<size_t>(picture.width) +
                               static_cast<size_t>(column)) *
                              4]));
    const double box = Median(area);
    double most = 0.0;
    for (double l : area)
        most = std::max(most, std::abs(l - box));
    std::vector<double> text;
    for (double l : area)
        if (most > 0.0 && std::abs(l - box) >= most / 2) text.push_back(l);
    const double glyphs = Median(text);
    return {(std::max(box, glyphs) + 0.05) / (std::min(box, glyphs) + 0.05), text.size()};
}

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
    const DecodedPicture button =
        ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_PANEL_N1.png");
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
    EXPECT_FALSE(fs::exists(root_ / "mygame" / "ソルヴェナA" / "mix.wav"))
        << "the game's folder is only read";
}

// The first game's choices, the one under the pointer and the other, stand out from their boxes
// as WCAG asks of text (a contrast of 4.5 at least). "Look around" is picked twice, its second
// time left by @BREAK before its text, then "Go on" ends the loop.
TEST_F(FirstGame, ItsChoicesCanBeReadAndItsLoopEndsWhenThePlayerGoesOn) {
    Build();
    // Two boxes of the sample's choice frame, stacked 20 apart about y 250, half the message
    // window's y, and centred across the screen.
    const DecodedPicture frame = ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_SEL.png");
    const int step = frame.height + 20;
    const int boxX = (1280 - frame.width) / 2;
    const int boxY[2] = {250 - step, 250};
    const int centreX = boxX + frame.width / 2;
    auto centreY = [&](int choice) { return boxY[choice] + frame.height / 2; };

    std::ostringstream replay;
    replay << Click(60, 640, 650) << Click(120, 640, 650) << "190 move " << centreX << " " << centreY(0)
           << "\n"
           << "200 capture " << (root_ / "choices.png").string() << "\n"
           << Click(210, centreX, centreY(0)) << Click(300, 640, 650) << Click(400, centreX, centreY(0))
           << Click(500, centreX, centreY(1)) << "600 variables " << (root_ / "variables.txt").string()
           << "\n"
           << "601 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    const DecodedPicture shown = ReadPicture(root_ / "choices.png");
    ASSERT_EQ(shown.width, 1280);
    for (int choice = 0; choice < 2; ++choice) {
        // Inside the frame's rounded rim.
        const TextContrast contrast =
            MeasureTextContrast(shown, boxX + 8, boxY[choice] + 4, frame.width - 16, frame.height - 8);
        EXPECT_GE(contrast.ratio, 4.5) << "choice " << choice;
        EXPECT_GT(contrast.textPixels, 100u) << "choice " << choice;
    }
    const std::string variables = ReadText(root_ / "variables.txt");
    EXPECT_NE(variables.find("V1=1\n"), std::string::npos) << variables;
    EXPECT_NE(variables.find("V2=2\n"), std::string::npos) << variables;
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
        EXPECT_NE(ReadText(root_ / "build.txt").find("qvtool config: config.txt: " + words + "\n"),
                  std::string::npos)
            << words << "\n"
            << ReadText(root_ / "build.txt");
        const DecodedPicture shown = ReadPicture(root_ / "mygame" / "sized.png");
        EXPECT_EQ(shown.width, 640);
        EXPECT_EQ(shown.height, 480);
    }
}

} // namespace
