/*
 * Resolves game paths against the data folder and opens and reads regular files found there.
 * SetDataFolder normalises the folder and changes into it, first recording the folder the process
 * started in; ResolveGamePath splits a Shift-JIS game path with SplitGamePath and matches each
 * part case-insensitively through FindEntryNoCase. OpenRegularFile refuses anything but a regular
 * file of an allowed size before reading, and ReadRegularFile reads through it. LazyZeroMemory
 * owns an anonymous private mapping and unmaps it when destroyed.
 */
#include "kit/KitFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/KitFileCalls.h"
#include "kit/KitFileWriteSteps.h"
#include "kit/KitFolderNames.h"
#include "kit/Sjis.h"

namespace {

// Game paths resolve against the working folder until SetDataFolder succeeds in its first checks.
std::string gDataFolder = ".";

// The working folder before SetDataFolder first changed it; empty until then.
std::string& StartFolder() {
    static std::string folder;
    return folder;
}

void RememberStartFolder() {
    // Only the first call records the folder: after SetDataFolder's chdir, current_path would give
    // the data folder instead.
    if (!StartFolder().empty()) return;
    std::error_code ec;
    // On failure current_path gives an empty path, so the folder stays empty and a later call
    // tries again.
    StartFolder() = std::filesystem::current_path(ec).string();
}

} // namespace

int SetDataFolder(const std::string& utf8Path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(utf8Path, ec);
    if (ec || !std::filesystem::is_directory(absolute, ec)) return -1;
    gDataFolder = absolute.lexically_normal().string();
    // A trailing slash is dropped so that ResolveGamePath's "/" joins do not double it; the size
    // check keeps the root "/" itself.
    if (gDataFolder.size() > 1 && gDataFolder.back() == '/') gDataFolder.pop_back();
    // Recorded before the chdir below, which would otherwise make the data folder look like the
    // start folder.
    RememberStartFolder();
    return chdir(gDataFolder.c_str()) == 0 ? 0 : -1;
}

const std::string& GetDataFolder() {
    return gDataFolder;
}

const std::string& GetStartFolder() {
    RememberStartFolder();
    return StartFolder();
}

std::string PathFromStartFolder(const std::string& utf8Path) {
    const std::filesystem::path path(utf8Path);
    // An empty path stays empty rather than naming the start folder itself.
    return path.is_absolute() || utf8Path.empty() ? utf8Path : (GetStartFolder() / path).string();
}

bool SplitGamePath(const std::string& gamePath, std::vector<std::string>* parts) {
    parts->clear();
    if (gamePath.empty() || gamePath.find('\0') != std::string::npos) return false;
    if (gamePath[0] == '\\' || gamePath[0] == '/') return false;
    // A drive letter such as "C:" is refused.
    if (gamePath.size() >= 2 && gamePath[1] == ':') return false;
    std::string current;
    bool climbsAbove = false;
    auto finish = [&] {
        // A ".." with no part before it climbs above the data folder; the flag refuses the whole
        // path at the end, so "../a" gives false even though "a" follows.
        if (current == ".." && parts->empty()) {
            climbsAbove = true;
        } else if (current == "..") {
            parts->pop_back();
        } else if (!current.empty() && current != ".") {
            parts->push_back(current);
        }
        current.clear();
    };
    for (size_t i = 0; i < gamePath.size();) {
        // Stepping by whole Shift-JIS characters keeps a two-byte character whose second byte is
        // '\' from being taken as a separator. For example, "a\.\b\..\c" gives the parts {"a",
        // "c"}.
        const size_t n = static_cast<size_t>(SjisCharLength(gamePath, i));
        if (n == 1 && (gamePath[i] == '\\' || gamePath[i] == '/'))
            finish();
        else
            current.append(gamePath, i, n);
        i += n;
    }
    finish();
    if (climbsAbove) parts->clear();
    return !parts->empty();
}

std::string ResolveGamePath(const std::string& gamePath) {
    std::vector<std::string> parts;
    if (!SplitGamePath(gamePath, &parts)) return {};
    std::string path = gDataFolder;
    // Once one part is missing nothing below it can exist, so later parts are appended as asked
    // without listing folders.
    bool exists = true;
    for (const std::string& part : parts) {
        std::string utf8 = SjisToUtf8(part);
        std::string entry = exists ? FindEntryNoCase(path, utf8) : std::string();
        if (entry.empty()) {
            exists = false;
            entry = utf8;
        }
        path += "/" + entry;
    }
    return path;
}

bool GameFileExists(const std::string& gamePath) {
    std::string path = ResolveGamePath(gamePath);
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t GetGameFileTime(const std::string& gamePath) {
    std::string path = ResolveGamePath(gamePath);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // For example, 2 seconds and 5 nanoseconds give 2000000005.
    return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

FILE* OpenGameFileForReading(const std::string& gamePath) {
    std::string path = ResolveGamePath(gamePath);
    if (path.empty()) return nullptr;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::fopen(path.c_str(), "rb");
}

LazyZeroMemory::LazyZeroMemory(size_t bytes) {
    if (bytes == 0) return;
    // Anonymous pages read as zero and take memory only once written; on failure the object stays
    // empty.
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    data_ = static_cast<uint8_t*>(mapped);
    size_ = bytes;
}

LazyZeroMemory::LazyZeroMemory(LazyZeroMemory&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

LazyZeroMemory& LazyZeroMemory::operator=(LazyZeroMemory&& other) noexcept {
    // Swapping hands this object's old mapping to `other`, whose destructor unmaps it.
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}

LazyZeroMemory::~LazyZeroMemory() {
    if (data_) munmap(data_, size_);
}

bool ReadGameFile(const std::string& gamePath, std::vector<uint8_t>& bytes) {
    FILE* f = OpenGameFileForReading(gamePath);
    if (!f) return false;
    bytes.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // ferror tells a read error from the end of the file; on an error `bytes` may hold part of the
    // file and false is returned.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {

std::string SizeProblem(int64_t size, FileSizes sizes) {
    const std::string bytes = std::to_string(size) + " bytes";
    // With least and most both 16, a 10-byte file gives "10 bytes where 16 were expected".
    if (sizes.least == sizes.most) return bytes + " where " + std::to_string(sizes.least) + " were expected";
    if (size < sizes.least) return bytes + ", fewer than the " + std::to_string(sizes.least) + " it needs";
    return bytes + ", more than the " + std::to_string(sizes.most) + " it may have";
}

} // namespace

FileRead OpenRegularFile(const std::string& utf8Path, FileSizes sizes, int* fd, int64_t* size,
                         std::string* problem) {
    *fd = -1;
    *size = 0;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    const int opened = gFileCalls.open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (opened < 0) {
        // Only "no such file" counts as missing; every other error is a refusal.
        if (errno == ENOENT) return FileRead::kMissing;
        *problem = std::strerror(errno);
        return FileRead::kRefused;
    }
    struct stat st {};
    // The checks use fstat on the descriptor already opened, so the file checked is the one that
    // will be read.
    if (gFileCalls.fstat(opened, &st) != 0) {
        *problem = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        *problem = NotRegularProblem(st.st_mode);
    } else if (st.st_size < sizes.least || st.st_size > sizes.most) {
        *problem = SizeProblem(st.st_size, sizes);
    } else {
        *fd = opened;
        *size = st.st_size;
        return FileRead::kRead;
    }
    // Every refusal after the open closes the descriptor; only kRead hands it to the caller.
    gFileCalls.close(opened);
    return FileRead::kRefused;
}

FileRead ReadRegularFile(const std::string& utf8Path, size_t limit, FileSizes sizes,
                         std::vector<uint8_t>* bytes, std::string* problem) {
    bytes->clear();
    int fd = -1;
    int64_t size = 0;
    const FileRead opened = OpenRegularFile(utf8Path, sizes, &fd, &size, problem);
    if (opened != FileRead::kRead) return opened;
    // The byte count comes from fstat, capped by `limit`.
    bytes->resize(std::min(limit, static_cast<size_t>(size)));
    size_t got = 0;
    ssize_t n = 1;
    // A read of 0 means end of file: if the file shrank after fstat, the loop stops short and the
    // read is refused.
    while (got < bytes->size() && n != 0) {
        n = gFileCalls.read(fd, bytes->data() + got, bytes->size() - got);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        got += static_cast<size_t>(n);
    }
    const bool ok = got == bytes->size();
    if (!ok) *problem = n < 0 ? std::strerror(errno) : "shorter than its size says";
    gFileCalls.close(fd);
    // A partial read is discarded so that the caller never sees part of a file.
    if (!ok) bytes->clear();
    return ok ? FileRead::kRead : FileRead::kRefused;
}
