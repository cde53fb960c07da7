#include "kit/KitInstanceLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int gProcessLock = -1;

std::string LockFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "/tmp";
}

// The name becomes one file name: nothing in it can reach another folder.
std::string LockFilePath(const std::string& name) {
    std::string file = name;
    for (char& c : file) {
        if (c == '/' || c == '\0') c = '_';
    }
    return LockFolder() + "/" + file + ".lock";
}

} // namespace

int LockInstanceFile(const std::string& name) {
    const std::string path = LockFilePath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const std::string message =
            "tolv: cannot make the lock file " + path + ": " + std::strerror(errno) + "\n";
        std::fputs(message.c_str(), stderr);
        return -1;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void UnlockInstanceFile(int lock) {
    if (lock < 0) return;
    flock(lock, LOCK_UN);
    close(lock);
}

bool AcquireInstanceLock(const std::string& name) {
    if (gProcessLock >= 0) return true;
    gProcessLock = LockInstanceFile(name);
    return gProcessLock >= 0;
}

void ReleaseInstanceLock() {
    UnlockInstanceFile(gProcessLock);
    gProcessLock = -1;
}
