/*
 * Puts a test's hook in front of the kit's file calls. SetFileCallHook switches the global table
 * gFileCalls between the system's table and kHookedCalls. Every entry of kHookedCalls asks the
 * hook first; a nonzero errno from it makes the call return -1 with errno set, and the system call
 * is never made. Descriptors are mapped to the path they were opened by, so the hook gets a path
 * for calls on a descriptor too. FaultAt builds a hook that counts calls and fails or kills at a
 * chosen one.
 */
#include "support/FileCallFaults.h"

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "kit/KitFileCalls.h"

namespace {

// Empty means the system's table is in use.
FileCallHook gHook;
// The path each open descriptor was opened by.
std::map<int, std::string> gOpenPaths;

// Gives the hook's errno, or 0 when there is no hook; a refusal leaves it in errno for the caller.
bool Refused(const char* call, const std::string& path) {
    const int error = gHook ? gHook(call, path) : 0;
    if (error != 0) errno = error;
    return error != 0;
}

std::string PathOf(int fd) {
    const auto found = gOpenPaths.find(fd);
    return found == gOpenPaths.end() ? std::string() : found->second;
}

const FileCalls kHookedCalls = {
    [](const char* path, int flags, mode_t mode) {
        if (Refused("open", path)) return -1;
        const int fd = kSystemFileCalls.open(path, flags, mode);
        // Only a descriptor that really opened is recorded.
        if (fd >= 0) gOpenPaths[fd] = path;
        return fd;
    },
    [](int fd) {
        // The path is taken before the entry is erased, so the hook still sees it.
        const std::string path = PathOf(fd);
        gOpenPaths.erase(fd);
        const bool refused = Refused("close", path);
        // Kept because the real close below may overwrite errno before the refusal is reported.
        const int error = errno;
        // The descriptor goes whatever the hook says, as close(2)'s does on a failure.
        const int closed = kSystemFileCalls.close(fd);
        if (refused) errno = error;
        return refused ? -1 : closed;
    },
    [](int fd, void* buffer, size_t size) -> ssize_t {
        return Refused("read", PathOf(fd)) ? -1 : kSystemFileCalls.read(fd, buffer, size);
    },
    [](int fd, const void* data, size_t size) -> ssize_t {
        return Refused("write", PathOf(fd)) ? -1 : kSystemFileCalls.write(fd, data, size);
    },
    [](int fd) { return Refused("fsync", PathOf(fd)) ? -1 : kSystemFileCalls.fsync(fd); },
    [](int fd, struct stat* status) {
        return Refused("fstat", PathOf(fd)) ? -1 : kSystemFileCalls.fstat(fd, status);
    },
    [](int fd, mode_t mode) {
        return Refused("fchmod", PathOf(fd)) ? -1 : kSystemFileCalls.fchmod(fd, mode);
    },
    [](int fd, int operation) {
        return Refused("lock", PathOf(fd)) ? -1 : kSystemFileCalls.lock(fd, operation);
    },
    [](const char* path, struct stat* status) {
        return Refused("stat", path) ? -1 : kSystemFileCalls.stat(path, status);
    },
    [](const char* path, struct stat* status) {
        return Refused("lstat", path) ? -1 : kSystemFileCalls.lstat(path, status);
    },
    [](const char* path, char* buffer, size_t size) -> ssize_t {
        return Refused("readlink", path) ? -1 : kSystemFileCalls.readlink(path, buffer, size);
    },
    [](const char* from, const char* to, unsigned flags) {
        // The hook is asked with the target, not the source.
        return Refused("rename", to) ? -1 : kSystemFileCalls.rename(from, to, flags);
    },
    [](const char* from, const char* to) {
        return Refused("link", to) ? -1 : kSystemFileCalls.link(from, to);
    },
    [](const char* path) { return Refused("unlink", path) ? -1 : kSystemFileCalls.unlink(path); },
    [](const char* path, mode_t mode) {
        return Refused("mkdir", path) ? -1 : kSystemFileCalls.mkdir(path, mode);
    },
    [](const char* path, int mode) {
        return Refused("access", path) ? -1 : kSystemFileCalls.access(path, mode);
    },
    [](const char* path, std::vector<std::string>* names) {
        return Refused("listFolder", path) ? -1 : kSystemFileCalls.listFolder(path, names);
    },
};

} // namespace

void SetFileCallHook(FileCallHook hook) {
    gHook = std::move(hook);
    gFileCalls = gHook ? kHookedCalls : kSystemFileCalls;
    // Paths recorded for descriptors still open are dropped; a later hook sees "" for them.
    if (!gHook) gOpenPaths.clear();
}

FileCallHook FaultAt(FileFault fault, int at, int error, bool* fired) {
    *fired = false;
    return [fault, at, error, fired, count = 0](const std::string&, const std::string&) mutable {
        ++count;
        // With at = 3, calls 1 and 2 pass and call 3 fires; after that only kFailFromThere keeps
        // failing. With at <= 0, kFailFromThere fails every call, and the other faults never fire.
        if (count < at || (count > at && fault != FileFault::kFailFromThere)) return 0;
        *fired = true;
        // SIGKILL cannot be caught, so the process ends before the call is made and the return is
        // not reached.
        if (fault == FileFault::kEndProcess) kill(getpid(), SIGKILL);
        return error;
    };
}
