#include "app/StartUp.h"

#include "app/BlockingMessage.h"
#include "app/GameState.h"
#include "app/Main.h"
#include "core/AppServices.h"
#include "core/DebugLogs.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/ScriptRandom.h"
#include "core/ScriptVariables.h"
#include "core/SetDefinitions.h"
#include "core/TitleServices.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitFileLayer.h"
#include "kit/KitFiles.h"
#include "kit/KitInput.h"
#include "kit/KitUserFolders.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Graph.h"
#include "scene/GraphCache.h"
#include "scene/Sound.h"
#include "scene/TextAtlas.h"
#include "scene/TextFonts.h"
#include "scene/Win.h"
#include "screens/Save.h"
#include "screens/System.h"
#include "screens/View.h"
#include "script/Script.h"

namespace {

// Each step adds its line and saves the whole list, so that the file always ends with the
// last step reached, even when the process ends there. A log that cannot be written is said
// once and not tried again.
class StartUpLog {
  public:
    explicit StartUpLog(bool enabled) : enabled_(enabled) {}

    void Write(const char* utf8Line) {
        if (!enabled_) return;
        lines_.Add(Utf8ToSjis(utf8Line));
        enabled_ = SaveLogFile(lines_, kStartUpLogName);
    }

  private:
    bool enabled_;
    TextLineList lines_;
};

unsigned SeedFromLocalTime() {
    const LocalDateTime now = GetLocalDateTime();
    return static_cast<unsigned>(now.day * 86400 + now.hour * 3600 + now.minute * 60 + now.second);
}

// The player sees the message in the window; whoever started the program from a terminal or
// a script sees the line on stderr and the failure status.
int EndWithMessage(const std::string& utf8Message, const std::string& utf8StderrLine) {
    EndWithoutPlaying(utf8StderrLine);
    ShowBlockingMessage(Utf8ToSjis(utf8Message));
    return 1;
}

// What is damaged when "_start" does not load although the archives are there: its entry, or
// the index of the script archive, which then holds no scripts at all. Empty when it is simply
// missing. A damaged file is named with what is wrong in it: "not found" would send the
// player looking for a file that is there.
std::string StartScriptFault() {
    std::string fault = DescribeScriptFault("_start");
    if (fault.empty()) fault = DescribeScriptArchiveFault();
    return SjisToUtf8(fault);
}

// The system save may leave the user settings as it found them; the definitions then give
// the defaults. The movie type is the registry's, whatever the save says.
void LoadUserSettings() {
    gVarG[AutoSpeed] = -1;
    gVarG[TextSpeed] = -1;
    const int movieType = gVarG[MovieType];
    LoadGame(0);
    gVarG[MovieType] = movieType;
}

bool ShiftHeld() {
    return IsKeyDown(KEY_LSHIFT) || IsKeyDown(KEY_RSHIFT);
}

// The window starts in window mode; a stored full-screen mode is entered from there.
void ApplyStoredScreenMode() {
    if (gScreenModeSetting == kWindowMode) return;
    const ScreenMode stored = gScreenModeSetting;
    gScreenModeSetting = kWindowMode;
    SetScreenMode(stored);
}

void TakeDefaultSpeedsFromDefinitions() {
    if (gVarG[AutoSpeed] == -1) gVarG[AutoSpeed] = gGameConfig[kCfgDefaultAutoSpeed];
    if (gVarG[TextSpeed] == -1) gVarG[TextSpeed] = gGameConfig[kCfgDefaultTextSpeed];
}

std::string DefaultFontFace() {
    const std::string meiryo = Utf8ToSjis("メイリオ");
    if (gGameConfig[kCfgPreferMeiryo] != 0 && JapaneseFontFamilies().IndexOf(meiryo) >= 0) return meiryo;
    switch (gGameConfig[kCfgDefaultFontFace]) {
    case 0:
        return Utf8ToSjis("ＭＳ 明朝");
    case 1:
        return Utf8ToSjis("ＭＳ ゴシック");
    default:
        return {};
    }
}

void ChooseMessageFont() {
    DeferFontPreparation();
    if (gFontName.empty()) gFontName = DefaultFontFace();
    SetGlyphCellGeometry(gFontSize);
}

void LoadSetDefinitions(const char* name, int mode) {
    if (LoadScriptIntoSlot(name, 1) == 0) ExpandSetDefinitions(gScriptSlots[1].strings, mode);
}

} // namespace

const char* const kStartUpLogName = "起動ログ.txt";

int RunStartUpSequence() {
    // What the engine writes goes to the player's folders for this game, never to the game's
    // data folder, which may be read-only.
    SetUserFoldersForGame(gRegistryVendor, gRegistrySection);
    SeedRandom(SeedFromLocalTime());
    const bool logging = ReadGameSetting("INIT_LOG", 0) != 0 || ReadEngineSetting("QV_LOG_INIT", 0) != 0;
    StartDebugLogs(ReadEngineSetting("QV_LOG_ERR", 0), ReadEngineSetting("QV_LOG_SEQ", 0));
    StartUpLog log(logging);
    log.Write("初期化開始");

    // The kit keeps its own log during start-up only, and only when the engine logs too.
    SetKitLogEnabled(logging ? 1 : 0);
    SetDoubleStartAllowed(0);
    if (InitializeKit() == -1) {
        // The kit has said why on stderr; nothing more can be shown, so the process ends in order.
        EndWithoutPlaying("");
        return 1;
    }
    StartArchiveLayer(ReadKitArchiveKeySettings());
    log.Write("DXLIB初期化成功");
    MeasureRefreshRate();
    SetGraphSamplingMode(1);

    // Writes that a kill cut short left their temporary files: those of the files this game
    // writes go (the save folder's once its moves are finished, when it is opened).
    const UserFolders folders = GetUserFolders();
    std::vector<std::string> written = DebugLogPaths();
    for (const std::string& path : FontAtlasCachePaths())
        written.push_back(path);
    written.push_back(GameSettingsFilePath());
    written.push_back(folders.logs + "/" + kStartUpLogName);
    RemoveLeftoverTemporaries(written);
    OpenSaveFolder(folders.saves);

    log.Write("共通データ読み込み開始");
    LoadUserSettings();

    // A full-screen mode that does not work on this machine leaves no way to reach the
    // settings; holding Shift at start puts the window back.
    ProcessWindowMessages();
    if (ShiftHeld()) {
        gScreenModeSetting = kWindowMode;
        WriteScreenModeSetting(kWindowMode);
        // What the player asked for: the program ends in order, not as a failure.
        ShowBlockingMessage(
            Utf8ToSjis("全画面モードを解除しました。\n全画面で問題が生じる環境では最大化をご利用ください。"));
        gQuitRequested = 1;
        return 1;
    }

    log.Write("スクリーンモード変更");
    ApplyStoredScreenMode();

    log.Write("DXサウンド初期化開始");
    ResetSoundState();
    if (gDirectSoundReady == 0) log.Write("DXサウンド初期化失敗");

    log.Write("FAT読み込み開始");
    if (OpenArchives() != 0) {
        return EndWithMessage("ゲームのデータ（qv_scr.qvx）がみつかりません。",
                              "the script archive \"qv_scr.qvx\" is missing from the folder \"" +
                                  GetDataFolder() + "\"");
    }
    log.Write("FAT読み込み終了");
    SeedRandom(SeedFromLocalTime());

    log.Write("バッファ作成開始");
    LoadSystemDefinitions();
    TakeDefaultSpeedsFromDefinitions();

    log.Write("初期スクリプト");
    if (LoadScriptIntoSlot("_start", 0) != 0) {
        const std::string fault = StartScriptFault();
        if (!fault.empty())
            return EndWithMessage("起動に必要なファイルが壊れています。\n" + fault,
                                  "a file the start needs is damaged: " + fault);
        return EndWithMessage("起動に必要なファイルがみつかりません。",
                              "the start script \"_start\" is not in the script archives of the folder \"" +
                                  GetDataFolder() + "\"");
    }

    log.Write("フォント1");
    log.Write("ウィンドウ関係");
    LoadMessageWindowParts();
    ChooseMessageFont();

    log.Write("フォント2");
    BuildHiraganaCells(0);

    log.Write("鑑賞データ");
    BuildCgAndSceneLists();
    int width = 0;
    int height = 0;
    LoadCachedPicture("", &width, &height);
    RecreateAllGraphs(0);
    gGameMode = kAdventureMode;
    ResetGameState();

    log.Write("フォント3");

    log.Write("タイトル初期化");
    InitCustomExtensions();
    gSpriteDefs.Clear();
    gBgDefs.Clear();
    log.Write(" _SPRSET");
    LoadSetDefinitions("_sprset", 0);
    log.Write(" _BGSET");
    LoadSetDefinitions("_bgset", 1);

    SetKitLogEnabled(0);
    log.Write("初期化完了");
    return 0;
}
