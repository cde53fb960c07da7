#include "kit/KitFileMoves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "kit/KitFileWrite.h"
#include "kit/KitFileWriteSteps.h"

namespace {

// The bytes of the regular file at `from` written atomically to `to`; *sourceFailed tells a
// failure to read `from` from one to write `to`.
bool CopyFileAtomically(const std::string& from, const std::string& to, std::string* problem,
                        bool* sourceFailed) {
    *sourceFailed = false;
    const int fd = OpenCopySource(from, problem);
    if (fd < 0) {
        *sourceFailed = true;
        return false;
    }
    AtomicFileWriter file(to);
    const bool copied =
        CopyPieces(fd, [&file](const void* data, size_t size) { return file.Write(data, size); });
    if (!copied && file.Problem().empty()) {
        *problem = std::strerror(errno);
        *sourceFailed = true;
    }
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
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (!FillNewFile(in, out, to, kModeAsMade)) return false;
    SyncFolderOf(to);
    return true;
}

// A move of a rotation, and what it takes to undo it.
struct DoneMove {
    std::string from, to;
    // Where `to` leads, and the file that was there under a temporary name (empty for none).
    std::string target, aside;
    // `from` was renamed to `to`; else its bytes were written to `target`.
    bool renamed = false;
};

// One move of a rotation; what was at `to` is kept aside until the rotation is made.
bool MoveOn(const std::string& from, const std::string& to, DoneMove* move, RotationFailure* failure) {
    *failure = {to, true, {}};
    move->from = from;
    move->to = to;
    move->target = FindWriteTarget(to, &failure->problem);
    if (move->target.empty()) return false;
    struct stat st {};
    if (lstat(move->target.c_str(), &st) == 0 && !KeepUnderTemporaryName(move->target, &move->aside)) {
        failure->problem = std::strerror(errno);
        return false;
    }
    move->renamed = move->target == to && !IsLink(from);
    if (move->renamed && RenameStep(from, to)) return true;
    bool sourceFailed = false;
    if (move->renamed)
        failure->problem = std::strerror(errno);
    else if (CopyFileAtomically(from, to, &failure->problem, &sourceFailed))
        return true;
    if (sourceFailed) failure->name = from;
    if (!move->aside.empty()) unlink(move->aside.c_str());
    return false;
}

// The moves undone, the latest first; each file the rotation replaced comes back from aside.
void PutBack(const std::vector<DoneMove>& moves) {
    for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
        if (move->renamed)
            rename(move->to.c_str(), move->from.c_str());
        else if (move->aside.empty())
            unlink(move->target.c_str());
        if (!move->aside.empty()) rename(move->aside.c_str(), move->target.c_str());
    }
}

void SyncFoldersOf(const std::vector<DoneMove>& moves) {
    std::set<std::string> folders;
    for (const DoneMove& move : moves)
        folders.insert(FolderOf(move.target));
    for (const std::string& folder : folders)
        SyncFolderOf(folder + "/.");
}

} // namespace

bool IsNameInUse(const std::string& path) {
    return access(path.c_str(), F_OK) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool MoveFileKeepingLinks(const std::string& from, const std::string& to, std::string* problem) {
    problem->clear();
    const std::string target = FindWriteTarget(to, problem);
    if (target.empty()) return false;
    bool sourceFailed = false;
    if (target != to || IsLink(from)) return CopyFileAtomically(from, to, problem, &sourceFailed);
    if (RenameStep(from, to)) {
        SyncFolderOf(to);
        return true;
    }
    *problem = std::strerror(errno);
    return false;
}

size_t RotationEnd(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (!IsNameInUse(names[i])) return i;
    return names.size() - 1;
}

bool RotateFilesKeepingLinks(const std::vector<std::string>& names, AtomicFileWriter* newest,
                             RotationFailure* failure) {
    std::vector<DoneMove> moves;
    for (size_t i = RotationEnd(names); i > 0; --i) {
        DoneMove move;
        if (!MoveOn(names[i - 1], names[i], &move, failure)) {
            PutBack(moves);
            return false;
        }
        moves.push_back(move);
    }
    SyncFoldersOf(moves);
    if (!newest->Commit()) {
        *failure = {names[0], false, newest->Problem()};
        PutBack(moves);
        return false;
    }
    for (const DoneMove& move : moves)
        if (!move.aside.empty()) unlink(move.aside.c_str());
    return true;
}

bool ExchangeFilesKeepingLinks(const std::string& a, const std::string& b, RotationFailure* failure) {
    *failure = {b, false, {}};
    const int fd = OpenCopySource(b, &failure->problem);
    if (fd < 0) return false;
    AtomicFileWriter bytesOfB(a);
    const bool copied =
        CopyPieces(fd, [&bytesOfB](const void* data, size_t size) { return bytesOfB.Write(data, size); });
    const int error = errno;
    close(fd);
    if (!copied) {
        *failure = bytesOfB.Problem().empty() ? RotationFailure{b, false, std::strerror(error)}
                                              : RotationFailure{a, false, bytesOfB.Problem()};
        return false;
    }
    return RotateFilesKeepingLinks({a, b}, &bytesOfB, failure);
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
