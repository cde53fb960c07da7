#include "kit/KitInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kit/KitUserFolders.h"

namespace {

int gProcessLock = -1;

// The name becomes one file name: nothing in it can reach another folder.
std::string SafeFileName(const std::string& name) {
    std::string file = name;
    for (char& c : file) {
        if (c == '/' || c == '\0') c = '_';
    }
    return file;
}

// The runtime folder is the user's own; the temporary folder is shared, so the user's id is
// part of the name there.
std::vector<std::string> LockFileCandidates(const std::string& name) {
    const UserFolderEnvironment environment = ReadUserFolderEnvironment();
    const std::string file = SafeFileName(name);
    std::vector<std::string> paths;
    if (!environment.runtimeDir.empty()) paths.push_back(environment.runtimeDir + "/" + file + ".lock");
    paths.push_back(TemporaryFolder(environment) + "/" + file + "-" + std::to_string(geteuid()) + ".lock");
    return paths;
}

// A descriptor of a regular file of this user's, or -1 with errno set. A link planted in a
// shared folder is not followed.
int OpenOwnLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

void ReportUnavailable(const std::string& path, int error) {
    const std::string message = "tolv: cannot make the lock file " + path + ": " + std::strerror(error) +
                                " (set XDG_RUNTIME_DIR or TMPDIR to a folder of your own)\n";
    std::fputs(message.c_str(), stderr);
}

} // namespace

int LockInstanceFile(const std::string& name, InstanceLockResult* result) {
    int error = 0;
    std::string lastPath;
    for (const std::string& path : LockFileCandidates(name)) {
        const int fd = OpenOwnLockFile(path);
        lastPath = path;
        if (fd < 0) {
            error = errno;
            continue;
        }
        int locked;
        do {
            locked = flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            *result = InstanceLockResult::kTaken;
            return fd;
        }
        error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            std::fputs("tolv: already running: a game of this user is open (this one or another: tolv runs one game at a time)\n", stderr);
            *result = InstanceLockResult::kHeldElsewhere;
            return -1;
        }
    }
    ReportUnavailable(lastPath, error);
    *result = InstanceLockResult::kUnavailable;
    return -1;
}

void UnlockInstanceFile(int lock) {
    if (lock < 0) return;
    flock(lock, LOCK_UN);
    close(lock);
}

InstanceLockResult AcquireInstanceLock(const std::string& name) {
    if (gProcessLock >= 0) return InstanceLockResult::kTaken;
    InstanceLockResult result = InstanceLockResult::kUnavailable;
    gProcessLock = LockInstanceFile(name, &result);
    return result;
}

void ReleaseInstanceLock() {
    UnlockInstanceFile(gProcessLock);
    gProcessLock = -1;
}
