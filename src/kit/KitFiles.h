// Plain files of the data folder and the files the engine writes. Game paths use '\' or
// '/', are matched without regard to case inside the data folder, are Shift-JIS (converted
// to UTF-8 for the file system); ".." is resolved lexically, and absolute paths, drive
// letters, NUL and a ".." that climbs above the data folder are refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The folder that game paths are resolved in (UTF-8 file-system path). Returns 0 when it
// exists; the current working folder changes to it too.
int SetDataFolder(const std::string& utf8Path);
const std::string& GetDataFolder();
// The working folder the program started in, before SetDataFolder first changed it.
const std::string& GetStartFolder();
// A path the player gave (an environment variable's): a relative one counts from the start
// folder, never from the data folder, which is only read.
std::string PathFromStartFolder(const std::string& utf8Path);

// The file-system path of a game path, resolved case-insensitively; empty when refused.
// An existing file keeps its spelling; a missing one is returned as asked (for writing).
std::string ResolveGamePath(const std::string& gamePath);
// The parts of a game path inside the data folder: '\' and '/' separate, empty parts and "."
// drop out, ".." takes back the part before it. False, and no parts, when refused or empty.
bool SplitGamePath(const std::string& gamePath, std::vector<std::string>* parts);

bool GameFileExists(const std::string& gamePath);
// When the file was last written, in nanoseconds since 1970; 0 when missing or refused.
int64_t GetGameFileTime(const std::string& gamePath);
// nullptr when missing or refused.
FILE* OpenGameFileForReading(const std::string& gamePath);
bool ReadGameFile(const std::string& gamePath, std::vector<uint8_t>& bytes);

// `bytes` of zeros whose pages take memory only once written. Empty when the system refuses.
class LazyZeroMemory {
  public:
    LazyZeroMemory() = default;
    explicit LazyZeroMemory(size_t bytes);
    LazyZeroMemory(LazyZeroMemory&& other) noexcept;
    LazyZeroMemory& operator=(LazyZeroMemory&& other) noexcept;
    LazyZeroMemory(const LazyZeroMemory&) = delete;
    LazyZeroMemory& operator=(const LazyZeroMemory&) = delete;
    ~LazyZeroMemory();
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

enum class FileRead { kRead, kMissing, kRefused };
// The sizes a file may have; a file of another size is refused before any of it is read.
struct FileSizes {
    int64_t least = 0;
    int64_t most = INT64_MAX;
};
inline FileSizes ExactSize(int64_t bytes) {
    return {bytes, bytes};
}
inline FileSizes SizeAtMost(int64_t bytes) {
    return {0, bytes};
}
// A regular file at a file-system path, opened for reading and checked: `*fd` to read it by,
// which the caller closes, and `*size`. It is opened without blocking, so a FIFO or a device
// in its place is refused, never waited on. kMissing only for "no such file"; any other failure
// is kRefused with the reason in `problem`. Every file read from the player's folders is opened
// here.
FileRead OpenRegularFile(const std::string& utf8Path, FileSizes sizes, int* fd, int64_t* size,
                         std::string* problem);
// The first `limit` bytes of such a file (fewer when it is shorter).
FileRead ReadRegularFile(const std::string& utf8Path, size_t limit, FileSizes sizes,
                         std::vector<uint8_t>* bytes, std::string* problem);
// Where a write of a file-system path lands, the one rule for every file the engine writes: a
// regular file is replaced and a missing one made (when its folder is there); through a
// symbolic link, the file the link names (a relative name from the link's folder, a chain of
// links followed as far as the kernel would), so that the link survives. Empty, with the
// reason in `problem`, when what is there is not a regular file (a folder, a FIFO, a device, a
// socket) or a link cannot be followed: such a file is never replaced, removed or written.
std::string FindWriteTarget(const std::string& utf8Path, std::string* problem);
// The same atomic write for a file-system path outside the data folder, to the path that
// FindWriteTarget gives: the temporary file goes beside it and is renamed over it. False, with
// the reason in `problem` when one is given, when the write is refused or fails; what was there
// is then left as it was.
bool WriteFileAtomically(const std::string& utf8Path, const void* data, size_t size,
                         std::string* problem = nullptr);
// The same for a file written in pieces, so that a large file is never held whole: the pieces
// go to a temporary file beside the target, which Commit syncs and renames over it. A failed
// write, or no Commit, leaves the old file as it was and no temporary file behind.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::string& utf8Path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();
    // False once any piece failed, or the write was refused; the later ones are not written.
    bool Write(const void* data, size_t size);
    bool Commit();
    // Why the write was refused or failed.
    const std::string& Problem() const { return problem_; }

  private:
    // Before path_, which is found with it.
    std::string problem_;
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool ok_ = true;
};
// Removes the temporary files that WriteFileAtomically and AtomicFileWriter left in a folder
// when the process died before their rename. Only while no other process may be writing there.
void RemoveLeftoverTemporaries(const std::string& utf8Folder);
// A rename of file-system paths that is on disk when it returns (the folder is synced).
bool RenameFileDurably(const std::string& from, const std::string& to);
// A rename in one step that is on disk only once its folder is synced, by a durable rename or
// write in the same folder after it: a run of renames ends with one sync for them all.
bool RenameFile(const std::string& from, const std::string& to);
// Moves a file on to a later name, as a rotation of saves does, without undoing the player's
// links: a plain file is renamed over a plain or missing `to` (its folder synced when asked,
// else by a later durable rename there); where either name is a symbolic link, the bytes of the
// file `from` names are written where `to` leads instead, so both links stay and `from` keeps its
// bytes until it is written itself. `to` goes where FindWriteTarget says, or nowhere: false, with
// the reason in `problem`.
bool MoveFileKeepingLinks(const std::string& from, const std::string& to, bool syncFolder,
                          std::string* problem);
// Puts a file aside under a name that is free: `from` is renamed to `to`, or, where `from` is a
// symbolic link, which stays the player's, the file it names is copied to `to`. Only when `to`
// does not exist yet: false with errno EEXIST when it does. On disk when it returns.
bool KeepFileAsideDurably(const std::string& from, const std::string& to);
// Swaps the contents of two files by their names, and syncs the folder. Where the file system
// can, in one step; else through `temporary` (a name in the same folder): b to it, a to b,
// it to a, so that a kill leaves every content under some name.
bool ExchangeFilesDurably(const std::string& a, const std::string& b, const std::string& temporary);
// Whether a file-system path is a folder this process may write in.
bool IsFolderWritable(const std::string& utf8Path);
