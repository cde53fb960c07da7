// The one rule for every file the engine writes: the whole file goes to a temporary file beside
// where it lands, is synced and renamed over it; a player's symbolic link stays and is written
// through; what is not a regular file is never replaced, removed or written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kit/KitFileResult.h"

// Where a write of a file-system path lands: a regular file is replaced and a missing one made
// (when its folder is there); through a symbolic link, the file the link names (a relative name
// from the link's folder, a chain of links followed as far as the kernel would), so that the
// link survives. Empty, with the failure in `failure`, when what is there is not a regular
// file (a folder, a FIFO, a device, a socket) or a link cannot be followed: such a file is
// never replaced, removed or written.
std::string FindWriteTarget(const std::string& utf8Path, FileResult* failure);
// The atomic write of a whole file to the path that FindWriteTarget gives; a failed one leaves
// what was there as it was.
FileResult WriteFileAtomically(const std::string& utf8Path, const void* data, size_t size);
// The same for a file written in pieces, so that a large file is never held whole: the pieces
// go to a temporary file beside the target, which Commit syncs and renames over it. A failed
// write, or no Commit, leaves the old file as it was and no temporary file behind. A replaced
// file keeps its mode; a new one gets what the umask leaves of 0666.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::string& utf8Path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();
    // False once any piece failed, or the write was refused; the later ones are not written.
    bool Write(const void* data, size_t size);
    // The whole file with its mode, synced under its temporary name: what a move of several
    // files renames into place with the others.
    bool Prepare();
    bool Commit();
    // The temporary file now belongs to the caller, which renames it into place or removes it.
    void Release() { temporary_.clear(); }
    const FileResult& Result() const { return result_; }
    const std::string& Target() const { return path_; }
    const std::string& Temporary() const { return temporary_; }

  private:
    void Fail(int error);

    std::string asked_;
    // Before path_, which is found with it.
    FileResult result_;
    std::string path_;
    std::string temporary_;
    // The mode of the file replaced; 0 for a new file, whose mode the umask gave.
    mode_t keptMode_ = 0;
    int fd_ = -1;
};
// Removes the temporary files that writes of `names` (the files the engine writes) left when
// the process died before their rename: those made for each name beside it, and, where a name
// is a player's symbolic link, those made for the file it leads to beside that file. Nothing
// else is removed, nor a temporary file that another process holds.
void RemoveLeftoverTemporaries(const std::vector<std::string>& names);
// Whether a file-system path is a folder this process may write in.
bool IsFolderWritable(const std::string& utf8Path);
