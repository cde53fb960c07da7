// The sample game played by the built program in the headless kit, driven by a replay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <bit>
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
#include "support/Golden.h"
#include "support/SampleTitle.h"
#include "support/SoundFixtures.h"

namespace {

namespace fs = std::filesystem;

// Where the sample's choices and its lamp-room map are: the first choice over the lens,
// the second over the window, and a place that is neither.
struct Point {
    int x;
    int y;
};
constexpr Point kFirstChoice = {640, 320};
constexpr Point kSecondChoice = {850, 370};
constexpr Point kNowhere = {100, 100};

// `count` clicks at `at`, 30 frames apart from `first`.
std::string Clicks(int first, int count, Point at) {
    std::ostringstream replay;
    for (int i = 0; i < count; ++i) {
        const int frame = first + 30 * i;
        replay << frame << " press left " << at.x << " " << at.y << "\n"
               << frame + 1 << " release left " << at.x << " " << at.y << "\n";
    }
    return replay.str();
}

// A copy of the built sample in a temporary folder, so that the settings and the files a run
// writes (system save, glyph cache, logs) never touch the build.
class SampleGame : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "runtime");
        const fs::path data = fs::path(TOLV_BINARY_DIR) / "sample" / "ソルヴェナA";
        ASSERT_TRUE(fs::exists(data / "qv_scr.qvx")) << "the build makes the sample game";
        fs::copy(data, root_ / "work" / "ソルヴェナA", fs::copy_options::recursive);
    }

    // Runs the program on the replay text, every skipped frame checked against a fresh compose
    // of it; its exit status. extraEnvironment: "NAME='value' ".
    int Play(const std::string& replay, const std::string& extraEnvironment = "") {
        std::ofstream(root_ / "replay.txt") << replay;
        const std::string command =
            "cd '" + (root_ / "work").string() + "' && env " + extraEnvironment +
            "TOLV_KIT=headless TOLV_CHECK_REDRAW=1 TOLV_REPLAY='" + (root_ / "replay.txt").string() +
            "' XDG_CONFIG_HOME='" + (root_ / "config").string() + "' XDG_DATA_HOME='" +
            (root_ / "data").string() + "' XDG_CACHE_HOME='" + (root_ / "cache").string() +
            "' XDG_STATE_HOME='" + (root_ / "state").string() + "' XDG_RUNTIME_DIR='" +
            (root_ / "runtime").string() + "' HOME='" + root_.string() + "' timeout -s KILL 900 '" +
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
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
        }
        return values;
    }

    static int Get(const std::map<std::string, int>& values, const std::string& name) {
        auto found = values.find(name);
        return found == values.end() ? 0 : found->second;
    }

    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string Stderr() const { return ReadBytes("stderr.txt"); }

    // What the headless device mixed during a run with TOLV_HEADLESS_AUDIO=file: interleaved
    // stereo floats at 48000 frames a second.
    std::vector<float> HeardMix(const std::string& file) const {
        const std::string bytes = ReadBytes(file);
        DecodedSound mix;
        std::string problem;
        EXPECT_TRUE(DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &mix, &problem))
            << problem;
        EXPECT_EQ(mix.rate, kMixRate);
        std::vector<float> heard(mix.samples.begin(), mix.samples.end());
        for (float& sample : heard)
            sample /= 32768.0f;
        return heard;
    }
    static constexpr int kMixRate = 48000;
    // The mix's frame where the story starts, after the title: 16 ms a frame.
    static constexpr int kStoryStartAt = kStoryStartFrame * 16 * kMixRate / 1000;

    // The rectangle (x, y, w, h) of a captured frame, as B, G, R, A rows.
    std::vector<uint8_t> CapturedArea(const std::string& name, int x, int y, int w, int h) const {
        const std::string png = ReadBytes(name);
        DecodedPicture picture;
        std::string error;
        EXPECT_TRUE(
            DecodePictureBytes(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &picture, &error))
            << error;
        std::vector<uint8_t> area;
        if (picture.width < x + w || picture.height < y + h) return area;
        for (int row = y; row < y + h; ++row) {
            const auto start = picture.bgra.begin() + (static_cast<ptrdiff_t>(row) * picture.width + x) * 4;
            area.insert(area.end(), start, start + static_cast<ptrdiff_t>(w) * 4);
        }
        return area;
    }

    fs::path DataFolder() const { return root_ / "work" / "ソルヴェナA"; }

    // The bytes of the copy's script archive and where the entry `name` starts in them.
    std::vector<uint8_t> ScriptArchive(const std::string& name, size_t* entryOffset) const {
        std::ifstream in(DataFolder() / "qv_scr.qvx", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto u16 = [&](size_t at) { return size_t{bytes.at(at)} | size_t{bytes.at(at + 1)} << 8; };
        auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
        const size_t recordSize = u16(4), count = u16(6);
        for (size_t j = 0; j < count; ++j) {
            const size_t at = 16 + recordSize * j;
            if (std::string(reinterpret_cast<const char*>(&bytes.at(at))) == name)
                *entryOffset = u32(at + recordSize - 4);
        }
        return bytes;
    }

    // The sample's scripts with `start` in place of its first script, so a run goes straight to
    // what it looks at.
    void ReplaceStartScript(const std::string& start) const {
        // Every source in one folder: the compiler reads the global defines beside them.
        fs::create_directories(root_ / "src");
        std::string sources, compiled;
        for (const auto& entry : fs::directory_iterator(fs::path(TOLV_SOURCE_DIR) / "sample" / "scripts")) {
            const std::string name = entry.path().stem().string();
            if (name != "_start") fs::copy_file(entry.path(), root_ / "src" / entry.path().filename());
        }
        std::ofstream(root_ / "src" / "_start.S") << start;
        for (const auto& entry : fs::directory_iterator(root_ / "src")) {
            const std::string name = entry.path().stem().string();
            sources += " '" + entry.path().string() + "'";
            if (name != "_DEF") compiled += " '" + (root_ / "out" / (name + ".CMP")).string() + "'";
        }
        const std::string qvtool = "'" + std::string(TOLV_BINARY_DIR) + "/qvtool'";
        const std::string build = qvtool + " compile --utf8 --config '" +
                                  (DataFolder() / "_CONFIG.QVX").string() + "' --out '" +
                                  (root_ / "out").string() + "'" + sources + " && " + qvtool +
                                  " pack scripts '" + (DataFolder() / "qv_scr.qvx").string() + "'" + compiled;
        ASSERT_EQ(std::system(build.c_str()), 0);
    }

    static DecodedPicture ReadPicture(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        DecodedPicture picture;
        std::string error;
        EXPECT_TRUE(DecodePictureBytes(png.data(), png.size(), &picture, &error)) << path << ": " << error;
        return picture;
    }

    void WriteScriptArchive(const std::vector<uint8_t>& bytes) const {
        std::ofstream(DataFolder() / "qv_scr.qvx", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
    fs::path root_ = scratch_.Path();
};

// The whole story as the player clicks it, shared with the benchmarks and the soak run: it
// ends in a quit after the story went back to its title, so a run that looks further on adds
// its own earlier quit.
std::string StoryReplay() {
    std::ifstream in(fs::path(TOLV_SOURCE_DIR) / "sample" / "story.replay", std::ios::binary);
    EXPECT_TRUE(in) << "sample/story.replay";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Clicks the story on, page by page, through the credits roll and the flowchart that follow it
// to its last page, and looks at the variables on the way and at the end.
TEST_F(SampleGame, TheStoryRunsFromStartToEnd) {
    std::ostringstream replay;
    replay << kStoryStartFrame + 5 << " variables " << (root_ / "first-page.txt").string() << "\n"
           << StoryReplay();
    // The roll takes no clicks before the game has been cleared; after it the flowchart opens,
    // and the right button closes it from its chapter view. One more page, then the end.
    replay << "2500 variables " << (root_ / "rolling.txt").string() << "\n"
           << "2500 capture " << (root_ / "rolling.png").string() << "\n"
           << "3080 variables " << (root_ / "flowchart.txt").string() << "\n"
           << "3150 variables " << (root_ / "last-page.txt").string() << "\n";
    // After the end, back at the title, W switches to the full-screen window: the picture stays.
    replay << "3200 variables " << (root_ / "end.txt").string() << "\n"
           << "3200 capture " << (root_ / "end.png").string() << "\n"
           << "3210 keydown 17\n3211 keyup 17\n"
           << "3260 capture " << (root_ / "full-screen.png").string() << "\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();

    // The story's first script waits on its first page: its counters are set, the call has not
    // happened yet.
    const auto first = Variables("first-page.txt");
    EXPECT_EQ(Get(first, "V2"), 3);
    EXPECT_EQ(Get(first, "V1"), 0);
    EXPECT_EQ(Get(first, "V99"), 0);
    // TITLEMODE 0 put the game in play.
    EXPECT_EQ(Get(first, "S1"), 1);

    // The credits roll: the music plays once, the message window is gone, the lines rise over
    // the backgrounds; the game is not cleared yet.
    const auto rolling = Variables("rolling.txt");
    EXPECT_EQ(Get(rolling, "S17"), 1);
    EXPECT_EQ(Get(rolling, "S14"), 0);
    EXPECT_EQ(Get(rolling, "S808"), 1);
    EXPECT_EQ(Get(rolling, "E999"), 0);
    EXPECT_EQ(Get(rolling, "V99"), 0);

    // The roll faded the music out and ended; the game is cleared and the flowchart plays its
    // own track with saving held; both chapters the story passed are open.
    const auto flowchart = Variables("flowchart.txt");
    EXPECT_EQ(Get(flowchart, "S17"), 0);
    EXPECT_EQ(Get(flowchart, "E999"), 1);
    EXPECT_EQ(Get(flowchart, "S808"), 35);
    EXPECT_EQ(Get(flowchart, "S0"), 1);
    for (const char* flag : {"E110", "E111", "E112", "E120", "E121"})
        EXPECT_EQ(Get(flowchart, flag), 1) << flag;
    EXPECT_EQ(Get(flowchart, "E113"), 0) << "the other way home was never taken";

    // On the last page: the call counted three windows (1 + 2 + 3), the first scene jumped
    // over its unread line to its label, called the oil script at a label.
    const auto last = Variables("last-page.txt");
    EXPECT_EQ(Get(last, "V1"), 3);
    EXPECT_EQ(Get(last, "V3"), 6);
    EXPECT_EQ(Get(last, "V10"), 1);
    EXPECT_EQ(Get(last, "V20"), 80);
    EXPECT_EQ(Get(last, "V11"), 1);
    EXPECT_EQ(Get(last, "V12"), 1);
    EXPECT_EQ(Get(last, "V14"), 1) << "the practice battle was won";
    EXPECT_EQ(Get(last, "V13"), 1);
    EXPECT_EQ(Get(last, "V99"), 1);
    EXPECT_EQ(Get(last, "S16"), 60);
    // The story's track 1 plays again after the flowchart, to the end.
    EXPECT_EQ(Get(last, "S808"), 1);
    EXPECT_EQ(Get(last, "S851"), 1);
    // Its click ends the story where a player expects it, on the title (out of play, no
    // saving), and not by a return that has no caller.
    const auto end = Variables("end.txt");
    EXPECT_EQ(Get(end, "S1"), 0);
    EXPECT_EQ(Get(end, "S0"), 1);
    EXPECT_EQ(Stderr().find("ネストエラー"), std::string::npos) << Stderr();
    EXPECT_EQ(Stderr().find("がない"), std::string::npos) << "every picture and sound is there: " << Stderr();
    EXPECT_TRUE(fs::exists(root_ / "end.png"));
    EXPECT_EQ(ReadBytes("full-screen.png"), ReadBytes("end.png")) << "the full screen shows the last picture";
    // The door's choice and the lamp room's map each saved on the auto-save page (9, ten
    // slots a page), the newest first.
    const fs::path saves = root_ / "data" / "tolv" / "Vantorel" / "tolv sample" / "save";
    EXPECT_TRUE(fs::exists(saves / "save81.sav"));
    EXPECT_TRUE(fs::exists(saves / "save82.sav"));
    EXPECT_FALSE(fs::exists(saves / "save83.sav"));
    EXPECT_NE(ReadBytes("rolling.png"), ReadBytes("end.png"));
}

// The pointer passes over the whole screen, row by row, one point a frame from `first` to
// `last`: over every control of whatever is shown, lighting and leaving each.
std::string PointerSweep(int first, int last) {
    constexpr int kStep = 40;
    std::ostringstream replay;
    int point = 0;
    for (int frame = first; frame < last; ++frame, ++point) {
        const int columns = 1280 / kStep, rows = 720 / kStep;
        const int row = point / columns % rows, column = point % columns;
        // Back and forth, so that the pointer never jumps across the screen within a sweep.
        const int x = (row % 2 == 0 ? column : columns - 1 - column) * kStep + kStep / 2;
        replay << frame << " move " << x << " " << row * kStep + kStep / 2 << "\n";
    }
    return replay.str();
}

// The whole story as TheStoryRunsFromStartToEnd plays it, with the pointer sweeping the screen
// all the while: over the opening movie, the pages and their quick buttons, the door's choices,
// the lamp room's map, the battle, the credits and the flowchart. Every skipped frame is checked,
// so a look left lit after the pointer moved on stops the run.
TEST_F(SampleGame, ThePointerSweepingEveryControlThroughTheStoryLeavesNoStaleFrame) {
    std::ostringstream replay;
    // Moves come first within a frame: a click's own position wins.
    replay << PointerSweep(5, 3240) << StoryReplay() << "3150 variables "
           << (root_ / "last-page.txt").string() << "\n3240 variables " << (root_ / "end.txt").string()
           << "\n3241 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();
    const auto last = Variables("last-page.txt");
    EXPECT_EQ(Get(last, "V99"), 1) << "the story reached its last page";
    EXPECT_EQ(Get(last, "V13"), 1) << "the map's lens was taken";
    EXPECT_EQ(Get(last, "V14"), 1) << "the battle was won with the pointer moving all the while";
    EXPECT_EQ(Get(Variables("end.txt"), "S1"), 0) << "back on the title";
}

// Everything a run writes goes to the player's folders for the game, named after the
// definition's vendor and section; the game's own folder is only read, so it may be read-only.
TEST_F(SampleGame, WritesOnlyToThePlayersFolders) {
    const fs::path game = root_ / "work" / "ソルヴェナA";
    auto listing = [&] {
        std::vector<std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(game))
            entries.push_back(entry.path().string() + " " +
                              std::to_string(entry.is_regular_file() ? fs::file_size(entry) : 0));
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    const std::vector<std::string> before = listing();
    fs::permissions(game, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(Play("30 press left 640 360\n31 release left 640 360\n60 quit\n"), 0) << Stderr();
    fs::permissions(game, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(fs::is_directory(root_ / "data" / "tolv" / "Vantorel" / "tolv sample" / "save"));
    EXPECT_TRUE(fs::exists(root_ / "cache" / "tolv" / "Vantorel" / "tolv sample" / "_FONTSET.QVX"));
    EXPECT_TRUE(fs::exists(root_ / "config" / "tolv" / "Vantorel.ini"));
}

// What the player hears of the story, as the headless device mixed it: the streamed music
// never breaks off while the ring is refilled, the voice, the effects and the sea sound join it
// without clipping.
TEST_F(SampleGame, TheStoryIsHeardWithoutGapsOrClipping) {
    const std::string mixFile = (root_ / "mix.wav").string();
    ASSERT_EQ(Play(StoryReplay() + std::to_string(kStoryStartFrame + 821) + " quit\n",
                   "TOLV_HEADLESS_AUDIO='" + mixFile + "' "),
              0)
        << Stderr();
    const std::vector<float> heard = HeardMix("mix.wav");
    const size_t frames = heard.size() / 2;
    EXPECT_GT(frames, size_t(kMixRate) * 10) << "the replay lasts over ten seconds";
    // The title is quiet; the story's music starts with it.
    for (size_t at = kStoryStartAt + kMixRate / 2; at + kMixRate / 4 <= frames; at += kMixRate / 4)
        EXPECT_GT(MixRms(heard, at, kMixRate / 4), 0.05) << "a gap at " << double(at) / kMixRate << " s";
    const auto [low, high] = std::minmax_element(heard.begin(), heard.end());
    EXPECT_LT(std::max(-*low, *high), 32767.0f / 32768.0f) << "clipped";
}

// The opening's sound, a 440 Hz tone, is heard over the music (a chord of 220 and 330 Hz) by a
// player who chose movies (the movie's sound track) or pictures (the sound effect of the
// sequence's name), and by no one else.
TEST_F(SampleGame, TheOpeningMoviesSoundIsHeardWithIt) {
    double tone[3] = {};
    for (int movieType : {0, 1, 2}) {
        fs::create_directories(root_ / "config" / "tolv");
        std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini")
            << "[tolv sample]\nMOVIE_TYPE=" << movieType << "\n";
        const std::string mixFile = (root_ / "opening.wav").string();
        ASSERT_EQ(Play(ThroughTheTitle("120 quit\n"), "TOLV_HEADLESS_AUDIO='" + mixFile + "' "), 0)
            << Stderr();
        EXPECT_EQ(Stderr().find("OP"), std::string::npos) << "movie type " << movieType << ": " << Stderr();
        // From 0.3 s to 1.8 s into the two seconds of the opening, which follows the title.
        tone[movieType] = MixToneAmplitude(HeardMix("opening.wav"), kMixRate,
                                           kStoryStartAt + kMixRate * 3 / 10, kMixRate * 3 / 2, 440);
    }
    EXPECT_LT(tone[1], 0.01);
    EXPECT_GT(tone[2], 0.15) << "the tone is a quarter of full scale at the movie's full volume";
    EXPECT_GT(tone[0], 0.1) << "the picture sequence's sound effect";
}

TEST_F(SampleGame, WithoutClicksTheStoryWaitsOnItsFirstPage) {
    ASSERT_EQ(Play(ThroughTheTitle("150 variables " + (root_ / "waiting.txt").string() + "\n151 quit\n")), 0)
        << Stderr();
    const auto waiting = Variables("waiting.txt");
    EXPECT_EQ(Get(waiting, "V2"), 3);
    EXPECT_EQ(Get(waiting, "V1"), 0);
    EXPECT_EQ(Get(waiting, "V99"), 0);
}

// The opening before the first page: the picture sequence (the default), the movie, or
// nothing, by the player's movie setting; a click skips it. At frame 40 the opening is at
// dusk, warm at the bottom of the screen, where the scene has its dark message window.
TEST_F(SampleGame, TheOpeningPlaysAsTheMovieSettingSaysAndAClickSkipsIt) {
    struct Case {
        int movieType;
        bool click;
        bool openingShown;
    } cases[] = {{0, false, true}, {2, false, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("movie type " + std::to_string(c.movieType) + (c.click ? " with a click" : ""));
        fs::create_directories(root_ / "config" / "tolv");
        std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini")
            << "[tolv sample]\nMOVIE_TYPE=" << c.movieType << "\n";
        const fs::path capture = root_ / "opening.png";
        std::string replay = c.click ? "20 press left 640 360\n21 release left 640 360\n" : "";
        replay += "40 capture " + capture.string() + "\n41 quit\n";
        ASSERT_EQ(Play(ThroughTheTitle(replay)), 0) << Stderr();
        const DecodedPicture picture = ReadPicture(capture);
        ASSERT_FALSE(picture.bgra.empty());
        const uint8_t* bottom =
            &picture.bgra[(size_t(picture.height - 10) * size_t(picture.width) + 640) * 4];
        EXPECT_EQ(bottom[2] > 55, c.openingShown) << "red " << int(bottom[2]);
    }
}

// A tap whose press and release reach the program in the same frame turns the page as a
// slower click does: the counting windows after the first page are clicked through.
TEST_F(SampleGame, QuickClicksInOneFrameTurnPages) {
    std::ostringstream replay;
    for (int frame : {30, 60, 90, 120})
        replay << frame << " press left 640 360\n" << frame << " release left 640 360\n";
    replay << "150 variables " << (root_ / "clicked.txt").string() << "\n151 quit\n";
    ASSERT_EQ(Play(ThroughTheTitle(replay.str())), 0) << Stderr();
    const auto clicked = Variables("clicked.txt");
    EXPECT_EQ(Get(clicked, "V1"), 3);
    EXPECT_EQ(Get(clicked, "V3"), 6);
}

// Found by playing damaged copies: one flipped bit that makes the first script's code size
// smaller than its code froze the game for ever. The script stops with a report instead, and
// the replay still reaches its end.
TEST_F(SampleGame, AFirstScriptCutShortStopsWithAReportAndTheGameGoesOn) {
    size_t entry = 0;
    std::vector<uint8_t> archive = ScriptArchive("_start", &entry);
    ASSERT_GT(entry, 0u);
    // The highest set bit of the code size (its low byte is stored plain, in the entry header).
    uint8_t& codeSize = archive.at(entry + 4);
    ASSERT_NE(codeSize, 0);
    codeSize = static_cast<uint8_t>(codeSize & ~(0x80 >> std::countl_zero(codeSize)));
    WriteScriptArchive(archive);

    ASSERT_EQ(Play("60 variables " + (root_ / "stopped.txt").string() + "\n61 quit\n"), 0) << Stderr();
    EXPECT_TRUE(fs::exists(root_ / "stopped.txt")) << "frames went on after the fault";
    EXPECT_NE(Stderr().find("コード範囲外 _START"), std::string::npos) << Stderr();
}

TEST_F(SampleGame, ADamagedScriptArchiveIsNamedWithWhatIsWrong) {
    size_t entry = 0;
    std::vector<uint8_t> archive = ScriptArchive("_start", &entry);
    // A record count far past the end of the file.
    archive.at(7) = 0xFF;
    WriteScriptArchive(archive);

    // The message waits for a key.
    EXPECT_EQ(Play("5 keydown enter\n6 keyup enter\n"), 1);
    const std::string messages = Stderr();
    EXPECT_NE(messages.find("tolv: a file the start needs is damaged: qv_scr.qvx: "), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("pass the end of the file"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("not in the script archives"), std::string::npos) << messages;
}

// The first script replaced by a loop without a wait. Headless, where the clock stands still
// while the script steps, each frame runs a fixed number of steps: the replay reaches its end,
// and plays the same each time.
TEST_F(SampleGame, AWaitlessLoopLetsTheReplayReachQuit) {
    ASSERT_NO_FATAL_FAILURE(ReplaceStartScript(":TOP\n!V1=V1+1\n@GO TOP\n"));

    int counted[2] = {};
    for (int& count : counted) {
        ASSERT_EQ(Play("30 variables " + (root_ / "loop.txt").string() + "\n31 quit\n"), 0) << Stderr();
        count = Get(Variables("loop.txt"), "V1");
    }
    EXPECT_GE(counted[0], 1000) << "the loop went on over many frames";
    EXPECT_EQ(counted[0], counted[1]);
}

// The scene "beam": Haru's voice line times two background changes (SYNC), to the shore at
// 1.2 s and back to the lamp room at 2.8 s, while the line waits for its click. A click stops
// the voice, and with it the change still to come.
TEST_F(SampleGame, TheBackgroundChangesAtTheTimesOfTheVoiceLine) {
    ASSERT_NO_FATAL_FAILURE(ReplaceStartScript("@BG BG_LAMP,0\n@CALL beam\n!V99=1\n@END\n"));
    // Which background a capture shows above the message window, by the sample's own art.
    const auto background = [&](const fs::path& capture) -> std::string {
        const DecodedPicture shown = ReadPicture(capture);
        const size_t at = (size_t(100) * size_t(shown.width) + 640) * 4;
        for (const char* name : {"BG_LAMP", "BG_SHORE", "BG_STAIRS"}) {
            const DecodedPicture art =
                ReadPicture(fs::path(TOLV_BINARY_DIR) / "sample" / "art" / (std::string(name) + ".png"));
            bool near = art.width == shown.width && art.height == shown.height;
            for (int c = 0; near && c < 3; ++c)
                near = std::abs(int(shown.bgra[at + c]) - int(art.bgra[at + c])) <= 8;
            if (near) return name;
        }
        return "none";
    };
    const struct {
        bool click;
        const char* last;
    } cases[] = {{false, "BG_LAMP"}, {true, "BG_SHORE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click ? "clicked at two seconds" : "not clicked");
        std::ostringstream replay;
        // Voice time is about the frame x 16 ms: the scene starts in the first frames.
        replay << "40 capture " << (root_ / "before.png").string() << "\n"
               << "125 capture " << (root_ / "between.png").string() << "\n";
        if (c.click) replay << "126 press left 640 360\n127 release left 640 360\n";
        replay << "230 capture " << (root_ / "after.png").string() << "\n"
               << "230 variables " << (root_ / "after.txt").string() << "\n231 quit\n";
        ASSERT_EQ(Play(replay.str()), 0) << Stderr();
        EXPECT_EQ(background(root_ / "before.png"), "BG_LAMP");
        EXPECT_EQ(background(root_ / "between.png"), "BG_SHORE");
        EXPECT_EQ(background(root_ / "after.png"), c.last);
        EXPECT_EQ(Get(Variables("after.txt"), "V99"), c.click ? 1 : 0) << "the line waits for its click";
    }
}

TEST_F(SampleGame, AMissingPictureArchiveIsOneWarningLine) {
    fs::remove(DataFolder() / "qv_gra.qvx");
    ASSERT_EQ(Play("30 quit\n"), 0) << Stderr();
    std::istringstream lines(Stderr());
    int warnings = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("qv_gra.qvx") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << Stderr();
}

// Neither the settings nor the saves can be written: a file stands where each folder should be.
TEST_F(SampleGame, FoldersThatCannotBeWrittenAreOneWarningEach) {
    for (const char* home : {"config", "data"}) {
        fs::remove_all(root_ / home);
        std::ofstream(root_ / home) << "not a folder";
    }
    ASSERT_EQ(Play("30 quit\n"), 0) << Stderr();
    int settings = 0, saves = 0, aboutSaves = 0;
    std::istringstream lines(Stderr());
    for (std::string line; std::getline(lines, line);) {
        settings += line.find((root_ / "config").string()) != std::string::npos;
        saves += line.find("cannot be written: the game plays, but saves are not kept") != std::string::npos;
        aboutSaves += line.find((root_ / "data").string()) != std::string::npos;
    }
    EXPECT_EQ(settings, 1) << Stderr();
    EXPECT_EQ(saves, 1) << Stderr();
    EXPECT_EQ(aboutSaves, 1) << "the save folder is said once: " << Stderr();
}

TEST_F(SampleGame, ABadReplayIsReportedBeforeAnythingRuns) {
    EXPECT_EQ(Play("10 press sideways 1 2\n"), 1);
    EXPECT_NE(Stderr().find("line 1"), std::string::npos) << Stderr();
}

// The door's second choice, counting the windows again and seeing all three, and the map's
// window. The clicks push the heroine in the practice battle, which is lost all the same; the
// story runs on through the credits roll to the flowchart, closed by the right button, and its
// last page.
TEST_F(SampleGame, TheDoorsSecondChoiceAndTheLampRoomsWindowAreTaken) {
    ASSERT_EQ(Play(ThroughTheTitle(Clicks(30, 90, kSecondChoice) +
                                   "3450 press right 640 360\n3451 release right 640 360\n"
                                   "3510 variables " +
                                   (root_ / "second.txt").string() + "\n3511 quit\n")),
              0)
        << Stderr();
    const auto second = Variables("second.txt");
    EXPECT_EQ(Get(second, "V12"), 2);
    EXPECT_EQ(Get(second, "V2"), 3) << "three windows seen in the mist";
    EXPECT_EQ(Get(second, "V13"), 2);
    EXPECT_EQ(Get(second, "V99"), 1);
    EXPECT_EQ(Get(second, "E113"), 0) << "the way home was not taken";
    EXPECT_EQ(Get(second, "V14"), 2) << "the battle was lost";
}

// The cancel case, taken by a right click while the choices wait (clicks elsewhere pick
// nothing), then the map's lens. The frames of the shown choices and of the hovered lens are
// compared with their goldens.
TEST_F(SampleGame, TheDoorsCancelCaseAndTheLampRoomsLensAreTaken) {
    std::ostringstream replay;
    replay << Clicks(30, 20, kNowhere) << "632 move 640 380\n"
           << "636 capture " << (root_ / "choices.png").string() << "\n"
           << "640 press right 640 380\n641 release right 640 380\n"
           << "650 variables " << (root_ / "cancelled.txt").string() << "\n"
           << Clicks(660, 14, kNowhere) << "1080 move 640 320\n"
           << "1086 capture " << (root_ / "map.png").string() << "\n"
           << Clicks(1090, 4, kFirstChoice) << "1220 variables " << (root_ / "lens.txt").string()
           << "\n1221 quit\n";
    ASSERT_EQ(Play(ThroughTheTitle(replay.str())), 0) << Stderr();
    const auto cancelled = Variables("cancelled.txt");
    EXPECT_EQ(Get(cancelled, "V12"), 3);
    EXPECT_EQ(Get(cancelled, "V13"), 0);
    EXPECT_EQ(Get(Variables("lens.txt"), "V13"), 1);

    const std::vector<uint8_t> choices = CapturedArea("choices.png", 380, 290, 520, 120);
    ASSERT_FALSE(choices.empty());
    ExpectMatchesGolden("select_sample_choices", choices.data(), 520, 120);
    const std::vector<uint8_t> map = CapturedArea("map.png", 520, 100, 480, 340);
    ASSERT_FALSE(map.empty());
    ExpectMatchesGolden("select_sample_map_lens", map.data(), 480, 340);
}

// Counting the windows again in the mist and seeing only two of the three: the count does not
// match, and the two go home. That scene marks its node of the flowchart and ends on the title.
TEST_F(SampleGame, AWrongCountInTheMistGoesHomeToTheTitle) {
    // No opening movie: the first page comes at once.
    fs::create_directories(root_ / "config" / "tolv");
    std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini") << "[tolv sample]\nMOVIE_TYPE=1\n";
    // Six clicks reach the door's choice and take its second; the next turns the page, the one
    // after picks the first answer of the count, and one more reads the way home.
    ASSERT_EQ(Play(ThroughTheTitle(Clicks(30, 6, kSecondChoice) + Clicks(210, 3, kFirstChoice) +
                                   "250 variables " + (root_ / "home.txt").string() + "\n300 variables " +
                                   (root_ / "title.txt").string() + "\n301 quit\n")),
              0)
        << Stderr();
    const auto home = Variables("home.txt");
    EXPECT_EQ(Get(home, "V2"), 2);
    EXPECT_EQ(Get(home, "V1"), 2) << "counted as far as the windows seen";
    EXPECT_EQ(Get(home, "V99"), 2);
    EXPECT_EQ(Get(home, "E113"), 1);
    const auto title = Variables("title.txt");
    EXPECT_EQ(Get(title, "S1"), 0) << "out of play, on the title";
    EXPECT_EQ(Get(title, "E113"), 1) << "kept in the system save";
}

} // namespace

// The story's replay wins the practice battle at its end: saving is locked while it runs, and
// the story takes the branch of the win. The battle's field is 1024 pixels wide; its pictures
// fill the rest of the screen with the rules.
TEST_F(SampleGame, ThePracticeBattleOfTheStoryIsWonAndTheStoryFollowsTheWin) {
    std::ostringstream replay;
    replay << "1300 variables " << (root_ / "battle.txt").string() << "\n"
           << "1300 capture " << (root_ / "battle.png").string() << "\n"
           << StoryReplay() << "2300 variables " << (root_ / "end.txt").string() << "\n2301 quit\n";
    ASSERT_EQ(Play(replay.str()), 0) << Stderr();
    const auto battle = Variables("battle.txt");
    EXPECT_EQ(Get(battle, "S0"), 3) << "no saving while the battle runs";
    EXPECT_EQ(Get(battle, "V100"), 0);
    const std::vector<uint8_t> corner = CapturedArea("battle.png", 1270, 710, 1, 1);
    ASSERT_EQ(corner.size(), 4u);
    EXPECT_GT(corner[0] + corner[1] + corner[2], 40) << "the rules panel fills the right of the screen";
    const auto end = Variables("end.txt");
    EXPECT_EQ(Get(end, "V100"), 1);
    EXPECT_EQ(Get(end, "V14"), 1);
    EXPECT_EQ(Get(end, "S0"), 0);
    EXPECT_EQ(Get(end, "S17"), 1) << "the story goes on to the credits after the battle";
}

namespace {

// The picture of a captured frame, B, G, R, A.
DecodedPicture ReadCapture(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedPicture picture;
    std::string error;
    EXPECT_TRUE(DecodePictureBytes(png.data(), png.size(), &picture, &error)) << error;
    return picture;
}

} // namespace

// The gallery keeps what the player saw: a first run opens it with everything locked, then
// plays the lamp-room scene (its pictures seen, its recollection unlocked, both kept in the
// system save). The next run finds them open, plays the scene again as a recollection from the
// gallery's second screen, and comes back to that screen when the scene ends.
TEST_F(SampleGame, TheGalleryKeepsWhatWasSeenAndARecollectionReturnsToIt) {
    const fs::path locked = root_ / "locked.png", gallery = root_ / "gallery.png";
    const fs::path before = root_ / "before.png", after = root_ / "after.png";
    // No opening movie: the drops come at once.
    fs::create_directories(root_ / "config" / "tolv");
    std::ofstream(root_ / "config" / "tolv" / "Vantorel.ini") << "[tolv sample]\nMOVIE_TYPE=1\n";
    std::ostringstream first;
    first << "10 drop extras.S\n80 move 200 200\n100 capture " << locked.string()
          << "\n"
          // Ctrl skips the pages; the clicks pass the rest and take the map's lens.
          << "110 drop s02.S\n125 keydown ctrl\n"
          << Clicks(130, 20, kFirstChoice) << "760 quit\n";
    ASSERT_EQ(Play(first.str()), 0) << Stderr();

    std::ostringstream second;
    second << "10 drop extras.S\n80 move 200 200\n100 capture " << gallery.string()
           << "\n"
           // The second tab: the scenes.
           << "101 press left 300 55\n102 release left 300 55\n"
           << "140 move 1000 400\n180 capture " << before.string() << "\n"
           << "181 press left 200 200\n182 release left 200 200\n"
           << "200 keydown ctrl\n"
           << Clicks(205, 22, kFirstChoice) << "840 keyup ctrl\n"
           << "860 move 1000 400\n900 capture " << after.string() << "\n"
           << "900 variables " << (root_ / "after.txt").string() << "\n901 quit\n";
    ASSERT_EQ(Play(second.str()), 0) << Stderr();

    const DecodedPicture page = ReadCapture(gallery);
    ExpectMatchesGolden("gallery_page", page.bgra.data(), page.width, page.height);
    // The lamp room, seen at the end of the first run, shows its thumbnail where the first run
    // showed the locked plate.
    const DecodedPicture firstPage = ReadCapture(locked);
    const size_t inside = (size_t(235) * size_t(page.width) + 570) * 4;
    EXPECT_NE(std::vector<uint8_t>(&page.bgra[inside], &page.bgra[inside] + 3),
              std::vector<uint8_t>(&firstPage.bgra[inside], &firstPage.bgra[inside] + 3));

    EXPECT_TRUE(ReadBytes("after.png") == ReadBytes("before.png")) << "back on the page it left";
    const auto end = Variables("after.txt");
    EXPECT_EQ(Get(end, "V99"), 1) << "the scene ran to its end";
    EXPECT_EQ(Get(end, "S1"), 0) << "no longer in a recollection";
}

// The music room, opened from the title's extras: its page names each track and carries the
// player's buttons, lit under the pointer. A click on the second track plays it (a chord of 196
// and 294 Hz, where the title was silent); the stop button ends it.
TEST_F(SampleGame, TheMusicRoomShowsItsTracksAndPlaysTheOneChosen) {
    const std::string mixFile = (root_ / "music.wav").string();
    std::ostringstream replay;
    // The title's second choice opens the extras; their third tab is the music room.
    replay << "30 press left 640 350\n31 release left 640 350\n"
           << "80 press left 480 55\n81 release left 480 55\n"
           << "120 move 410 610\n130 capture " << (root_ / "room.png").string() << "\n"
           << "140 press left 460 290\n141 release left 460 290\n"
           << "300 move 550 610\n310 capture " << (root_ / "playing.png").string() << "\n"
           << "311 press left 550 610\n312 release left 550 610\n"
           << "400 quit\n";
    ASSERT_EQ(Play(replay.str(), "TOLV_HEADLESS_AUDIO='" + mixFile + "' "), 0) << Stderr();
    const DecodedPicture room = ReadCapture(root_ / "room.png");
    ExpectMatchesGolden("music_room_page", room.bgra.data(), room.width, room.height);
    const DecodedPicture playing = ReadCapture(root_ / "playing.png");
    ExpectMatchesGolden("music_room_playing", playing.bgra.data(), playing.width, playing.height);

    const std::vector<float> heard = HeardMix("music.wav");
    const auto tone = [&](int firstFrame, double hz) {
        return MixToneAmplitude(heard, kMixRate, size_t(firstFrame) * 16 * kMixRate / 1000, kMixRate, hz);
    };
    EXPECT_LT(tone(60, 196), 0.01) << "nothing plays before a track is chosen";
    EXPECT_GT(tone(180, 196), 0.05) << "the second track plays";
    EXPECT_LT(tone(180, 220), 0.01) << "and not the first";
    EXPECT_LT(tone(330, 196), 0.01) << "the stop button ended it";
}
