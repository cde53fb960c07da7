/*
 * Builds the table of real file calls that the kit calls through, and starts gFileCalls as a copy
 * of it. A test can later replace gFileCalls.
 */
#include "kit/KitFileCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// open is variadic, so this fixed three-argument wrapper is what fits the table's pointer type.
int OpenFile(const char* path, int flags, mode_t mode) {
    return open(path, flags, mode);
}

int RenameFile(const char* from, const char* to, unsigned flags) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

// The list is cleared first, so a folder that opendir cannot open gives -1, its errno and an empty
// list.
int ListFolder(const char* path, std::vector<std::string>* names) {
    names->clear();
    DIR* folder = opendir(path);
    if (!folder) return -1;
    while (const dirent* entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names->push_back(entry->d_name);
    closedir(folder);
    return 0;
}

} // namespace

// The entries must follow FileCalls' field order one for one, and flock fills the lock slot.
const FileCalls kSystemFileCalls = {
    OpenFile, close,    read,       write, fsync,  fstat, fchmod, flock,      stat,
    lstat,    readlink, RenameFile, link,  unlink, mkdir, access, ListFolder,
};

FileCalls gFileCalls = kSystemFileCalls;
