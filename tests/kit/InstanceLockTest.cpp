#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ScratchFolder.h"
#include "kit/KitInstanceLock.h"
#include "kit/KitWindow.h"
#include "support/OddFiles.h"

namespace {

void SetOrUnset(const char* variable, const std::string& value) {
    if (value.empty()) {
        unsetenv(variable);
    } else {
        setenv(variable, value.c_str(), 1);
    }
}

// Lock files go to folders of the test's own, so that nothing else on the machine interferes:
// path is the runtime folder, temp the temporary folder.
struct ScopedLockFolder {
    ScopedLockFolder() {
        for (int i = 0; i < 2; ++i)
            if (const char* value = std::getenv(kVariables[i])) saved[i] = value;
        path = root / "runtime";
        temp = root / "tmp";
        std::filesystem::create_directories(path);
        std::filesystem::create_directories(temp);
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
        setenv("TMPDIR", temp.c_str(), 1);
    }
    ~ScopedLockFolder() {
        for (int i = 0; i < 2; ++i)
            SetOrUnset(kVariables[i], saved[i]);
    }
    std::filesystem::path TempLockFile(const std::string& name) const {
        return temp / (name + "-" + std::to_string(geteuid()) + ".lock");
    }
    static constexpr const char* kVariables[2] = {"XDG_RUNTIME_DIR", "TMPDIR"};
    ScratchFolder scratch{ScratchFolder::kFolderOnly};
    std::filesystem::path root = scratch.Path(), path, temp;
    std::string saved[2];
};

// Whether a second process could take the lock now. The child opens the lock file afresh as
// a second copy of the program would (the descriptor it inherits is the parent's lock).
bool AnotherProcessCanAcquire(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
        InstanceLockResult result;
        _exit(LockInstanceFile(name, &result) >= 0           ? 0
              : result == InstanceLockResult::kHeldElsewhere ? 1
                                                             : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the lock must be held, not unavailable";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, OnlyOneProcessHoldsItAtATime) {
    const ScopedLockFolder folder;
    const std::string name = "TOLV_EXEC";
    ASSERT_EQ(AcquireInstanceLock(name), InstanceLockResult::kTaken);
    EXPECT_TRUE(std::filesystem::exists(folder.path / "TOLV_EXEC.lock"));
    EXPECT_FALSE(AnotherProcessCanAcquire(name));
    ReleaseInstanceLock();
    EXPECT_TRUE(AnotherProcessCanAcquire(name));
}

// A runtime folder that is unset or gone, or a lock file there that cannot be used (one that is
// not this user's own, as a start with sudo leaves behind, a FIFO, a folder, a link, an
// unreadable file), does not keep the player out: the lock moves to a per-user file in the
// temporary folder, where it still keeps a second copy out. A lock file that is there and
// cannot be used is said once, with the file and why; a runtime folder that is not there is no
// fault.
TEST(InstanceLock, FallsBackToAPerUserFileInTheTemporaryFolder) {
    const ScopedLockFolder folder;
    const std::string name = "TOLV_EXEC";
    enum class Runtime { kUnset, kMissing, kForeignFile, kLinkElsewhere, kFifo, kFolder, kUnreadable };
    struct Case {
        Runtime runtime;
        const char* why; // nullptr: nothing is said
    };
    const Case cases[] = {{Runtime::kUnset, nullptr},
                          {Runtime::kMissing, nullptr},
                          {Runtime::kForeignFile, "another user's"},
                          {Runtime::kLinkElsewhere, "a link, which is not followed"},
                          {Runtime::kFifo, "not a regular file"},
                          {Runtime::kFolder, "a folder"},
                          {Runtime::kUnreadable, "Permission denied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.runtime));
        setenv("XDG_RUNTIME_DIR", folder.path.c_str(), 1);
        const std::filesystem::path runtimeLock = folder.path / "TOLV_EXEC.lock";
        std::filesystem::remove_all(runtimeLock);
        switch (c.runtime) {
        case Runtime::kUnset:
            unsetenv("XDG_RUNTIME_DIR");
            break;
        case Runtime::kMissing:
            setenv("XDG_RUNTIME_DIR", (folder.root / "gone").c_str(), 1);
            break;
        case Runtime::kForeignFile:
            if (geteuid() != 0) continue; // only root can give a file away
            std::ofstream(runtimeLock).put('x');
            ASSERT_EQ(chown(runtimeLock.c_str(), 65534, 65534), 0);
            break;
        case Runtime::kLinkElsewhere:
            std::filesystem::create_symlink(folder.root / "planted", runtimeLock);
            break;
        case Runtime::kFifo:
            ASSERT_EQ(mkfifo(runtimeLock.c_str(), 0600), 0);
            break;
        case Runtime::kFolder:
            std::filesystem::create_directories(runtimeLock / "inside");
            break;
        case Runtime::kUnreadable:
            if (geteuid() == 0) continue; // permissions do not stop root
            std::ofstream(runtimeLock).put('x');
            ASSERT_EQ(chmod(runtimeLock.c_str(), 0), 0);
            break;
        }
        testing::internal::CaptureStderr();
        for (int run = 0; run < 2; ++run) {
            ASSERT_EQ(AcquireInstanceLock(name), InstanceLockResult::kTaken);
            EXPECT_TRUE(std::filesystem::exists(folder.TempLockFile(name)));
            EXPECT_FALSE(std::filesystem::exists(folder.root / "planted")) << "a link is never followed";
            EXPECT_FALSE(AnotherProcessCanAcquire(name));
            ReleaseInstanceLock();
        }
        // The second copies that the children play say that they are one.
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountOf(said, "tolv: the lock file "), c.why ? 1u : 0u) << said;
        if (c.why) {
            EXPECT_EQ(CountOf(said, "tolv: the lock file " + runtimeLock.string() + " cannot be used (" +
                                        c.why + "); the lock is taken in the temporary folder instead\n"),
                      1u)
                << said;
        }
        std::filesystem::remove(folder.TempLockFile(name));
    }
}

TEST(InstanceLock, NoFolderAtAllIsReportedAsUnavailable) {
    const ScopedLockFolder folder;
    setenv("XDG_RUNTIME_DIR", (folder.root / "gone").c_str(), 1);
    setenv("TMPDIR", (folder.root / "gone too").c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AcquireInstanceLock("TOLV_EXEC"), InstanceLockResult::kUnavailable);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("gone too/TOLV_EXEC-"), std::string::npos) << message;
}

TEST(InstanceLock, NameCannotLeaveTheLockFolder) {
    const ScopedLockFolder folder;
    ASSERT_EQ(AcquireInstanceLock("../escape"), InstanceLockResult::kTaken);
    ReleaseInstanceLock();
    EXPECT_TRUE(std::filesystem::exists(folder.path / ".._escape.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder.path.parent_path() / "escape.lock"));
}

// The child starts a kit that refuses second copies and holds it until the pipe closes.
TEST(InstanceLock, KitRefusesASecondCopyWhenAskedTo) {
    const ScopedLockFolder folder;
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(release[1]);
        SelectKitBackend(KitBackendKind::Headless);
        SetDoubleStartAllowed(0);
        const char started = InitializeKit() == 0 ? 'y' : 'n';
        (void)!write(ready[1], &started, 1);
        char unused;
        (void)!read(release[0], &unused, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char started = 0;
    ASSERT_EQ(read(ready[0], &started, 1), 1);
    EXPECT_EQ(started, 'y');

    SelectKitBackend(KitBackendKind::Headless);
    SetDoubleStartAllowed(0);
    EXPECT_EQ(InitializeKit(), -1);
    EXPECT_FALSE(IsKitRunning());
    SetDoubleStartAllowed(1);
    EXPECT_EQ(InitializeKit(), 0) << "a second copy starts when allowed";
    ShutdownKit();

    close(release[1]);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    SetDoubleStartAllowed(0);
    EXPECT_EQ(InitializeKit(), 0) << "the lock went with the first copy";
    ShutdownKit();
    SetDoubleStartAllowed(1);
}

} // namespace
