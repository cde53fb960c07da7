// Plain files of the data folder and the files the engine writes. Game paths use '\' or
// '/', are matched without regard to case inside the data folder, are Shift-JIS (converted
// to UTF-8 for the file system); ".." is resolved lexically, and absolute paths, drive
// letters, NUL and a ".." that climbs above the data folder are refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The files the engine writes: the one write rule, and the moves of files on to other names.
#include "kit/KitFileMoves.h"
#include "kit/KitFileWrite.h"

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
