#include "kit/KitFileWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "kit/KitFileWriteSteps.h"
#include "kit/KitFiles.h"

namespace {

std::function<int(const std::string&)> gFileStepFault;

// True, with errno set, when the test seam fails the step.
bool StepFails(const std::string& path) {
    const int error = gFileStepFault ? gFileStepFault(path) : 0;
    if (error != 0) errno = error;
    return error != 0;
}

// The six characters after ".tmp" are letters and digits.
constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;
constexpr size_t kTemporaryRandomLength = 6;
constexpr size_t kTemporarySuffixLength = kTemporaryMarkLength + kTemporaryRandomLength;

std::string BaseNameOf(const std::string& utf8Path) {
    const size_t slash = utf8Path.find_last_of('/');
    return slash == std::string::npos ? utf8Path : utf8Path.substr(slash + 1);
}

// The part of a file's name that its temporary files begin with: the whole name, or, where the
// suffix would take the name over the folder's limit, as much of it as leaves room, cut before
// a character.
std::string TemporaryStem(const std::string& folder, const std::string& name) {
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = NAME_MAX;
    const size_t room = static_cast<size_t>(limit) - kTemporarySuffixLength;
    if (name.size() <= room) return name;
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

std::string TemporaryNameBeside(const std::string& target) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    const std::string folder = FolderOf(target);
    std::string name = folder + "/" + TemporaryStem(folder, BaseNameOf(target)) + kTemporaryMark;
    for (size_t i = 0; i < kTemporaryRandomLength; ++i)
        name += kLetters[letter(random)];
    return name;
}

// Tries for a free name: a clash with another temporary file is rare, a run of them a fault.
constexpr int kTemporaryNameTries = 100;

bool IsTemporaryName(const std::string& name) {
    if (name.size() <= kTemporarySuffixLength) return false;
    const size_t at = name.size() - kTemporarySuffixLength;
    if (name.compare(at, kTemporaryMarkLength, kTemporaryMark) != 0) return false;
    for (size_t i = at + kTemporaryMarkLength; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Removes the regular files in `folder` whose names are temporary ones, of any file or, when
// `stem` is given, only of the file whose temporary names begin with it.
void RemoveTemporariesIn(const std::string& folder, const std::string* stem,
                         std::vector<std::string>* links) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const int folderFd = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(st.st_mode) && links) links->push_back(folder + "/" + name);
        const bool forStem = !stem || (name.size() == stem->size() + kTemporarySuffixLength &&
                                       name.compare(0, stem->size(), *stem) == 0);
        if (forStem && IsTemporaryName(name) && S_ISREG(st.st_mode)) unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(dir);
}

// Why a write of `asked` failed where it landed, `reached`: the player's line names only the
// name asked for, so the reason says where a link led.
std::string ProblemAt(const std::string& asked, const std::string& reached, const std::string& why) {
    return reached == asked ? why : "it links to \"" + reached + "\", " + why;
}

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

std::string FolderOf(const std::string& utf8Path) {
    const size_t slash = utf8Path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : utf8Path.substr(0, slash);
}

void SyncFolderOf(const std::string& utf8Path) {
    int fd = open(FolderOf(utf8Path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool WriteAllStep(int fd, const std::string& path, const void* data, size_t size) {
    if (StepFails(path)) return false;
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

bool SyncStep(int fd, const std::string& path) {
    return !StepFails(path) && fsync(fd) == 0;
}

bool RenameStep(const std::string& from, const std::string& to) {
    return !StepFails(to) && rename(from.c_str(), to.c_str()) == 0;
}

int MakeTemporaryBeside(const std::string& target, mode_t mode, std::string* temporary) {
    if (StepFails(target)) return -1;
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        const std::string name = TemporaryNameBeside(target);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) *temporary = name;
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool KeepUnderTemporaryName(const std::string& target, std::string* temporary) {
    if (StepFails(target)) return false;
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        const std::string name = TemporaryNameBeside(target);
        if (link(target.c_str(), name.c_str()) == 0) {
            *temporary = name;
            return true;
        }
        if (errno != EEXIST) break;
    }
    if (errno == EEXIST) return false;
    // A file system without hard links: the bytes, with the file's mode.
    struct stat st {};
    std::string problem;
    const int in = OpenCopySource(target, &problem);
    if (in < 0 || fstat(in, &st) != 0) {
        if (in >= 0) close(in);
        return false;
    }
    const int out = MakeTemporaryBeside(target, 0600, temporary);
    return FillNewFile(in, out, *temporary, st.st_mode & 07777);
}

bool FillNewFile(int in, int out, const std::string& path, mode_t mode) {
    bool copied =
        out >= 0 && (mode == kModeAsMade || fchmod(out, mode) == 0) &&
        CopyPieces(in, [&](const void* data, size_t size) { return WriteAllStep(out, path, data, size); }) &&
        SyncStep(out, path);
    const int error = errno;
    close(in);
    copied = out >= 0 && close(out) == 0 && copied;
    if (!copied && out >= 0) unlink(path.c_str());
    errno = error;
    return copied;
}

bool CopyPieces(int fd, const std::function<bool(const void*, size_t)>& write) {
    std::vector<uint8_t> piece(65536);
    for (;;) {
        const ssize_t n = read(fd, piece.data(), piece.size());
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !write(piece.data(), static_cast<size_t>(n))) return false;
    }
}

int OpenCopySource(const std::string& from, std::string* problem) {
    int fd = -1;
    int64_t size = 0;
    const FileRead opened = OpenRegularFile(from, {}, &fd, &size, problem);
    if (opened == FileRead::kMissing) *problem = std::strerror(ENOENT);
    return fd;
}

void RemoveLeftoverTemporaries(const std::string& utf8Folder) {
    std::vector<std::string> links;
    RemoveTemporariesIn(utf8Folder, nullptr, &links);
    // A kill while writing through a player's link left the temporary file beside the file the
    // link names, which may be in a folder of the player's own: only that file's are removed.
    for (const std::string& link : links) {
        std::string problem;
        const std::string target = FindWriteTarget(link, &problem);
        if (target.empty()) continue;
        const std::string folder = FolderOf(target);
        const std::string stem = TemporaryStem(folder, BaseNameOf(target));
        RemoveTemporariesIn(folder, &stem, nullptr);
    }
}

std::string FindWriteTarget(const std::string& utf8Path, std::string* problem) {
    std::string path = utf8Path;
    auto refuse = [&](const std::string& why) {
        *problem = ProblemAt(utf8Path, path, why);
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
    : asked_(utf8Path), path_(FindWriteTarget(utf8Path, &problem_)) {
    if (path_.empty()) return;
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0) keptMode_ = st.st_mode & 07777;
    // A file being replaced stays private until it has the mode of the one it replaces; a new
    // one is made as any program makes a file, with what the umask leaves of 0666.
    fd_ = MakeTemporaryBeside(path_, keptMode_ != 0 ? 0600 : 0666, &temporary_);
    if (fd_ < 0) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ < 0) return;
    close(fd_);
    unlink(temporary_.c_str());
}

void AtomicFileWriter::Fail(int error) {
    ok_ = false;
    problem_ = ProblemAt(asked_, path_, std::strerror(error));
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (!ok_ || fd_ < 0) return false;
    if (!WriteAllStep(fd_, temporary_, data, size)) Fail(errno);
    return ok_;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0) return false;
    if (ok_ && !((keptMode_ == 0 || fchmod(fd_, keptMode_) == 0) && SyncStep(fd_, temporary_))) Fail(errno);
    if (close(fd_) != 0 && ok_) Fail(errno);
    fd_ = -1;
    if (ok_ && !RenameStep(temporary_, path_)) Fail(errno);
    if (!ok_) {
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

bool IsFolderWritable(const std::string& utf8Path) {
    struct stat st;
    return stat(utf8Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(utf8Path.c_str(), W_OK) == 0;
}

void SetFileStepFault(std::function<int(const std::string& path)> fault) {
    gFileStepFault = std::move(fault);
}
