#include "kit/KitFileMoves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kit/KitFileCalls.h"
#include "kit/KitFileJournal.h"
#include "kit/KitFileWrite.h"
#include "kit/KitFileWriteSteps.h"

namespace {

// A file system that has no hard links, or none across these folders: the bytes are copied.
bool CannotLink(int error) {
    return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP;
}

// A file system that knows no flags of renameat2.
bool KnowsNoRenameFlags(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// The regular file that the name `from` holds, directly or through links; empty, with the
// failure, for anything else.
std::string FindMovedFile(const std::string& from, struct stat* status, FileResult* failure) {
    const std::string file = FindWriteTarget(from, failure);
    if (file.empty()) return {};
    if (gFileCalls.lstat(file.c_str(), status) != 0) {
        *failure = FileResult::FailedWith(from, file, errno);
        return {};
    }
    return file;
}

// The bytes of `file` in a new temporary file beside `target` with `mode`, synced.
FileResult CopyBeside(const std::string& from, const std::string& file, const std::string& to,
                      const std::string& target, mode_t mode, std::string* temporary) {
    std::string why;
    const int in = OpenCopySource(file, &why);
    if (in < 0) return FileResult::Failed(from, file, why);
    const int out = MakeTemporaryBeside(target, 0600, temporary);
    if (out < 0) {
        const int error = errno;
        gFileCalls.close(in);
        return FileResult::FailedWith(to, target, error);
    }
    bool writeFailed = false;
    bool copied = CopyPieces(in, [&](const void* data, size_t size) {
        writeFailed = !WriteAll(out, data, size);
        return !writeFailed;
    });
    const bool readFailed = !copied && !writeFailed;
    copied = copied && gFileCalls.fchmod(out, mode) == 0 && gFileCalls.fsync(out) == 0;
    const int error = errno;
    gFileCalls.close(in);
    copied = gFileCalls.close(out) == 0 && copied;
    if (copied) return {};
    gFileCalls.unlink(temporary->c_str());
    temporary->clear();
    return readFailed ? FileResult::FailedWith(from, file, error) : FileResult::FailedWith(to, target, error);
}

// What a move of the file at `from` brings to the name `to`, made whole under a temporary name
// beside where `to` leads: a second name of the same file where both are plain names, else a
// copy. A moved file keeps its own mode; through a player's link at `to`, the file there keeps
// its.
FileResult PrepareMove(const std::string& from, const std::string& to, JournalStep* step) {
    FileResult failure;
    step->to = FindWriteTarget(to, &failure);
    if (step->to.empty()) return failure;
    struct stat moved {};
    const std::string file = FindMovedFile(from, &moved, &failure);
    if (file.empty()) return failure;
    if (!S_ISREG(moved.st_mode)) return FileResult::Failed(from, file, NotRegularProblem(moved.st_mode));
    struct stat there {};
    bool linkedThere = false;
    if (step->to != to) {
        linkedThere = gFileCalls.lstat(step->to.c_str(), &there) == 0;
        // The mode the player's file keeps is not known.
        if (!linkedThere && errno != ENOENT) return FileResult::FailedWith(to, step->to, errno);
    }
    if (file == from && step->to == to) {
        if (LinkUnderTemporaryName(file, step->to, &step->from)) return {};
        if (!CannotLink(errno)) return FileResult::FailedWith(to, step->to, errno);
    }
    const mode_t mode = (linkedThere ? there.st_mode : moved.st_mode) & 07777;
    return CopyBeside(from, file, to, step->to, mode, &step->from);
}

void RemoveTemporaries(const std::vector<JournalStep>& steps) {
    for (const JournalStep& step : steps)
        if (!step.to.empty()) gFileCalls.unlink(step.from.c_str());
}

// The steps made whole and synced; the change made through its journal. `newest`, when there
// is one, holds the temporary file of its last step.
FileResult CarryOut(const std::string& folder, const std::vector<JournalStep>& steps,
                    AtomicFileWriter* newest) {
    std::vector<std::string> landings;
    for (const JournalStep& step : steps)
        if (!step.to.empty()) landings.push_back(step.to);
    // The new names the steps made (hard links among them) last a power cut before the journal
    // says they hold what a slot will.
    SyncFoldersOf(landings);
    const std::string journal = JournalPathIn(folder);
    const FileResult written = WriteJournal(journal, steps);
    if (!written) {
        if (!written.IsUnfinished()) RemoveTemporaries(steps);
        return written;
    }
    if (newest) newest->Release();
    return CarryOutJournal(journal, steps);
}

// Each move of `moves` (from, to) prepared; those made so far removed when one fails.
FileResult PrepareMoves(const std::vector<std::pair<std::string, std::string>>& moves,
                        std::vector<JournalStep>* steps) {
    for (const auto& [from, to] : moves) {
        JournalStep step;
        const FileResult prepared = PrepareMove(from, to, &step);
        if (!prepared) {
            RemoveTemporaries(*steps);
            return prepared;
        }
        steps->push_back(step);
    }
    return {};
}

bool IsPlainFile(const std::string& path) {
    struct stat status {};
    return gFileCalls.lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool IsNameInUse(const std::string& path) {
    struct stat status {};
    return gFileCalls.stat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

size_t RotationEnd(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (!IsNameInUse(names[i])) return i;
    return names.size() - 1;
}

FileResult RotateFilesKeepingLinks(const std::vector<std::string>& names, AtomicFileWriter* newest) {
    const std::string folder = FolderOf(names[0]);
    if (const FileResult finished = FinishFileMoves(folder); !finished) return finished;
    std::vector<std::pair<std::string, std::string>> moves;
    for (size_t i = RotationEnd(names); i > 0; --i)
        moves.emplace_back(names[i - 1], names[i]);
    std::vector<JournalStep> steps;
    if (const FileResult prepared = PrepareMoves(moves, &steps); !prepared) return prepared;
    if (!newest->Prepare()) {
        RemoveTemporaries(steps);
        return newest->Result();
    }
    steps.push_back({newest->Temporary(), newest->Target()});
    return CarryOut(folder, steps, newest);
}

FileResult ExchangeFilesKeepingLinks(const std::string& a, const std::string& b) {
    const std::string folder = FolderOf(a);
    if (const FileResult finished = FinishFileMoves(folder); !finished) return finished;
    if (IsPlainFile(a) && IsPlainFile(b)) {
        if (gFileCalls.rename(a.c_str(), b.c_str(), RENAME_EXCHANGE) == 0) {
            SyncFolderOf(a);
            return {};
        }
        if (!KnowsNoRenameFlags(errno)) return FileResult::FailedWith(b, b, errno);
    }
    std::vector<JournalStep> steps;
    if (const FileResult prepared = PrepareMoves({{b, a}, {a, b}}, &steps); !prepared) return prepared;
    return CarryOut(folder, steps, nullptr);
}

FileResult MoveFileKeepingLinks(const std::string& from, const std::string& to) {
    const std::string folder = FolderOf(from);
    if (const FileResult finished = FinishFileMoves(folder); !finished) return finished;
    if (IsPlainFile(from) && !IsNameInUse(to)) {
        if (gFileCalls.rename(from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolderOf(to);
            return {};
        }
        if (!KnowsNoRenameFlags(errno) && errno != EEXIST) return FileResult::FailedWith(to, to, errno);
    }
    std::vector<JournalStep> steps;
    if (const FileResult prepared = PrepareMoves({{from, to}}, &steps); !prepared) return prepared;
    steps.push_back({from, {}});
    return CarryOut(folder, steps, nullptr);
}

FileResult KeepFileAsideDurably(const std::string& from, const std::string& to) {
    std::string kept = from;
    // Where `from` is a link, a copy of the file it names, made whole before it takes `to`, under
    // a temporary name of `from`'s: the clean-up of `from`'s leftovers takes it after a kill.
    std::string copy;
    if (IsLink(from)) {
        struct stat moved {};
        FileResult failure;
        const std::string file = FindMovedFile(from, &moved, &failure);
        if (file.empty()) return failure;
        if (const FileResult copied = CopyBeside(from, file, to, from, moved.st_mode & 07777, &copy); !copied)
            return copied;
        kept = copy;
    }
    int renamed = gFileCalls.rename(kept.c_str(), to.c_str(), RENAME_NOREPLACE);
    // A file system without the flag: a hard link fails on an existing name just as well.
    if (renamed != 0 && KnowsNoRenameFlags(errno) && gFileCalls.link(kept.c_str(), to.c_str()) == 0) {
        // Where `kept` cannot go it stays a second name of the file kept aside: never a loss.
        gFileCalls.unlink(kept.c_str());
        renamed = 0;
    }
    const int error = errno;
    if (!copy.empty() && renamed != 0) gFileCalls.unlink(copy.c_str());
    if (renamed != 0) return FileResult::FailedWith(to, to, error);
    SyncFolderOf(to);
    return {};
}

FileResult RemoveFile(const std::string& path) {
    if (gFileCalls.unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return FileResult::FailedWith(path, path, errno);
}

FileResult FinishFileMoves(const std::string& folder) {
    return FinishJournal(JournalPathIn(folder));
}
