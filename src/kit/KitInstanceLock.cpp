#include "kit/KitInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kit/KitFileCalls.h"
#include "kit/KitProblemLines.h"
#include "kit/KitSay.h"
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

// A descriptor of a regular file of this user's, or -1 with errno set and *why saying what
// the file is. A link planted in a shared folder is not followed.
int OpenOwnLockFile(const std::string& path, std::string* why) {
    const int fd = gFileCalls.open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        *why = error == ELOOP    ? "a link, which is not followed"
               : error == EISDIR ? "a folder"
                                 : std::strerror(error);
        errno = error;
        return -1;
    }
    struct stat info {};
    const bool known = gFileCalls.fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        *why = !known                   ? std::strerror(errno)
               : !S_ISREG(info.st_mode) ? "not a regular file"
                                        : "another user's";
        gFileCalls.close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// A lock file that is there and cannot be used is the player's to mend, yet no reason to
// keep the game from starting: said once, and the next place is tried.
void ReportPassedOver(const std::string& path, const std::string& why) {
    SayFileProblemOnce("the lock file " + path + " cannot be used (" + why +
                       "); the lock is taken in the temporary folder instead");
}

void ReportUnavailable(const std::string& path, int error) {
    SayLine("cannot make the lock file " + path + ": " + std::strerror(error) +
            " (set XDG_RUNTIME_DIR or TMPDIR to a folder of your own)");
}

} // namespace

int LockInstanceFile(const std::string& name, InstanceLockResult* result) {
    int error = 0;
    std::string lastPath;
    const std::vector<std::string> candidates = LockFileCandidates(name);
    for (const std::string& path : candidates) {
        std::string why;
        const int fd = OpenOwnLockFile(path, &why);
        lastPath = path;
        if (fd < 0) {
            error = errno;
            // A runtime folder that is not there is the usual reason to move on, and no fault.
            if (path != candidates.back() && error != ENOENT && error != ENOTDIR) ReportPassedOver(path, why);
            continue;
        }
        int locked;
        do {
            locked = gFileCalls.lock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            *result = InstanceLockResult::kTaken;
            return fd;
        }
        error = errno;
        gFileCalls.close(fd);
        if (error == EWOULDBLOCK) {
            SayLine("already running: a game of this user is open (this one or another: tolv runs one game "
                    "at a time)");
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
    gFileCalls.lock(lock, LOCK_UN);
    gFileCalls.close(lock);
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
