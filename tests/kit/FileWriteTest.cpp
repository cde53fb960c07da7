// The write rule: modes kept, temporary names that always fit, leftovers beside a link's target,
// lines that say where a link leads, and swaps and rotations that a failed call leaves as they
// were or, after the next start, done.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/ScratchFolder.h"
#include "kit/KitFiles.h"
#include "support/FileCallFaults.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a scratch folder with two subfolders: own holds the files written, and its links
// lead into player.
class FileWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(Own());
        fs::create_directory(Player());
    }
    // Clearing the hook here keeps a fault hook left by a test that stopped on a failed ASSERT
    // from reaching the next test.
    void TearDown() override { SetFileCallHook({}); }

    // The engine's folder, and a folder of the player's that links lead into.
    std::string Own(const std::string& name = "") const {
        return scratch_.Path("own") + (name.empty() ? "" : "/" + name);
    }
    std::string Player(const std::string& name = "") const {
        return scratch_.Path("player") + (name.empty() ? "" : "/" + name);
    }
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string Text(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Only the permission and set-id bits; if stat fails, st stays zeroed and the mode reads 0.
    static mode_t ModeOf(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    ScratchFolder scratch_{ScratchFolder::kFolderOnly};
};

TEST_F(FileWriteTest, AReplacedFileKeepsItsModeAndANewOneTakesTheUmasks) {
    Put(Own("private.ini"), "old");
    // 0600 and 0640 differ from what umask 022 gives a new file (0644), so seeing them afterwards
    // shows the old mode was carried over.
    chmod(Own("private.ini").c_str(), 0600);
    Put(Player("linked.sav"), "old");
    chmod(Player("linked.sav").c_str(), 0640);
    fs::create_symlink(Player("linked.sav"), Own("linked.sav"));
    ASSERT_TRUE(WriteFileAtomically(Own("private.ini"), "new", 3));
    // Writing through the link must replace the target's contents and leave the link a link.
    ASSERT_TRUE(WriteFileAtomically(Own("linked.sav"), "new", 3));
    EXPECT_EQ(ModeOf(Own("private.ini")), 0600u);
    EXPECT_EQ(ModeOf(Player("linked.sav")), 0640u);
    EXPECT_TRUE(fs::is_symlink(Own("linked.sav")));
    EXPECT_EQ(Text(Player("linked.sav")), "new");

    // umask returns the old mask, put back below; a new file gets 0666 minus the mask bits, so 077
    // gives 0600 and 022 gives 0644.
    const mode_t before = umask(077);
    const bool written = bool(WriteFileAtomically(Own("new.sav"), "new", 3));
    umask(022);
    const bool writtenOpen = bool(WriteFileAtomically(Own("open.sav"), "new", 3));
    umask(before);
    // Asserting only after the umask is restored keeps a failure from leaving 022 in force for
    // later tests.
    ASSERT_TRUE(written && writtenOpen);
    EXPECT_EQ(ModeOf(Own("new.sav")), 0600u);
    EXPECT_EQ(ModeOf(Own("open.sav")), 0644u);
}

// A name at the file system's limit leaves no room for a suffix: the temporary file's name is
// cut, and the write still lands.
TEST_F(FileWriteTest, ALinkToANameAtTheLimitIsWritten) {
    const long limit = pathconf(Player().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 20);
    // One length nine short of the limit and one exactly at it.
    for (const size_t length : {size_t(limit - 9), size_t(limit)}) {
        const std::string target = Player(std::string(length, 'n'));
        fs::remove(Own("save01.sav"));
        fs::create_symlink(target, Own("save01.sav"));
        const FileResult written = WriteFileAtomically(Own("save01.sav"), "bytes", 5);
        EXPECT_TRUE(written) << length << ": " << written.Reason();
        EXPECT_EQ(Text(target), "bytes");
        EXPECT_EQ(Names(Player()).size(), 1u);
        fs::remove(target);
    }
}

TEST_F(FileWriteTest, AFailureThroughALinkSaysWhereItLeads) {
    // The link leads into a folder that does not exist, so the write fails with ENOENT.
    fs::create_symlink(Player("missing/save.sav"), Own("save01.sav"));
    FileResult written = WriteFileAtomically(Own("save01.sav"), "x", 1);
    EXPECT_FALSE(written);
    // Name is the path as passed, while Reason names the link's target and the error text.
    EXPECT_EQ(written.Name(), Own("save01.sav"));
    EXPECT_EQ(written.Reason(),
              "it links to \"" + Player("missing/save.sav") + "\", " + std::strerror(ENOENT));
    Put(Player("save.sav"), "old");
    fs::remove(Own("save01.sav"));
    fs::create_symlink(Player("save.sav"), Own("save01.sav"));
    // Every write call now fails with ENOSPC; the hook returns 0 for other calls.
    SetFileCallHook([](const std::string& call, const std::string&) { return call == "write" ? ENOSPC : 0; });
    written = WriteFileAtomically(Own("save01.sav"), "x", 1);
    SetFileCallHook({});
    EXPECT_FALSE(written);
    EXPECT_EQ(written.Reason(), "it links to \"" + Player("save.sav") + "\", " + std::strerror(ENOSPC));
    EXPECT_EQ(Text(Player("save.sav")), "old");
    EXPECT_EQ(Names(Player()), std::set<std::string>{"save.sav"});
}

// A kill in the middle of a write through a link leaves the temporary file beside the link's
// target; the clean-up of the engine's folder removes it there, and nothing else of the player's.
TEST_F(FileWriteTest, AKillWhileWritingThroughALinkLeavesNothingAfterTheCleanUp) {
    const std::string longName(size_t(pathconf(Player().c_str(), _PC_NAME_MAX)), 'g');
    // Names that look like temporaries but belong to the player; the clean-up must leave all
    // three.
    const std::string kept[] = {"notes.txt.tmpAb12Cd", "other.sav.tmpAb12Cd", "cache.bin.tmp"};
    for (const std::string& name : kept)
        Put(Player(name), "the player's");
    for (const std::string& target : {std::string("cache.bin"), longName}) {
        Put(Player(target), "old");
        // The link in own is named by the first 20 characters of the target, so its name stays
        // short even for the long target.
        fs::create_symlink(Player(target), Own(target.substr(0, 20)));
        // The write runs in a child so that the SIGKILL ends only the child; the parent then
        // inspects what it left.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetFileCallHook([](const std::string& call, const std::string& path) {
                // The child kills itself at the first write to a path containing ".tolv~", once
                // the temporary file exists.
                if (call == "write" && path.find(".tolv~") != std::string::npos) kill(getpid(), SIGKILL);
                return 0;
            });
            WriteFileAtomically(Own(target.substr(0, 20)), "new", 3);
            // _exit skips the test framework's exit handlers in the child; reaching it means the
            // hook never fired, which WIFSIGNALED below catches.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(Names(Player()).size(), std::size(kept) + 2) << "the kill left its temporary file";
        // Given the link in own, the clean-up finds the leftover beside the link's target in
        // player.
        RemoveLeftoverTemporaries({Own(target.substr(0, 20))});
        std::set<std::string> expected(std::begin(kept), std::end(kept));
        expected.insert(target);
        EXPECT_EQ(Names(Player()), expected);
        EXPECT_EQ(Text(Player(target)), "old");
        fs::remove(Player(target));
    }
}

// Each call of a rotation or a swap failed in turn, once or from there on: every file is as it
// was or, once the next start finished what the journal holds, moved; the links stay links, and
// no temporary file is left.
TEST_F(FileWriteTest, ARotationOrASwapThatFailsIsUndoneOrFinished) {
    struct Case {
        const char* name;
        bool firstIsLink, lastIsLink, swap;
    };
    const Case cases[] = {
        {"plain rotation", false, false, false}, {"first a link", true, false, false},
        {"last a link", false, true, false},     {"plain swap", false, false, true},
        {"swap with a link", true, false, true},
    };
    for (const Case& c : cases) {
        for (const FileFault fault : {FileFault::kFailOnce, FileFault::kFailFromThere}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (fault == FileFault::kFailOnce ? ", once" : ", from there on"));
            // A swap exchanges two files, a rotation moves three.
            const int count = c.swap ? 2 : 3;
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i)
                names.push_back(Own("f" + std::to_string(i)));
            // Rebuilds both folders from nothing, so every fault point starts from the same files.
            const auto build = [&] {
                fs::remove_all(Own());
                fs::remove_all(Player());
                fs::create_directory(Own());
                fs::create_directory(Player());
                for (int i = 0; i < count; ++i) {
                    const bool link = (i == 0 && c.firstIsLink) || (i == count - 1 && c.lastIsLink);
                    // Put after create_symlink writes through the link, so a linked name's
                    // contents live in player.
                    if (link) fs::create_symlink(Player("p" + std::to_string(i)), names[i]);
                    Put(names[i], "old" + std::to_string(i));
                }
            };
            const auto contents = [&] {
                std::vector<std::string> texts;
                for (const std::string& name : names)
                    texts.push_back(Text(name) + (fs::is_symlink(name) ? "@" : ""));
                return texts;
            };
            build();
            const std::vector<std::string> before = contents();
            const std::set<std::string> ownNames = Names(Own()), playerNames = Names(Player());
            // The finished result: a rotation puts new in f0 and shifts old0 and old1 down,
            // dropping old2; a swap exchanges old0 and old1.
            std::vector<std::string> moved = c.swap ? std::vector<std::string>{"old1", "old0"}
                                                    : std::vector<std::string>{"new", "old0", "old1"};
            for (size_t i = 0; i < names.size(); ++i)
                if (before[i].back() == '@') moved[i] += "@";
            bool fired = true;
            int at = 1;
            // Each run fails the at-th hooked call with EIO, once or from there on; the loop ends
            // after a run that leaves fired false, or at call 200.
            for (; fired && at < 200; ++at) {
                build();
                SetFileCallHook(FaultAt(fault, at, EIO, &fired));
                FileResult done;
                if (c.swap) {
                    done = ExchangeFilesKeepingLinks(names[0], names[1]);
                } else {
                    // The new contents go into a writer for f0 first; the rotation takes the
                    // writer, and a failed Write reports the writer's own result.
                    AtomicFileWriter newest(names[0]);
                    done = newest.Write("new", 3) ? RotateFilesKeepingLinks(names, &newest) : newest.Result();
                }
                SetFileCallHook({});
                if (!fired) {
                    EXPECT_TRUE(done) << done.Reason();
                }
                // The next start.
                EXPECT_TRUE(FinishFileMoves(Own())) << "call " << at;
                RemoveLeftoverTemporaries(names);
                const std::vector<std::string> after = contents();
                // Each set of files is all or nothing: exactly as before or exactly moved.
                EXPECT_TRUE(after == before || after == moved) << "call " << at << ": " << after[0];
                // Moved exactly when the call succeeded or said IsUnfinished; a plain failure must
                // end with everything as before.
                EXPECT_EQ(after == moved, done || done.IsUnfinished())
                    << "call " << at << ": " << done.Reason();
                // Neither folder may keep any extra file.
                EXPECT_EQ(Names(Own()), ownNames) << "call " << at;
                EXPECT_EQ(Names(Player()), playerNames) << "call " << at;
            }
            // at above 8 means at least seven runs hit their fault; a hook that never fired would
            // stop the loop with at at 2.
            EXPECT_GT(at, 8);
        }
    }
}

} // namespace
