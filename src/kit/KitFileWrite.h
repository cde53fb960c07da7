// The one rule for every file the engine writes: the whole file goes to a temporary file beside
// where it lands, is synced and renamed over it; a player's symbolic link stays and is written
// through; what is not a regular file is never replaced, removed or written.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// Where a write of a file-system path lands: a regular file is replaced and a missing one made
// (when its folder is there); through a symbolic link, the file the link names (a relative name
// from the link's folder, a chain of links followed as far as the kernel would), so that the
// link survives. Empty, with the reason in `problem`, when what is there is not a regular file
// (a folder, a FIFO, a device, a socket) or a link cannot be followed: such a file is never
// replaced, removed or written. A reason about a link's end says where the link leads.
std::string FindWriteTarget(const std::string& utf8Path, std::string* problem);
// The atomic write of a whole file to the path that FindWriteTarget gives. False, with the
// reason in `problem` when one is given, when the write is refused or fails; what was there is
// then left as it was.
bool WriteFileAtomically(const std::string& utf8Path, const void* data, size_t size,
                         std::string* problem = nullptr);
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
    bool Commit();
    // Why the write was refused or failed; through a link, it says where the link leads.
    const std::string& Problem() const { return problem_; }

  private:
    void Fail(int error);

    std::string asked_;
    // Before path_, which is found with it.
    std::string problem_;
    std::string path_;
    std::string temporary_;
    // The mode of the file replaced; 0 for a new file, whose mode the umask gave.
    mode_t keptMode_ = 0;
    int fd_ = -1;
    bool ok_ = true;
};
// Removes the temporary files that the writes left when the process died before their rename:
// those in the folder, and, for each symbolic link in it, those made for the file it leads to
// beside that file. Only while no other process may be writing there.
void RemoveLeftoverTemporaries(const std::string& utf8Folder);
// Whether a file-system path is a folder this process may write in.
bool IsFolderWritable(const std::string& utf8Path);

// For tests: called before each step of a write that can fail it (making a temporary file,
// writing, syncing, linking, renaming) with the path the step acts on; an errno it returns
// fails the step with that error, 0 lets it run. An empty function removes it.
void SetFileStepFault(std::function<int(const std::string& path)> fault);
