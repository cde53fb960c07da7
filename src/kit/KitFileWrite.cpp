#include "kit/KitFileWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "kit/KitFileCalls.h"
#include "kit/KitFileWriteSteps.h"
#include "kit/KitFiles.h"
#include "kit/KitProblemLines.h"

namespace {

// A temporary file's name: the stem of its target's name, the mark, eight hexadecimal digits
// that check the target's whole name, and six random letters and digits. No player names a file
// so, and no other program.
constexpr char kTemporaryMark[] = ".tolv~";
constexpr size_t kTemporaryCheckLength = 8;
constexpr size_t kTemporaryRandomLength = 6;
constexpr size_t kTemporarySuffixLength =
    sizeof kTemporaryMark - 1 + kTemporaryCheckLength + kTemporaryRandomLength;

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
    std::string name = TemporaryPrefix(target);
    for (size_t i = 0; i < kTemporaryRandomLength; ++i)
        name += kLetters[letter(random)];
    return name;
}

// Tries for a free name: a clash with another temporary file is rare, a run of them a fault.
constexpr int kTemporaryNameTries = 100;

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMostLinksFollowed = 40;

// The file a symbolic link names, a relative name taken from the link's folder; empty, with
// errno, when it cannot be read.
std::string LinkedPath(const std::string& link) {
    std::vector<char> named(4096);
    for (;;) {
        const ssize_t n = gFileCalls.readlink(link.c_str(), named.data(), named.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < named.size()) {
            const std::string name(named.data(), static_cast<size_t>(n));
            return name.front() == '/' ? name : FolderOf(link) + "/" + name;
        }
        named.resize(named.size() * 2);
    }
}

// A leftover is a regular file that no process holds: a write in flight keeps its temporary
// file locked, and the lock goes with the process that held it.
bool IsLeftover(const std::string& path) {
    struct stat status {};
    if (gFileCalls.lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const int fd = gFileCalls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) return false;
    const bool free = gFileCalls.lock(fd, LOCK_EX | LOCK_NB) == 0;
    gFileCalls.close(fd);
    return free;
}

// The temporary files made for `targets`, all in one folder, removed; `entries` are the
// folder's names.
void RemoveTemporariesOf(const std::string& folder, const std::vector<std::string>& entries,
                         const std::vector<std::string>& targets) {
    std::set<std::string> prefixes;
    for (const std::string& entry : entries) {
        if (entry.find(kTemporaryMark) == std::string::npos || entry.size() <= kTemporaryRandomLength)
            continue;
        if (prefixes.empty())
            for (const std::string& target : targets)
                prefixes.insert(BaseNameOf(TemporaryPrefix(target)));
        const std::string prefix = entry.substr(0, entry.size() - kTemporaryRandomLength);
        if (prefixes.contains(prefix) && IsTemporaryNameOf(entry, prefix) && IsLeftover(folder + "/" + entry))
            gFileCalls.unlink((folder + "/" + entry).c_str());
    }
}

// Said once a run for each folder and reason: a file system that cannot sync folders at all
// would otherwise say so at every write.
void SayFolderNotSynced(const std::string& folder, int error) {
    SayFileProblemOnce("the folder \"" + folder + "\" could not be synced (" + std::strerror(error) +
                       "): its files are in place, but may not survive a power cut");
}

} // namespace

std::string FolderOf(const std::string& utf8Path) {
    const size_t slash = utf8Path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : utf8Path.substr(0, slash);
}

std::string BaseNameOf(const std::string& utf8Path) {
    const size_t slash = utf8Path.find_last_of('/');
    return slash == std::string::npos ? utf8Path : utf8Path.substr(slash + 1);
}

void SyncFolderOf(const std::string& utf8Path) {
    const std::string folder = FolderOf(utf8Path);
    const int fd = gFileCalls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && gFileCalls.fsync(fd) != 0) error = errno;
    if (fd >= 0 && gFileCalls.close(fd) != 0 && error == 0) error = errno;
    if (error != 0) SayFolderNotSynced(folder, error);
}

void SyncFoldersOf(const std::vector<std::string>& paths) {
    std::set<std::string> folders;
    for (const std::string& path : paths)
        if (folders.insert(FolderOf(path)).second) SyncFolderOf(path);
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return gFileCalls.lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

const char* NotRegularProblem(mode_t mode) {
    return S_ISDIR(mode) ? "a folder, not a file" : "not a regular file";
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = gFileCalls.write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CopyPieces(int fd, const std::function<bool(const void*, size_t)>& write) {
    std::vector<uint8_t> piece(65536);
    for (;;) {
        const ssize_t n = gFileCalls.read(fd, piece.data(), piece.size());
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || !write(piece.data(), static_cast<size_t>(n))) return false;
    }
}

std::string TemporaryPrefix(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string name = BaseNameOf(target);
    const uLong check = crc32(0, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    char hex[kTemporaryCheckLength + 1];
    std::snprintf(hex, sizeof hex, "%08lx", check & 0xFFFFFFFFul);
    return folder + "/" + TemporaryStem(folder, name) + kTemporaryMark + hex;
}

bool IsTemporaryNameOf(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int MakeTemporaryBeside(const std::string& target, mode_t mode, std::string* temporary) {
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        const std::string name = TemporaryNameBeside(target);
        const int fd = gFileCalls.open(name.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        if (gFileCalls.lock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            gFileCalls.close(fd);
            gFileCalls.unlink(name.c_str());
            errno = error;
            return -1;
        }
        *temporary = name;
        return fd;
    }
    return -1;
}

bool LinkUnderTemporaryName(const std::string& file, const std::string& target, std::string* temporary) {
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        const std::string name = TemporaryNameBeside(target);
        if (gFileCalls.link(file.c_str(), name.c_str()) == 0) {
            *temporary = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int OpenCopySource(const std::string& path, std::string* why) {
    int fd = -1;
    int64_t size = 0;
    if (OpenRegularFile(path, {}, &fd, &size, why) == FileRead::kMissing) *why = std::strerror(ENOENT);
    return fd;
}

void RemoveLeftoverTemporaries(const std::vector<std::string>& names) {
    std::map<std::string, std::vector<std::string>> byFolder;
    for (const std::string& name : names)
        byFolder[FolderOf(name)].push_back(name);
    // A kill while writing through a player's link left the temporary file beside the file the
    // link names, which may be in a folder of the player's own.
    std::map<std::string, std::vector<std::string>> targetsByFolder;
    for (const auto& [folder, targets] : byFolder) {
        std::vector<std::string> entries;
        if (gFileCalls.listFolder(folder.c_str(), &entries) != 0) continue;
        const std::set<std::string> present(entries.begin(), entries.end());
        for (const std::string& name : targets) {
            FileResult failure;
            const std::string target =
                present.contains(BaseNameOf(name)) && IsLink(name) ? FindWriteTarget(name, &failure) : "";
            if (!target.empty()) targetsByFolder[FolderOf(target)].push_back(target);
        }
        RemoveTemporariesOf(folder, entries, targets);
    }
    for (const auto& [folder, targets] : targetsByFolder) {
        std::vector<std::string> entries;
        if (gFileCalls.listFolder(folder.c_str(), &entries) == 0)
            RemoveTemporariesOf(folder, entries, targets);
    }
}

std::string FindWriteTarget(const std::string& utf8Path, FileResult* failure) {
    std::string path = utf8Path;
    auto refuse = [&](const std::string& why) {
        *failure = FileResult::Failed(utf8Path, path, why);
        return std::string();
    };
    for (int links = 0; links <= kMostLinksFollowed; ++links) {
        struct stat st {};
        if (gFileCalls.lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? path : refuse(std::strerror(errno));
        if (S_ISREG(st.st_mode)) return path;
        if (!S_ISLNK(st.st_mode)) return refuse(NotRegularProblem(st.st_mode));
        std::string named = LinkedPath(path);
        if (named.empty()) return refuse(std::strerror(errno));
        path = std::move(named);
    }
    return refuse(std::strerror(ELOOP));
}

AtomicFileWriter::AtomicFileWriter(const std::string& utf8Path)
    : asked_(utf8Path), path_(FindWriteTarget(utf8Path, &result_)) {
    if (path_.empty()) return;
    struct stat st {};
    if (gFileCalls.lstat(path_.c_str(), &st) == 0) {
        keptMode_ = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        // Its mode is not known: a new file in its place could open a private one to others.
        Fail(errno);
        return;
    }
    // A file being replaced stays private until it has the mode of the one it replaces; a new
    // one is made as any program makes a file, with what the umask leaves of 0666.
    fd_ = MakeTemporaryBeside(path_, keptMode_ != 0 ? 0600 : 0666, &temporary_);
    if (fd_ < 0) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!temporary_.empty()) gFileCalls.unlink(temporary_.c_str());
    // The data was synced before the rename: closing can lose nothing of it.
    if (fd_ >= 0) gFileCalls.close(fd_);
}

void AtomicFileWriter::Fail(int error) {
    if (result_) result_ = FileResult::FailedWith(asked_, path_, error);
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (!result_ || fd_ < 0) return false;
    if (!WriteAll(fd_, data, size)) Fail(errno);
    return bool(result_);
}

bool AtomicFileWriter::Prepare() {
    if (fd_ < 0) return false;
    if (result_ &&
        !((keptMode_ == 0 || gFileCalls.fchmod(fd_, keptMode_) == 0) && gFileCalls.fsync(fd_) == 0))
        Fail(errno);
    return bool(result_);
}

bool AtomicFileWriter::Commit() {
    if (!Prepare()) return false;
    // Still open, so still locked: no other game's clean-up takes it before it is in place.
    if (gFileCalls.rename(temporary_.c_str(), path_.c_str(), 0) != 0) {
        Fail(errno);
        return false;
    }
    temporary_.clear();
    SyncFolderOf(path_);
    return true;
}

FileResult WriteFileAtomically(const std::string& utf8Path, const void* data, size_t size) {
    AtomicFileWriter file(utf8Path);
    file.Write(data, size) && file.Commit();
    return file.Result();
}

bool IsFolderWritable(const std::string& utf8Path) {
    struct stat st;
    return gFileCalls.stat(utf8Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           gFileCalls.access(utf8Path.c_str(), W_OK) == 0;
}
