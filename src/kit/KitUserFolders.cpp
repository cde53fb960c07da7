/*
 * Builds the per-user folder paths from HOME and the XDG variables. ReadUserFolderEnvironment
 * captures the variables, and ComputeUserFolders joins each base, or its default below home, with
 * "/tolv/VENDOR/SECTION". The current game's folder name lives in a static that
 * SetUserFoldersForGame replaces. GetUserFolders rereads the environment on every call.
 * MakeUserFolder creates a path with its parents.
 */
#include "kit/KitUserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "kit/KitFileCalls.h"
#include "kit/Sjis.h"

namespace {

// The folder every settings and game path passes through.
const char kProgramFolder[] = "tolv";

// The XDG rules: a relative or empty path is ignored.
std::string AbsoluteOrEmpty(const char* value) {
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string Variable(const char* name) {
    return AbsoluteOrEmpty(std::getenv(name));
}

// Used only when HOME is unset or relative; a missing or relative entry also gives empty.
std::string HomeFromPasswordDatabase() {
    const passwd* entry = getpwuid(getuid());
    return entry ? AbsoluteOrEmpty(entry->pw_dir) : std::string();
}

// With no home at all, the defaults fall under "/", such as "/.config".
std::string Home(const UserFolderEnvironment& environment) {
    return environment.home.empty() ? std::string("/") : environment.home;
}

std::string OrDefault(const std::string& value, const UserFolderEnvironment& environment,
                      const char* belowHome) {
    if (!value.empty()) return value;
    std::string home = Home(environment);
    // Avoids a double slash: home "/" gives "/.config" and "/home/a" gives "/home/a/.config".
    if (home.back() != '/') home.push_back('/');
    return home + belowHome;
}

// Nothing in a part can reach another folder or hide it: separators and control characters
// become '_', and "", "." and ".." become names of their own.
std::string SafeFolderPart(const std::string& sjis) {
    std::string part = SjisToUtf8(sjis);
    for (char& c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    if (part.empty() || part == "." || part == "..") part = "_" + part;
    return part;
}

std::string& CurrentGameFolderName() {
    // Until a game is set, both parts are empty, so the name is "_/_".
    static std::string name = GameFolderName("", "");
    return name;
}

} // namespace

UserFolderEnvironment ReadUserFolderEnvironment() {
    UserFolderEnvironment environment;
    environment.home = Variable("HOME");
    if (environment.home.empty()) environment.home = HomeFromPasswordDatabase();
    environment.configHome = Variable("XDG_CONFIG_HOME");
    environment.dataHome = Variable("XDG_DATA_HOME");
    environment.cacheHome = Variable("XDG_CACHE_HOME");
    environment.stateHome = Variable("XDG_STATE_HOME");
    environment.runtimeDir = Variable("XDG_RUNTIME_DIR");
    environment.tempDir = Variable("TMPDIR");
    return environment;
}

std::string GameFolderName(const std::string& sjisVendor, const std::string& sjisSection) {
    return SafeFolderPart(sjisVendor) + "/" + SafeFolderPart(sjisSection);
}

UserFolders ComputeUserFolders(const UserFolderEnvironment& environment, const std::string& gameFolderName) {
    // The game part starts with '/' so it joins a base without a trailing slash: data home "/d"
    // with vendor V and section S gives saves "/d/tolv/V/S/save".
    const std::string game = std::string("/") + kProgramFolder + "/" + gameFolderName;
    UserFolders folders;
    folders.settings = UserSettingsFolder(environment);
    folders.saves = OrDefault(environment.dataHome, environment, ".local/share") + game + "/save";
    folders.glyphCache = OrDefault(environment.cacheHome, environment, ".cache") + game;
    folders.logs = OrDefault(environment.stateHome, environment, ".local/state") + game;
    return folders;
}

std::string UserSettingsFolder(const UserFolderEnvironment& environment) {
    return OrDefault(environment.configHome, environment, ".config") + "/" + kProgramFolder;
}

std::string TemporaryFolder(const UserFolderEnvironment& environment) {
    return environment.tempDir.empty() ? std::string("/tmp") : environment.tempDir;
}

void SetUserFoldersForGame(const std::string& sjisVendor, const std::string& sjisSection) {
    CurrentGameFolderName() = GameFolderName(sjisVendor, sjisSection);
}

UserFolders GetUserFolders() {
    return ComputeUserFolders(ReadUserFolderEnvironment(), CurrentGameFolderName());
}

// Makes every prefix that ends before a '/', then the whole path: "/a/b" makes "/a" then "/a/b".
// Starting at 1 skips the root. EEXIST is tolerated even for a file, which is why the final stat
// must find a directory. An empty path fails at the stat.
bool MakeUserFolder(const std::string& utf8Path) {
    for (size_t i = 1; i <= utf8Path.size(); ++i) {
        if (i < utf8Path.size() && utf8Path[i] != '/') continue;
        const std::string prefix = utf8Path.substr(0, i);
        if (gFileCalls.mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return gFileCalls.stat(utf8Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
