#include "kit/KitFileJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "kit/KitFileCalls.h"
#include "kit/KitFileWriteSteps.h"
#include "kit/KitFiles.h"
#include "kit/format/Serializer.h"

namespace {

// Hidden, and with the mark of the engine's own temporary files.
constexpr char kJournalName[] = ".tolv~moves";
constexpr char kJournalTitle[] = "tolv moves 1";
// Far more steps than any change makes: a count beyond it is a damaged journal.
constexpr uint32_t kMostJournalSteps = 1024;
constexpr size_t kMostJournalBytes = size_t{1} << 20;

// The title, the steps, then a CRC-32 of what came before it, so that a journal cut short by a
// kill or a power cut is known for one.
bool SerializeJournal(Serializer& io, std::vector<JournalStep>& steps) {
    std::string title = kJournalTitle;
    io.Text(title);
    uint32_t count = static_cast<uint32_t>(steps.size());
    io.U32(count);
    if (!io.Ok() || title != kJournalTitle || count > kMostJournalSteps) return false;
    steps.resize(count);
    for (JournalStep& step : steps) {
        io.Text(step.from);
        io.Text(step.to);
    }
    return io.Ok();
}

uint32_t Crc(const uint8_t* bytes, size_t size) {
    return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

// The steps of a whole journal; false for one that is not.
bool ParseJournal(const std::vector<uint8_t>& bytes, std::vector<JournalStep>* steps) {
    if (bytes.size() < 4) return false;
    const size_t body = bytes.size() - 4;
    const ByteReader whole(bytes.data(), bytes.size());
    uint32_t crc = 0;
    if (!whole.U32(body, &crc) || crc != Crc(bytes.data(), body)) return false;
    const ByteReader in(bytes.data(), body);
    Serializer io(in);
    return SerializeJournal(io, *steps) && io.Position() == body;
}

} // namespace

std::string JournalPathIn(const std::string& folder) {
    return folder + "/" + kJournalName;
}

FileResult WriteJournal(const std::string& path, const std::vector<JournalStep>& steps) {
    std::vector<uint8_t> bytes;
    ByteWriter writer(&bytes);
    Serializer io(writer);
    std::vector<JournalStep> written = steps;
    SerializeJournal(io, written);
    const uint32_t crc = Crc(bytes.data(), bytes.size());
    writer.U32(crc);
    const int fd = gFileCalls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return FileResult::FailedWith(path, path, errno);
    const bool whole = WriteAll(fd, bytes.data(), bytes.size());
    bool synced = whole && gFileCalls.fsync(fd) == 0;
    const int error = errno;
    synced = gFileCalls.close(fd) == 0 && synced;
    if (synced) {
        SyncFolderOf(path);
        return {};
    }
    // A whole journal that stays would be carried out by the next start.
    if (gFileCalls.unlink(path.c_str()) != 0 && whole)
        return FileResult::Unfinished(
            path, path, std::string(std::strerror(error)) + "; the next start may still make the change");
    return FileResult::FailedWith(path, path, error);
}

FileResult CarryOutJournal(const std::string& path, const std::vector<JournalStep>& steps) {
    std::vector<std::string> made;
    std::string notDone;
    int error = 0;
    for (const JournalStep& step : steps) {
        struct stat status {};
        bool failed = gFileCalls.lstat(step.from.c_str(), &status) != 0;
        // A step's file that is gone was carried out by an earlier try.
        if (failed && errno == ENOENT) continue;
        if (!failed)
            failed = (step.to.empty() ? gFileCalls.unlink(step.from.c_str())
                                      : gFileCalls.rename(step.from.c_str(), step.to.c_str(), 0)) != 0;
        if (failed) {
            error = errno;
            notDone += (notDone.empty() ? "" : ", ") + (step.to.empty() ? step.from : step.to);
        }
        made.push_back(step.to.empty() ? step.from : step.to);
    }
    if (error != 0)
        return FileResult::Unfinished(path, path,
                                      std::string(std::strerror(error)) +
                                          "; not yet as the change leaves them: " + notDone +
                                          "; the next start finishes it");
    SyncFoldersOf(made);
    // Every step is made: a journal that stays only makes the next start do nothing.
    gFileCalls.unlink(path.c_str());
    return {};
}

FileResult FinishJournal(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    const FileRead read =
        ReadRegularFile(path, kMostJournalBytes, SizeAtMost(kMostJournalBytes), &bytes, &why);
    if (read == FileRead::kMissing) return {};
    // Whether a change is waiting cannot be known: nothing may be changed or removed.
    if (read == FileRead::kRefused) return FileResult::Failed(path, path, why);
    std::vector<JournalStep> steps;
    if (!ParseJournal(bytes, &steps)) {
        if (gFileCalls.unlink(path.c_str()) != 0) return FileResult::FailedWith(path, path, errno);
        return {};
    }
    return CarryOutJournal(path, steps);
}
