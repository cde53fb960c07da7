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

#include "kit/KitFolderNames.h"
#include "kit/Sjis.h"

namespace {

std::string gDataFolder = ".";

// The working folder before SetDataFolder first changed it; empty until then.
std::string& StartFolder() {
    static std::string folder;
    return folder;
}

void RememberStartFolder() {
    if (!StartFolder().empty()) return;
    std::error_code ec;
    StartFolder() = std::filesystem::current_path(ec).string();
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int SetDataFolder(const std::string& utf8Path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(utf8Path, ec);
    if (ec || !std::filesystem::is_directory(absolute, ec)) return -1;
    gDataFolder = absolute.lexically_normal().string();
    if (gDataFolder.size() > 1 && gDataFolder.back() == '/') gDataFolder.pop_back();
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
    return path.is_absolute() || utf8Path.empty() ? utf8Path : (GetStartFolder() / path).string();
}

bool SplitGamePath(const std::string& gamePath, std::vector<std::string>* parts) {
    parts->clear();
    if (gamePath.empty() || gamePath.find('\0') != std::string::npos) return false;
    if (gamePath[0] == '\\' || gamePath[0] == '/') return false;
    if (gamePath.size() >= 2 && gamePath[1] == ':') return false;
    std::string current;
    bool climbsAbove = false;
    auto finish = [&] {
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
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {

const char* NotRegularProblem(mode_t mode) {
    return S_ISDIR(mode) ? "a folder, not a file" : "not a regular file";
}

std::string SizeProblem(int64_t size, FileSizes sizes) {
    const std::string bytes = std::to_string(size) + " bytes";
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
    const int opened = open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0) {
        if (errno == ENOENT) return FileRead::kMissing;
        *problem = std::strerror(errno);
        return FileRead::kRefused;
    }
    struct stat st {};
    if (fstat(opened, &st) != 0) {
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
    close(opened);
    return FileRead::kRefused;
}

FileRead ReadRegularFile(const std::string& utf8Path, size_t limit, FileSizes sizes,
                         std::vector<uint8_t>* bytes, std::string* problem) {
    bytes->clear();
    int fd = -1;
    int64_t size = 0;
    const FileRead opened = OpenRegularFile(utf8Path, sizes, &fd, &size, problem);
    if (opened != FileRead::kRead) return opened;
    bytes->resize(std::min(limit, static_cast<size_t>(size)));
    size_t got = 0;
    ssize_t n = 1;
    while (got < bytes->size() && n != 0) {
        n = read(fd, bytes->data() + got, bytes->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        got += static_cast<size_t>(n);
    }
    const bool ok = got == bytes->size();
    if (!ok) *problem = n < 0 ? std::strerror(errno) : "shorter than its size says";
    close(fd);
    if (!ok) bytes->clear();
    return ok ? FileRead::kRead : FileRead::kRefused;
}

static std::string FolderOf(const std::string& utf8Path) {
    const size_t slash = utf8Path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : utf8Path.substr(0, slash);
}

// A rename lasts a power cut only once the folder that holds the name is synced.
static void SyncFolderOf(const std::string& utf8Path) {
    int fd = open(FolderOf(utf8Path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// mkstemp replaces the six X by letters and digits.
constexpr char kTemporarySuffix[] = ".tmpXXXXXX";
constexpr size_t kTemporarySuffixLength = sizeof kTemporarySuffix - 1;

static bool IsTemporaryName(const std::string& name) {
    if (name.size() <= kTemporarySuffixLength) return false;
    const size_t at = name.size() - kTemporarySuffixLength;
    if (name.compare(at, 4, kTemporarySuffix, 4) != 0) return false;
    for (size_t i = at + 4; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void RemoveLeftoverTemporaries(const std::string& utf8Folder) {
    DIR* dir = opendir(utf8Folder.c_str());
    if (!dir) return;
    const int folderFd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        struct stat st;
        if (IsTemporaryName(entry->d_name) &&
            fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(dir);
}

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMostLinksFollowed = 40;

// The file a symbolic link names, a relative name taken from the link's folder; empty, with
// `problem`, when it cannot be read.
std::string LinkedPath(const std::string& link, std::string* problem) {
    std::vector<char> named(4096);
    for (;;) {
        const ssize_t n = readlink(link.c_str(), named.data(), named.size());
        if (n < 0) {
            *problem = std::strerror(errno);
            return {};
        }
        if (static_cast<size_t>(n) < named.size()) {
            const std::string name(named.data(), static_cast<size_t>(n));
            return name.front() == '/' ? name : FolderOf(link) + "/" + name;
        }
        named.resize(named.size() * 2);
    }
}

} // namespace

std::string FindWriteTarget(const std::string& utf8Path, std::string* problem) {
    std::string path = utf8Path;
    // The reason names the file a link led to, which the player's line does not show.
    auto refuse = [&](const std::string& why) {
        *problem = path == utf8Path ? why : "it links to \"" + path + "\", " + why;
        return std::string();
    };
    for (int links = 0; links <= kMostLinksFollowed; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : refuse(std::strerror(errno));
        if (S_ISREG(st.st_mode)) return path;
        if (!S_ISLNK(st.st_mode)) return refuse(NotRegularProblem(st.st_mode));
        std::string why;
        std::string named = LinkedPath(path, &why);
        if (named.empty()) return refuse(why);
        path = std::move(named);
    }
    return refuse(std::strerror(ELOOP));
}

AtomicFileWriter::AtomicFileWriter(const std::string& utf8Path)
    : path_(FindWriteTarget(utf8Path, &problem_)) {
    if (path_.empty()) return;
    std::string pattern = path_ + kTemporarySuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ >= 0)
        temporary_ = name.data();
    else
        problem_ = std::strerror(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ < 0) return;
    close(fd_);
    unlink(temporary_.c_str());
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (!ok_ || fd_ < 0) return false;
    ok_ = WriteAll(fd_, data, size);
    if (!ok_) problem_ = std::strerror(errno);
    return ok_;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) return false;
    bool ok = ok_ && fsync(fd_) == 0;
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok)
        ok = fchmodat(AT_FDCWD, temporary_.c_str(), 0644, 0) == 0 &&
             rename(temporary_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        if (ok_) problem_ = std::strerror(errno);
        unlink(temporary_.c_str());
        return false;
    }
    SyncFolderOf(path_);
    return true;
}

bool WriteFileAtomically(const std::string& utf8Path, const void* data, size_t size, std::string* problem) {
    AtomicFileWriter file(utf8Path);
    if (file.Write(data, size) && file.Commit()) return true;
    if (problem) *problem = file.Problem();
    return false;
}

bool RenameFileDurably(const std::string& from, const std::string& to) {
    if (!RenameFile(from, to)) return false;
    SyncFolderOf(to);
    return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

namespace {

bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Reads `fd` to its end, handing each piece to `write`; false, with errno when a read failed,
// when one of them fails.
template <typename Write> bool CopyPieces(int fd, Write write) {
    std::vector<uint8_t> piece(65536);
    for (;;) {
        const ssize_t n = read(fd, piece.data(), piece.size());
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !write(piece.data(), static_cast<size_t>(n))) return false;
    }
}

// The regular file at `from`, opened for a copy; -1, with `problem`, when there is none.
int OpenCopySource(const std::string& from, std::string* problem) {
    int fd = -1;
    int64_t size = 0;
    const FileRead opened = OpenRegularFile(from, {}, &fd, &size, problem);
    if (opened == FileRead::kMissing) *problem = std::strerror(ENOENT);
    return fd;
}

// The bytes of the regular file at `from` written atomically to `to`.
bool CopyFileAtomically(const std::string& from, const std::string& to, std::string* problem) {
    const int fd = OpenCopySource(from, problem);
    if (fd < 0) return false;
    AtomicFileWriter file(to);
    const bool copied =
        CopyPieces(fd, [&file](const void* data, size_t size) { return file.Write(data, size); });
    if (!copied && file.Problem().empty()) *problem = std::strerror(errno);
    close(fd);
    if (copied && file.Commit()) return true;
    if (problem->empty()) *problem = file.Problem();
    return false;
}

// The same, but made only under a free name, and not atomic: `from` itself is left as it is.
// False, with errno EEXIST when `to` exists.
bool CopyFileIfFree(const std::string& from, const std::string& to) {
    std::string problem;
    const int in = OpenCopySource(from, &problem);
    if (in < 0) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool copied =
        out >= 0 &&
        CopyPieces(in, [out](const void* data, size_t size) { return WriteAll(out, data, size); }) &&
        fsync(out) == 0;
    const int error = errno;
    close(in);
    copied = out >= 0 && close(out) == 0 && copied;
    if (!copied) {
        if (out >= 0) unlink(to.c_str());
        errno = error;
        return false;
    }
    SyncFolderOf(to);
    return true;
}

} // namespace

bool MoveFileKeepingLinks(const std::string& from, const std::string& to, bool syncFolder,
                          std::string* problem) {
    problem->clear();
    const std::string target = FindWriteTarget(to, problem);
    if (target.empty()) return false;
    if (target != to || IsLink(from)) {
        if (!CopyFileAtomically(from, to, problem)) return false;
        // The renames before it were in this folder, which the copy need not have synced.
        if (syncFolder) SyncFolderOf(to);
        return true;
    }
    if (syncFolder ? RenameFileDurably(from, to) : RenameFile(from, to)) return true;
    *problem = std::strerror(errno);
    return false;
}

bool KeepFileAsideDurably(const std::string& from, const std::string& to) {
    if (IsLink(from)) return CopyFileIfFree(from, to);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolderOf(to);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link fails on an existing name just as well.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    SyncFolderOf(to);
    return true;
}

bool ExchangeFilesDurably(const std::string& a, const std::string& b, const std::string& temporary) {
    if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        SyncFolderOf(b);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return false;
    return RenameFileDurably(b, temporary) && RenameFileDurably(a, b) && RenameFileDurably(temporary, a);
}

bool IsFolderWritable(const std::string& utf8Path) {
    struct stat st;
    return stat(utf8Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(utf8Path.c_str(), W_OK) == 0;
}
