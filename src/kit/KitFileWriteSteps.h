// The steps that the write rule and the moves of files share. Internal to src/kit/KitFile*.cpp.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// The folder of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& utf8Path);
// A rename lasts a power cut only once the folder that holds the name is synced.
void SyncFolderOf(const std::string& utf8Path);
bool IsLink(const std::string& path);
// Why a file of this kind is refused where a regular file is wanted.
const char* NotRegularProblem(mode_t mode);

// Each returns false with errno set when the step fails (or the test seam fails it).
bool WriteAllStep(int fd, const std::string& path, const void* data, size_t size);
bool SyncStep(int fd, const std::string& path);
bool RenameStep(const std::string& from, const std::string& to);
// A new file under a free temporary name beside `target`, made with `mode` (less the umask):
// its descriptor, and its name in `*temporary`; -1 when none could be made. The name fits the
// folder's name limit whatever the length of the target's.
int MakeTemporaryBeside(const std::string& target, mode_t mode, std::string* temporary);
// A second name for the file at `target`, a temporary one beside it, so that the file outlives
// a rename over `target`: a hard link, or a copy where the file system has none. False, with
// errno, when neither could be made.
bool KeepUnderTemporaryName(const std::string& target, std::string* temporary);
// For FillNewFile: the new file keeps the mode it was made with.
constexpr mode_t kModeAsMade = ~mode_t{0};
// Copies `in` to its end into `out`, a file just made at `path` (-1 when none could be), gives
// it `mode`, syncs it and closes both; a copy that fails removes `path`. False, with errno,
// when a step failed.
bool FillNewFile(int in, int out, const std::string& path, mode_t mode);
// Reads `fd` to its end, handing each piece to `write`; false, with errno when a read failed,
// when one of them fails.
bool CopyPieces(int fd, const std::function<bool(const void*, size_t)>& write);
// The regular file at `from`, opened for a copy; -1, with `problem`, when there is none.
int OpenCopySource(const std::string& from, std::string* problem);
