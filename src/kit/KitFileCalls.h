// Every call the kit makes on a file or a folder of the player's goes through one table, so
// that a test can put its own in: fail any call with a chosen errno, or end the process at one,
// and see that no file is lost (SQLite's VFS is the model).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*fstat)(int fd, struct stat* status);
    int (*fchmod)(int fd, mode_t mode);
    // flock(2): a temporary file is locked while it is written, so that no other game's clean-up
    // takes it for a leftover.
    int (*lock)(int fd, int operation);
    int (*stat)(const char* path, struct stat* status);
    int (*lstat)(const char* path, struct stat* status);
    ssize_t (*readlink)(const char* path, char* buffer, size_t size);
    // renameat2(2) in the working folder: flags 0, RENAME_NOREPLACE or RENAME_EXCHANGE.
    int (*rename)(const char* from, const char* to, unsigned flags);
    int (*link)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*mkdir)(const char* path, mode_t mode);
    int (*access)(const char* path, int mode);
    // The names in a folder, without "." and ".."; -1 with errno when it cannot be listed.
    int (*listFolder)(const char* path, std::vector<std::string>* names);
};

// The system's own calls.
extern const FileCalls kSystemFileCalls;
// The table the kit calls through: the system's, unless a test put its own in. Process state.
extern FileCalls gFileCalls;
