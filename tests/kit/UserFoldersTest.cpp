// Where the player's files go, computed from a fixed environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ScratchFolder.h"
#include "kit/KitSettings.h"
#include "kit/KitUserFolders.h"
#include "kit/Sjis.h"

namespace {

// With the XDG values set, only the settings folder omits the game's folder name, and saves go one
// level deeper into "save".
TEST(UserFolders, FollowTheXdgVariablesOrTheirDefaultsBelowHome) {
    const UserFolderEnvironment set{.home = "/home/ann",
                                    .configHome = "/c",
                                    .dataHome = "/d",
                                    .cacheHome = "/k",
                                    .stateHome = "/s",
                                    .runtimeDir = "",
                                    .tempDir = ""};
    UserFolders folders = ComputeUserFolders(set, "Maker/Title");
    EXPECT_EQ(folders.settings, "/c/tolv");
    EXPECT_EQ(folders.saves, "/d/tolv/Maker/Title/save");
    EXPECT_EQ(folders.glyphCache, "/k/tolv/Maker/Title");
    EXPECT_EQ(folders.logs, "/s/tolv/Maker/Title");

    // With every XDG value empty, each folder falls back to its usual place below home, and an
    // empty temporary folder becomes /tmp.
    const UserFolderEnvironment unset{.home = "/home/ann",
                                      .configHome = "",
                                      .dataHome = "",
                                      .cacheHome = "",
                                      .stateHome = "",
                                      .runtimeDir = "",
                                      .tempDir = ""};
    folders = ComputeUserFolders(unset, "Maker/Title");
    EXPECT_EQ(folders.settings, "/home/ann/.config/tolv");
    EXPECT_EQ(folders.saves, "/home/ann/.local/share/tolv/Maker/Title/save");
    EXPECT_EQ(folders.glyphCache, "/home/ann/.cache/tolv/Maker/Title");
    EXPECT_EQ(folders.logs, "/home/ann/.local/state/tolv/Maker/Title");
    EXPECT_EQ(TemporaryFolder(unset), "/tmp");
}

// A relative value counts as unset.
TEST(UserFolders, ReadsOnlyAbsoluteValuesFromTheProcess) {
    // As the checks below show, ScratchFolder's environment puts HOME at the folder and
    // XDG_DATA_HOME at its "data" subfolder.
    const ScratchFolder folder;
    setenv("XDG_CACHE_HOME", "not/absolute", 1);
    setenv("TMPDIR", "/var/tmp", 1);
    const UserFolderEnvironment environment = ReadUserFolderEnvironment();
    // Path("") ends with a slash, which the substr drops.
    EXPECT_EQ(environment.home, folder.Path("").substr(0, folder.Path("").size() - 1));
    EXPECT_EQ(environment.cacheHome, "");
    EXPECT_EQ(environment.dataHome, folder.Path("data"));
    EXPECT_EQ(TemporaryFolder(environment), "/var/tmp");
    unsetenv("TMPDIR");
}

// The names come from the game's definition: nothing in them may reach another folder.
TEST(UserFolders, GameNamesBecomeSafeFolderNames) {
    // Each '/', '\\' or tab becomes '_'. A name that is then empty or made only of dots gets a
    // leading '_', so "../.." stays ".._.." but ".." becomes "_..". Shift-JIS input comes out as
    // UTF-8.
    const struct {
        std::string vendor, section, expected;
    } cases[] = {
        {"Vantorel", "tolv sample", "Vantorel/tolv sample"},
        {Utf8ToSjis("ソルヴェナ"), Utf8ToSjis("体験版"), "ソルヴェナ/体験版"},
        {"../..", "a/b", ".._../a_b"},
        {"..", "x", "_../x"},
        {"", ".", "_/_."},
        {"tab\there", "back\\slash", "tab_here/back_slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameFolderName(c.vendor, c.section), c.expected) << c.expected;
}

// The settings file is UTF-8 for the player to read and edit; the engine sees Shift-JIS.
TEST(UserFolders, SettingsAreUtf8TextInTheSettingsFolder) {
    const ScratchFolder folder;
    const std::string name = Utf8ToSjis("ソルヴェナ");
    // The key's last component names the file, Maker.ini, in the settings folder, and the section
    // becomes its bracketed heading.
    SettingsKey("Software\\Maker").WriteString(Utf8ToSjis("体験版"), "NAME1", name);
    const std::string path = folder.Path("config/tolv/Maker.ini");
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is written as UTF-8 with CRLF line ends.
    EXPECT_EQ(text, "[体験版]\r\nNAME1=ソルヴェナ\r\n");

    // A hand edit with LF line ends must read back, converted to Shift-JIS.
    std::ofstream(path, std::ios::binary) << "[体験版]\nNAME1=アン\n";
    // The file is read once a start: the next start reads the player's edit.
    ForgetSettingsFiles();
    EXPECT_EQ(SettingsKey("Software\\Maker").ReadString(Utf8ToSjis("体験版"), "NAME1", ""),
              Utf8ToSjis("アン"));
}

} // namespace
