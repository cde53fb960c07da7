#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "kit/KitInstanceLock.h"
#include "kit/KitWindow.h"

namespace {

// Lock files go to a folder of the test's own, so that nothing else on the machine interferes.
struct ScopedLockFolder {
    ScopedLockFolder() {
        if (const char* value = std::getenv("XDG_RUNTIME_DIR")) saved = value;
        path = std::filesystem::temp_directory_path() / ("tolv-lock-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~ScopedLockFolder() {
        std::filesystem::remove_all(path);
        if (saved.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        }
    }
    std::filesystem::path path;
    std::string saved;
};

// Whether a second process could take the lock now. The child opens the lock file afresh as
// a second copy of the program would (the descriptor it inherits is the parent's lock).
bool AnotherProcessCanAcquire(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) _exit(LockInstanceFile(name) >= 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, OnlyOneProcessHoldsItAtATime) {
    const ScopedLockFolder folder;
    const std::string name = "TOLV_EXEC";
    ASSERT_TRUE(AcquireInstanceLock(name));
    EXPECT_FALSE(AnotherProcessCanAcquire(name));
    ReleaseInstanceLock();
    EXPECT_TRUE(AnotherProcessCanAcquire(name));
}

TEST(InstanceLock, NameCannotLeaveTheLockFolder) {
    const ScopedLockFolder folder;
    ASSERT_TRUE(AcquireInstanceLock("../escape"));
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
