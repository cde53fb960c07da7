// The player's settings file across a whole run of the sample in a window: a start, the glyph
// atlas built (which stores the font settings) and the exit leave every line that no setting of
// the run changed as the player wrote it, and read the values behind a byte-order mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/Sjis.h"
#include "support/SampleInProcess.h"
#include "support/SettingsFileWrites.h"

namespace {

namespace fs = std::filesystem;

class SampleSettingsFile : public SampleInProcess {
  protected:
    fs::path File() const { return root_ / "config" / "tolv" / "Vantorel.ini"; }
    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A start and an exit, with no glyph cache, so that the atlas is built and its font
    // settings stored; what the run said on stderr about the settings file.
    std::string StartAndQuit() {
        fs::remove_all(root_ / "cache");
        testing::internal::CaptureStderr();
        EXPECT_EQ(PlayReplay("30 quit\n"), 0);
        std::istringstream lines(testing::internal::GetCapturedStderr());
        std::string said;
        for (std::string line; std::getline(lines, line);)
            if (line.find(File().string()) != std::string::npos) said += line + "\n";
        return said;
    }
};

TEST_F(SampleSettingsFile, LinesNoSettingOfTheRunChangedStayAsThePlayerWroteThem) {
    // The settings a first start stores, the font the sample chooses among them.
    StartAndQuit();
    const std::string font = "FONT_NAME=" + SjisToUtf8(gFontName) + "\n";
    const std::string others = "MOVIE_TYPE=1\nFONT_BOLD=0\nFONT_Y_ADJ=0\n" + font;
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
        const char* said; // empty: nothing
    };
    const Case cases[] = {
        {"valid values in the player's order, with a comment",
         "; the player's own\n[tolv sample]\nCFG_SCR=0\nFONT_ADJ=00\n" + others, ""},
        {"a screen mode that is no number", "[tolv sample]\nCFG_SCR=x\nFONT_ADJ=0\n" + others,
         "\" line 2: CFG_SCR=x is not a whole number; 0 is used"},
        {"a font adjustment out of range", "[tolv sample]\nFONT_ADJ=40\n" + others,
         "\" line 2: FONT_ADJ=40 is outside -16..16; 16 is used"},
        {"a byte-order mark before the section", mark + "[tolv sample]\r\nFONT_ADJ=0\r\n" + others, ""},
        {"a byte-order mark before a comment", mark + "# mine\n[tolv sample]\nFONT_ADJ=0\n" + others, ""},
    };
    for (const Case& c : cases) {
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.text;
        gVarG[MovieType] = 0;
        const std::string said = StartAndQuit();
        EXPECT_EQ(Read(File()), c.text) << c.what;
        EXPECT_EQ(gVarG[MovieType], 1) << c.what << ": the player's values are read";
        if (*c.said == '\0') {
            EXPECT_EQ(said, "") << c.what;
        } else {
            EXPECT_EQ(said.find('\n'), said.size() - 1) << c.what << ": " << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        }
    }
}

// The four font lines a first start stores are one write; a start and exit that change
// nothing write nothing, in a window or with the full screen stored (which the exit leaves
// for a window and stores as it stood).
TEST_F(SampleSettingsFile, AStartWritesTheFileOnceForTheFontAndNeverForNothing) {
    SettingsFileWrites writes(File());
    StartAndQuit();
    EXPECT_EQ(writes.Count(), 1);
    const std::string stored = Read(File());
    EXPECT_NE(stored.find("FONT_Y_ADJ="), std::string::npos) << stored;
    StartAndQuit();
    EXPECT_EQ(writes.Count(), 1) << Read(File());
    std::ofstream(File(), std::ios::binary | std::ios::app) << "CFG_SCR=1\n";
    StartAndQuit();
    EXPECT_EQ(gScreenModeSetting, kWindowMode) << "the exit leaves the full screen";
    EXPECT_EQ(writes.Count(), 1) << Read(File());
    EXPECT_EQ(Read(File()), stored + "CFG_SCR=1\n");
}

} // namespace
