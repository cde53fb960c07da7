/*
 * Checks FindEntryNoCase, which finds a name in a folder without regard to case and returns the
 * entry's real spelling, or an empty string when nothing matches. SettledFolder builds a folder
 * that holds two names differing only in case and then backdates the folder. The second test shows
 * that files added or removed after the first lookup are still seen.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/ScratchFolder.h"
#include "kit/KitFolderNames.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, its modification time put an hour back so that its listing is
// kept from the first question on.
struct SettledFolder {
    SettledFolder() {
        // VOICE and voice differ only in case, so both can exist only on a case-sensitive file
        // system.
        for (const char* name : {"Bg_Lamp.png", "VOICE", "voice"})
            std::ofstream(path / name) << "x";
        // Writing the files moved the folder's time to now, so it is set back only after they
        // exist.
        SetBack();
    }
    void SetBack() const {
        // The first entry leaves the access time alone; the second sets the modification time to
        // an hour ago.
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    ScratchFolder scratch{ScratchFolder::kFolderOnly};
    fs::path path = scratch.Path();
};

TEST(FolderNamesTest, MatchesIgnoringCaseWithTheExactSpellingFirst) {
    SettledFolder folder;
    const std::string path = folder.path.string();
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {{"Bg_Lamp.png", "Bg_Lamp.png"},
                 {"BG_LAMP.PNG", "Bg_Lamp.png"},
                 {"bg_lamp.png", "Bg_Lamp.png"},
                 {"voice", "voice"},
                 {"VOICE", "VOICE"},
                 {"BG_SHORE.PNG", ""}};
    // The exact spelling wins when present, a case-only match returns the one file's own spelling,
    // and no match gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(FindEntryNoCase(path, c.asked), c.found) << c.asked;
    // Voice matches both files only by case, so either may be returned.
    const std::string either = FindEntryNoCase(path, "Voice");
    EXPECT_TRUE(either == "VOICE" || either == "voice") << either;
    // A folder that does not exist gives an empty result.
    EXPECT_EQ(FindEntryNoCase((folder.path / "missing").string(), "a"), "");
}

TEST(FolderNamesTest, SeesNamesAddedAndRemovedAfterTheFolderWasRead) {
    SettledFolder folder;
    const std::string path = folder.path.string();
    EXPECT_EQ(FindEntryNoCase(path, "SAVE00.SAV"), "");
    // The file is created after the first lookup, yet it is found, and the removed file is no
    // longer found.
    std::ofstream(folder.path / "save00.sav") << "x";
    EXPECT_EQ(FindEntryNoCase(path, "SAVE00.SAV"), "save00.sav");
    fs::remove(folder.path / "Bg_Lamp.png");
    EXPECT_EQ(FindEntryNoCase(path, "BG_LAMP.PNG"), "");
}

} // namespace
