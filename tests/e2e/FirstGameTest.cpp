// The README's first game, built by the README's own steps exactly as they stand there, then
// played headless: its window menu opens every screen, its title item leads to its title, it
// saves, loads, quick-saves and quick-loads, its backlog can be read and its settings screen
// works, its end-game question ends the game, its bell is heard, its choices can be read and
// its loop ends when the player goes on; its build stops on a compile error.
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
// stand, and each block that a paragraph introduces with a file name (`scripts/_start.S`)
// written to that file. `replacements` gives a file other text: written in place of its block,
// or after the command block that makes it (`> config.txt`). The last step starts the game in
// a window; `play` stands in its place.
std::string FirstGameScript(const std::map<std::string, std::string>& replacements, const std::string& play) {
    const std::string readme = ReadText(fs::path(TOLV_SOURCE_DIR) / "README.md");
    const size_t start = readme.find("### Your first game");
    const size_t end = std::min(readme.find("\n## ", start + 1), readme.find("\n### ", start + 1));
    EXPECT_NE(start, std::string::npos);
    std::istringstream lines(readme.substr(start, end - start));
    // paragraph: the first line of the text that last stood before a block.
    std::string script = "set -e\n", line, paragraph, file, block;
    bool inBlock = false, inParagraph = false;
    auto writeFile = [](const std::string& name, const std::string& text) {
        return "cat > '" + name + "' <<'FIRST_GAME_FILE'\n" + text + "FIRST_GAME_FILE\n";
    };
    while (std::getline(lines, line)) {
        if (line.starts_with("```")) {
            if (inBlock) {
                auto replaced = replacements.find(file);
                if (!file.empty()) {
                    script += writeFile(file, replaced != replacements.end() ? replaced->second : block);
                } else {
                    script += block;
                    for (const auto& [name, text] : replacements)
                        if (block.find("> " + name) != std::string::npos) script += writeFile(name, text);
                }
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
            const size_t indent = line.find_first_not_of(' ');
            block += (indent != std::string::npos && line.substr(indent) == "../build/tolv")
                         ? line.substr(0, indent) + play + "\n"
                         : line + "\n";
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

    // Runs the README's steps with the game's start replaced by `play`; the script's exit status,
    // its output in build.txt.
    int RunBuild(const std::map<std::string, std::string>& replacements, const std::string& play) {
        std::ofstream(root_ / "build.sh") << FirstGameScript(replacements, play);
        const std::string command =
            "cd '" + root_.string() + "' && bash build.sh >'" + (root_ / "build.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Build(const std::map<std::string, std::string>& replacements = {}) {
        ASSERT_EQ(RunBuild(replacements, ":"), 0) << ReadText(root_ / "build.txt");
    }

    // The game started headless from its folder on the replay, in the test's own player folders.
    // The mix is named by a relative path, which counts from there.
    std::string GameCommand(const std::string& replay) {
        std::ofstream(root_ / "replay.txt") << replay;
        return "env TOLV_KIT=headless TOLV_CHECK_REDRAW=1 TOLV_REPLAY='" + (root_ / "replay.txt").string() +
               "' TOLV_HEADLESS_AUDIO=mix.wav XDG_CONFIG_HOME='" + (root_ / "config").string() +
               "' XDG_DATA_HOME='" + (root_ / "data").string() + "' XDG_CACHE_HOME='" +
               (root_ / "cache").string() + "' XDG_STATE_HOME='" + (root_ / "state").string() +
               "' XDG_RUNTIME_DIR='" + (root_ / "runtime").string() + "' HOME='" + root_.string() +
               "' timeout -s KILL 900 ../build/tolv";
    }

    // Plays the built game on the replay from the game's folder, as the README starts it; its
    // exit status.
    int Play(const std::string& replay) {
        const std::string command = "cd '" + (root_ / "mygame").string() + "' && " + GameCommand(replay) +
                                    " 2>'" + (root_ / "stderr.txt").string() + "'";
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

// A question's yes button (left), where the sample's panel pictures place it.
std::pair<int, int> YesButton() {
    const DecodedPicture panel = ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_PANEL.png");
    const DecodedPicture button =
        ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_PANEL_N1.png");
    return {(1280 - panel.width) / 2 + panel.width / 4,
            (720 - panel.height) / 2 + panel.height - button.height / 2 - 16};
}

// A variables file as NAME -> value; a name that is not there is 0.
std::map<std::string, int> Variables(const fs::path& path) {
    std::map<std::string, int> values;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line))
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    return values;
}

// The first game's two choices, stacked about the screen's middle line.
constexpr int kLookAroundY = 320, kGoOnY = 380;
// Keys as the replay names them (scan codes).
constexpr int kKeyS = 31, kKeyL = 38;

std::string Key(int frame, int key) {
    std::ostringstream out;
    out << frame << " keydown " << key << "\n" << frame + 1 << " keyup " << key << "\n";
    return out.str();
}

TEST_F(FirstGame, ItsMenuOpensEveryScreenItsBellRingsAndEndGameEndsIt) {
    Build();
    const auto [yesX, yesY] = YesButton();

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

// The window menu's title item asks, and yes leads to the title script: outside the game (S1 0)
// with the title's choices, whose first begins the story again (S1 1).
TEST_F(FirstGame, ItsTitleItemLeadsToTheTitleAndTheTitleBeginsTheStory) {
    Build();
    const auto [yesX, yesY] = YesButton();
    std::ostringstream replay;
    replay << "60 capture page.png\n"
           << "70 menu タイトルに戻る\n"
           << Click(130, yesX, yesY) << "250 capture title.png\n"
           << "251 variables " << (root_ / "title.txt").string() << "\n"
           << Click(260, 640, kLookAroundY) << "330 variables " << (root_ / "begun.txt").string() << "\n"
           << "331 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    EXPECT_EQ(Stderr().find("STITLE"), std::string::npos) << Stderr();
    EXPECT_EQ(Variables(root_ / "title.txt")["S1"], 0);
    EXPECT_EQ(Variables(root_ / "begun.txt")["S1"], 1);
    // The title shows its choices over the room, and no message window.
    EXPECT_GT(DifferingShare("mygame/page.png", "mygame/title.png", 0, 0, 1280, 720), 0.02);
}

// The first game's choices, the one under the pointer and the other, stand out from their boxes
// as WCAG asks of text (a contrast of 4.5 at least). "Look around" is picked twice, its second
// time left by @BREAK before its text, then "Go on" ends the loop.
TEST_F(FirstGame, ItsChoicesCanBeReadAndItsLoopEndsWhenThePlayerGoesOn) {
    Build();
    // Two boxes of the sample's choice frame, stacked 20 apart about the screen's middle line
    // (the sample's definition), and centred across the screen.
    const DecodedPicture frame = ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / "SYS_SEL.png");
    const int step = frame.height + 20;
    const int boxX = (1280 - frame.width) / 2;
    const int boxY[2] = {360 - step, 360};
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

// S saves quickly with its notice and L loads the newest quick save; the save screen saves into
// a slot that the load screen loads. V2 counts the looks around: 0 at the quick save, 1 in
// slot 1, 2 when the loads begin.
TEST_F(FirstGame, ItSavesAndLoadsASlotAndQuickSavesAndQuickLoads) {
    Build();
    const auto [yesX, yesY] = YesButton();
    const fs::path saves = root_ / "data" / "tolv" / "Me" / "first game" / "save";
    std::ostringstream replay;
    replay << Click(60, 640, 650) << Click(120, 640, 650) << "200 capture "
           << (root_ / "choices.png").string() << "\n"
           << Key(210, kKeyS) << "220 capture " << (root_ / "notice.png").string() << "\n"
           << Click(320, 640, kLookAroundY) << "400 menu セーブ\n"
           << Click(460, 340, 150) << Click(520, 640, 360, "right") << Click(580, 640, 650)
           << Click(640, 640, kLookAroundY) << "700 variables " << (root_ / "before.txt").string() << "\n"
           << Key(710, kKeyL) << "780 variables " << (root_ / "quick-loaded.txt").string() << "\n"
           << "800 menu ロード\n"
           << Click(860, 340, 150) << Click(920, yesX, yesY) << "1000 variables "
           << (root_ / "loaded.txt").string() << "\n"
           << "1001 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    // The notice stands over the choices, in the middle of the screen.
    EXPECT_GT(DifferingShare("choices.png", "notice.png", 420, 280, 440, 160), 0.2);
    EXPECT_TRUE(fs::exists(saves / "save91.sav")) << "the quick save, on page 10";
    EXPECT_TRUE(fs::exists(saves / "save01.sav"));
    EXPECT_EQ(Variables(root_ / "before.txt")["V2"], 2);
    EXPECT_EQ(Variables(root_ / "quick-loaded.txt")["V2"], 0);
    EXPECT_EQ(Variables(root_ / "loaded.txt")["V2"], 1);
    EXPECT_EQ(Stderr().find("is not made"), std::string::npos) << Stderr();
}

// The wheel opens the backlog, whose text stands out from its backdrop as WCAG asks of text;
// the settings screen's sliders and options change what they show, OK keeps it, cancel drops
// it, and the defaults put it back.
TEST_F(FirstGame, ItsBacklogCanBeReadAndItsSettingsScreenWorks) {
    Build();
    // The settings screen's controls, where the sample's definition places them.
    const int masterVolumeLeft[2] = {885, 112}, musicVolumeLeft[2] = {885, 152}, textAtOnce[2] = {420, 180};
    const int ok[2] = {850, 650}, cancel[2] = {1010, 650}, defaults[2] = {1170, 650};
    std::ostringstream replay;
    replay << Click(60, 640, 650) << Click(120, 640, 650) << "200 wheel 1\n"
           << "260 capture " << (root_ / "backlog.png").string() << "\n"
           << Click(270, 640, 360, "right") << "330 menu 設定\n"
           << Click(390, masterVolumeLeft[0], masterVolumeLeft[1]) << Click(400, textAtOnce[0], textAtOnce[1])
           << Click(410, ok[0], ok[1]) << "470 variables " << (root_ / "ok.txt").string() << "\n"
           << "480 menu 設定\n"
           << Click(540, musicVolumeLeft[0], musicVolumeLeft[1]) << Click(550, cancel[0], cancel[1])
           << "610 variables " << (root_ / "cancel.txt").string() << "\n"
           << "620 menu 設定\n"
           << Click(680, defaults[0], defaults[1]) << Click(690, ok[0], ok[1]) << "750 variables "
           << (root_ / "defaults.txt").string() << "\n"
           << "751 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    // The backlog's first row: the first page's line.
    const DecodedPicture backlog = ReadPicture(root_ / "backlog.png");
    ASSERT_EQ(backlog.width, 1280);
    const TextContrast contrast = MeasureTextContrast(backlog, 80, 100, 700, 40);
    EXPECT_GE(contrast.ratio, 4.5);
    EXPECT_GT(contrast.textPixels, 300u);

    // G90 the master volume, G91 the music's, G61 text shown at once.
    auto ok_ = Variables(root_ / "ok.txt"), cancelled = Variables(root_ / "cancel.txt"),
         defaulted = Variables(root_ / "defaults.txt");
    EXPECT_EQ(ok_["G90"], 0);
    EXPECT_EQ(ok_["G61"], 1);
    EXPECT_EQ(cancelled["G91"], 255);
    EXPECT_EQ(cancelled["G90"], 0);
    EXPECT_EQ(defaulted["G90"], 255);
    EXPECT_EQ(defaulted["G61"], 0);
}

// A script that does not compile cleanly stops the README's build block: the game does not
// start and the block ends with a status other than 0. The block's last step is the game's
// start, which here quits at once and leaves its variables behind.
TEST_F(FirstGame, TheBuildBlockStopsOnACompileError) {
    Build();
    const fs::path started = root_ / "started.txt";
    const std::string play = GameCommand("5 variables " + started.string() + "\n6 quit\n");
    const struct {
        const char* start;
        bool plays;
    } kCases[] = {
        {"@SAVECTRL 0\n@END\n", true},
        // An unknown command: the compiler still writes the script, with status 1.
        {"@SAVECTRL 0\n@NOSUCHCOMMAND 1\n@END\n", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.start);
        fs::remove(started);
        const int status = RunBuild({{"scripts/_start.S", c.start}}, play);
        EXPECT_EQ(status == 0, c.plays) << status << "\n" << ReadText(root_ / "build.txt");
        EXPECT_EQ(fs::exists(started), c.plays) << ReadText(root_ / "build.txt");
    }
}

// A definition that gives the quick saves and the auto-saves at choices no page saves nothing
// there, and says so once a run for each.
TEST_F(FirstGame, AQuickOrAutoSaveWithoutAPageIsSaidOnce) {
    std::string definition;
    std::istringstream lines(ReadText(fs::path(TOLV_SOURCE_DIR) / "sample" / "config.txt"));
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("cfg[181]") && !line.starts_with("cfg[182]")) definition += line + "\n";
    Build({{"config.txt", definition}});
    ASSERT_EQ(Play(Click(60, 640, 650) + Click(120, 640, 650) + Key(200, kKeyS) + Key(260, kKeyS) +
                   Click(320, 640, kLookAroundY) + Click(400, 640, 650) + Click(480, 640, kLookAroundY) +
                   "560 quit\n"),
              0)
        << Stderr();
    const std::string said = Stderr();
    for (const char* line :
         {"tolv: the quick save is not made, as the game definition gives it no page: cfg[182]\n",
          "tolv: the auto-save is not made, as the game definition gives it no page: cfg[181]\n"}) {
        const size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << said;
    }
    const fs::path saves = root_ / "data" / "tolv" / "Vantorel" / "tolv sample" / "save";
    EXPECT_FALSE(fs::exists(saves / "save81.sav"));
    EXPECT_FALSE(fs::exists(saves / "save91.sav"));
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
