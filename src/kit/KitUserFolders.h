// Where the engine keeps what it writes for the player, as a Linux desktop expects: settings
// under $XDG_CONFIG_HOME/tolv, and per game (GAME: the vendor and section names of the game
// definition) saves under $XDG_DATA_HOME/tolv/GAME/save, the glyph cache under
// $XDG_CACHE_HOME/tolv/GAME and logs under $XDG_STATE_HOME/tolv/GAME. The game's data folder
// is only read, so a game on a read-only disc or folder plays and saves.
#pragma once

#include <string>

// The variables the folders come from. A value that is empty or not an absolute path counts
// as unset and takes its standard default below home.
struct UserFolderEnvironment {
    std::string home;
    std::string configHome; // XDG_CONFIG_HOME
    std::string dataHome;   // XDG_DATA_HOME
    std::string cacheHome;  // XDG_CACHE_HOME
    std::string stateHome;  // XDG_STATE_HOME
    std::string runtimeDir; // XDG_RUNTIME_DIR
    std::string tempDir;    // TMPDIR
};
// As this process sees them; home falls back to the user's entry in the password database.
UserFolderEnvironment ReadUserFolderEnvironment();

// UTF-8 file-system paths, without a trailing '/'.
struct UserFolders {
    std::string settings;
    std::string saves;
    std::string glyphCache;
    std::string logs;
};
// "VENDOR/SECTION" in UTF-8, each part made safe as one folder name.
std::string GameFolderName(const std::string& sjisVendor, const std::string& sjisSection);
UserFolders ComputeUserFolders(const UserFolderEnvironment& environment, const std::string& gameFolderName);
// The settings folder alone, which no game name is part of.
std::string UserSettingsFolder(const UserFolderEnvironment& environment);
// TMPDIR, else /tmp.
std::string TemporaryFolder(const UserFolderEnvironment& environment);

// The folders of the game being played, from the process's environment as it is at the call.
// Until a game is set they are those of a game with empty names.
void SetUserFoldersForGame(const std::string& sjisVendor, const std::string& sjisSection);
UserFolders GetUserFolders();

// Makes the folder and its parents (private to the user where new); true when it exists then.
bool MakeUserFolder(const std::string& utf8Path);
