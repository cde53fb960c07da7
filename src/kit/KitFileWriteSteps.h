// The steps that the write rule, the moves of files and their journal share. Internal to
// src/kit/KitFile*.cpp. Each step calls the file system through gFileCalls.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The folder of a path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& utf8Path);
std::string BaseNameOf(const std::string& utf8Path);
// A rename lasts a power cut only once the folder that holds the name is synced. A failure is
// said, but fails nothing: the file is in place.
void SyncFolderOf(const std::string& utf8Path);
// The same for the folder of each path, each folder once.
void SyncFoldersOf(const std::vector<std::string>& paths);
bool IsLink(const std::string& path);
// Why a file of this kind is refused where a regular file is wanted.
const char* NotRegularProblem(mode_t mode);

// Each returns false with errno set when the step fails.
bool WriteAll(int fd, const void* data, size_t size);
// Reads `fd` to its end, handing each piece to `write`; false, with errno when a read failed,
// when one of them fails.
bool CopyPieces(int fd, const std::function<bool(const void*, size_t)>& write);

// The start of the names of the temporary files made for `target`: its name (cut so that the
// whole fits the folder's name limit), the engine's mark, and a check of the whole name, so
// that a temporary file is known for the engine's and for the name it was made for.
std::string TemporaryPrefix(const std::string& target);
// Whether `name` (in the folder of `target`) is one of the temporary names of `target`.
bool IsTemporaryNameOf(const std::string& name, const std::string& prefix);
// A new file under a free temporary name beside `target`, made with `mode` (less the umask) and
// locked while this process holds it: its descriptor, and its name in `*temporary`; -1, with
// errno, when none could be made.
int MakeTemporaryBeside(const std::string& target, mode_t mode, std::string* temporary);
// A second name, a temporary one beside `target`, for the regular file `file` (a hard link):
// false, with errno, when the file system makes none.
bool LinkUnderTemporaryName(const std::string& file, const std::string& target, std::string* temporary);
// The regular file at `path` opened for reading; -1, with the reason in `why`, when there is none.
int OpenCopySource(const std::string& path, std::string* why);
