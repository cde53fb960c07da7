#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/KitFiles.h"
#include "screens/Save.h"
#include "screens/SaveInternal.h"

SaveFileWriter gSaveFileWriter = WriteFileAtomically;

std::string SystemSavePath() {
    return gSaveDir + "/save00.sav";
}

std::string SlotSavePath(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "/save%02d.sav", slot);
    return gSaveDir + name;
}

bool SaveFileExists(const std::string& path) {
    // A name that cannot be followed (a link loop) is there all the same, to be refused.
    return access(path.c_str(), F_OK) == 0 || errno != ENOENT;
}

namespace {

// Up to `limit` bytes from the start of an open file; false on a read error.
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>* bytes) {
    bytes->assign(limit, 0);
    size_t got = 0;
    while (got < limit) {
        const ssize_t n = read(fd, bytes->data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += size_t(n);
    }
    bytes->resize(got);
    return true;
}

SaveRead ReadRegularSaveFile(const std::string& path, size_t limit, bool exact, std::vector<uint8_t>* bytes,
                             std::string* problem) {
    bytes->clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return SaveRead::kMissing;
        *problem = std::strerror(errno);
        return SaveRead::kRefused;
    }
    struct stat status {};
    SaveRead outcome = SaveRead::kRefused;
    if (fstat(fd, &status) != 0) {
        *problem = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        *problem = S_ISDIR(status.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (exact && uint64_t(status.st_size) != limit) {
        *problem = std::to_string(status.st_size) + " bytes where a save of this game has " + std::to_string(limit);
    } else if (!ReadUpTo(fd, limit, bytes)) {
        *problem = std::strerror(errno);
    } else if (exact && bytes->size() != limit) {
        *problem = "shorter than its size says";
    } else {
        outcome = SaveRead::kRead;
    }
    close(fd);
    if (outcome != SaveRead::kRead) bytes->clear();
    return outcome;
}

} // namespace

SaveRead ReadSaveFileStart(const std::string& path, size_t limit, std::vector<uint8_t>* bytes, std::string* problem) {
    return ReadRegularSaveFile(path, limit, false, bytes, problem);
}

SaveRead ReadSaveFileOfSize(const std::string& path, size_t size, std::vector<uint8_t>* bytes, std::string* problem) {
    return ReadRegularSaveFile(path, size, true, bytes, problem);
}

bool DeleteSaveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    ReportSaveProblem("a save could not be deleted", path);
    return false;
}

void ReportSaveProblem(const std::string& problem, const std::string& path) {
    std::fprintf(stderr, "tolv: %s: %s\n", problem.c_str(), path.c_str());
}
