// The start-up sequence against data folders made in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/StartUp.h"
#include "app/StartUpFixture.h"
#include "core/Init.h"
#include "core/ScriptVariables.h"
#include "kit/KitGlyph.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/Sound.h"
#include "scene/TextAtlas.h"
#include "scene/TextFonts.h"
#include "screens/Save.h"
#include "script/DefinitionList.h"
#include "support/OddFiles.h"

namespace {

class StartUp : public StartUpFolder {
  protected:
    // The log goes to the player's state folder for the game.
    std::string LogPath() const { return folder_.Path("state/tolv/tolv-test/start-up/") + kStartUpLogName; }
    std::string LogBytes() const {
        std::ifstream in(LogPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool LogExists() const { return std::filesystem::exists(LogPath()); }

    static std::string Lines(const std::vector<std::string>& utf8Lines) {
        std::string bytes;
        for (const std::string& line : utf8Lines)
            bytes += Utf8ToSjis(line) + "\r\n";
        return bytes;
    }
    static bool EndsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

TEST_F(StartUp, ACompleteFolderLoadsTheFirstScriptAndLogsEveryStep) {
    WriteScriptArchive({"_start", "_sprset", "_bgset"});
    gGameConfig[kCfgDefaultAutoSpeed] = 3;
    gGameConfig[kCfgDefaultTextSpeed] = 120;

    // Logging off: no log at all.
    EXPECT_EQ(RunStartUpSequence(), 0);
    EXPECT_FALSE(LogExists());
    ShutdownKit();

    ASSERT_TRUE(WriteGameSetting("INIT_LOG", 1));
    EXPECT_EQ(RunStartUpSequence(), 0);
    EXPECT_EQ(gQuitRequested, 0);
    EXPECT_EQ(gGameMode, kAdventureMode);
    EXPECT_EQ(gScriptSlots[0].name, "_START");
    EXPECT_EQ(gScriptSlots[0].pos, 0);
    EXPECT_EQ(gSaveDir, folder_.Path("data/tolv/tolv-test/start-up/save"));
    EXPECT_TRUE(std::filesystem::is_directory(gSaveDir));
    // The glyph cache is completed and written when the game ends.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("cache/tolv/tolv-test/start-up/_FONTSET.QVX")));
    CompleteFontAtlas();
    EXPECT_TRUE(std::filesystem::exists(folder_.Path("cache/tolv/tolv-test/start-up/_FONTSET.QVX")));
    EXPECT_FALSE(std::filesystem::exists(folder_.Path("save")));
    // No system save: the definitions give the speeds.
    EXPECT_EQ(gVarG[69], 3);
    EXPECT_EQ(gVarG[58], 120);
    // The reset keeps the display's rate that the start measured.
    EXPECT_EQ(gVarS[RefreshRate], 60);

    std::vector<std::string> expected = {"初期化開始", "DXLIB初期化成功", "共通データ読み込み開始",
                                         "スクリーンモード変更", "DXサウンド初期化開始"};
    if (gDirectSoundReady == 0) expected.push_back("DXサウンド初期化失敗");
    for (const char* line : {"FAT読み込み開始", "FAT読み込み終了", "バッファ作成開始", "初期スクリプト",
                             "フォント1", "ウィンドウ関係", "フォント2", "鑑賞データ", "フォント3",
                             "タイトル初期化", " _SPRSET", " _BGSET", "初期化完了"})
        expected.push_back(line);
    EXPECT_EQ(LogBytes(), Lines(expected));
    gGameConfig[kCfgDefaultAutoSpeed] = 0;
    gGameConfig[kCfgDefaultTextSpeed] = 0;
}

// The start-up log is written at every step: through a player's link it is made, and where the
// link leads to what is not a plain file the first step says so once and the rest stay quiet.
TEST_F(StartUp, OddLinksForTheLogAreWrittenThroughOrRefusedInOneLine) {
    Deadline deadline;
    WriteScriptArchive({"_start", "_sprset", "_bgset"});
    ASSERT_TRUE(WriteGameSetting("INIT_LOG", 1));
    std::filesystem::create_directories(std::filesystem::path(LogPath()).parent_path());
    for (const OddLink& odd : kOddLinks) {
        OddLinkCase link(odd, LogPath());
        if (link.Skipped()) continue;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunStartUpSequence(), 0) << odd.what;
        std::istringstream said(testing::internal::GetCapturedStderr());
        ShutdownKit();
        std::string aboutTheLog;
        for (std::string line; std::getline(said, line);)
            if (line.find(kStartUpLogName) != std::string::npos) aboutTheLog += line + "\n";
        link.Check(aboutTheLog);
    }
}

TEST_F(StartUp, TheFontListAndTheDefaultFace) {
    WriteScriptArchive({"_start"});
    ASSERT_EQ(RunStartUpSequence(), 0);
    EXPECT_EQ(gFontName, Utf8ToSjis("ＭＳ ゴシック"));
    // The project installs the IPA fonts; their Japanese names are the ones offered.
    const TextLineList& families = JapaneseFontFamilies();
    EXPECT_GE(families.IndexOf(Utf8ToSjis("IPAゴシック")), 0);
    EXPECT_EQ(families.IndexOf("IPAGothic"), -1);
    for (int i = 0; i < families.Count(); ++i) {
        ASSERT_FALSE(families[i].empty());
        EXPECT_NE(families[i][0], '@');
        if (i > 0) {
            EXPECT_LT(families[i - 1], families[i]);
        }
    }
    ShutdownKit();

    // A face the player chose is kept whatever the definition asks for.
    gFontName = Utf8ToSjis("IPA明朝");
    gGameConfig[kCfgDefaultFontFace] = 0;
    ASSERT_EQ(RunStartUpSequence(), 0);
    EXPECT_EQ(gFontName, Utf8ToSjis("IPA明朝"));
}

// The start opens no font: the first text opens the message font with its atlas, then the
// debug font, which stays the glyph font in force, as when the start opened them itself.
TEST_F(StartUp, TheFontsOpenWhenTextFirstNeedsThem) {
    WriteScriptArchive({"_start"});
    ASSERT_EQ(RunStartUpSequence(), 0);
    ASSERT_NE(gFontSize, kDebugFontPointSize);
    EXPECT_TRUE(gFontAtlas.empty());
    const uint8_t* cell = FindGlyphCell(0x82A0); // あ
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(std::any_of(cell, cell + gGlyphCell.bytesPerGlyph, [](uint8_t b) { return b != 0; }));
    EXPECT_FALSE(gFontAtlas.empty());
    EXPECT_EQ(GetGlyphFontChoice().pointSize, ScaleFontSizeForDpi(kDebugFontPointSize));
}

// The mixer's volumes at a first start are the game's VOL_SET defaults (0 for a channel reads
// as full); a player's volumes from the system save stay.
TEST_F(StartUp, AFirstStartTakesTheMixerDefaultsOfTheGame) {
    std::vector<ArchiveSourceEntry> entries = {{"_start", TinyScript("_start")}, {"_system", {}}};
    std::string problem;
    ASSERT_TRUE(
        WriteScriptImage(MakeDefinitionListImage({"VOL_SET, 0, 50, 30, 200", "VOL_SET, 1, 50, 60, 0"}),
                         &entries[1].bytes, &problem))
        << problem;
    ASSERT_TRUE(WriteArchiveFile(folder_.Path("qv_scr.qvx"), ArchiveFamily::kScripts, entries, &problem))
        << problem;
    gSystemLayout[kLayoutMixerStyle] = 1;
    ASSERT_EQ(RunStartUpSequence(), 0);
    EXPECT_EQ(gVarG[ChannelVolume], 200);
    EXPECT_EQ(gVarG[ChannelVolume + 1], 255);
    EXPECT_EQ(gVarG[ChannelVolume + 9], 255);

    gVarG[ChannelVolume] = 30;
    SaveSystemData();
    ShutdownKit();
    ASSERT_EQ(RunStartUpSequence(), 0);
    EXPECT_EQ(gVarG[ChannelVolume], 30);
    EXPECT_EQ(gVarG[ChannelVolume + 1], 255);
    gSystemLayout[kLayoutMixerStyle] = 0;
}

struct FailedStart {
    const char* what;
    std::vector<std::string> scripts; // empty: no script archive at all
    const char* input;
    const char* lastLine;
};

TEST_F(StartUp, FatalFailuresShowAMessageAndQuit) {
    ASSERT_TRUE(WriteGameSetting("INIT_LOG", 1));
    const FailedStart cases[] = {
        {"no script archive", {}, "2 keydown space\n", "FAT読み込み開始"},
        {"no _start", {"other"}, "2 keydown space\n", "初期スクリプト"},
        // The message waits for nothing held, then a press; Shift is still held when it appears.
        {"left Shift", {"_start"}, "0 keydown 42\n2 keyup 42\n3 keydown enter\n", "共通データ読み込み開始"},
        {"right Shift", {"_start"}, "0 keydown 54\n2 keyup 54\n3 keydown enter\n", "共通データ読み込み開始"},
    };
    for (const FailedStart& c : cases) {
        std::filesystem::remove(folder_.Path("qv_scr.qvx"));
        if (!c.scripts.empty()) WriteScriptArchive(c.scripts);
        ASSERT_TRUE(WriteGameSetting("CFG_SCR", 2));
        gScreenModeSetting = kMaximisedWindowMode;
        gQuitRequested = 0;
        PlayInput(c.input);

        EXPECT_EQ(RunStartUpSequence(), 1) << c.what;
        EXPECT_EQ(gQuitRequested, 1) << c.what;
        EXPECT_GE(HeadlessPresentCount(), 1) << c.what << ": the message was shown";
        EXPECT_TRUE(EndsWith(LogBytes(), Lines({c.lastLine}))) << c.what;
        const bool shift = std::string(c.what).ends_with("Shift");
        // Only the Shift start gives up the stored full-screen mode.
        EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), shift ? 0 : 2) << c.what;
        if (shift) {
            EXPECT_EQ(gScreenModeSetting, kWindowMode) << c.what;
        }
        ShutdownKit();
    }
}

} // namespace
