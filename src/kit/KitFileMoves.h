// Files moved on to other names under the write rule. A player's symbolic link stays where it
// is and the bytes move through it; a file that moves keeps its own mode, and the file a
// player's link names keeps its. A change of several files makes whole, under temporary names,
// everything it brings before any name changes, writes its journal, and only then renames them
// into place: a kill at any moment leaves each file under its old name or its new one, and what
// the next start needs to finish the change (FinishFileMoves). Only saves move: anything else at
// one of the names (a folder, a FIFO) stops the change before it starts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kit/KitFileResult.h"

class AtomicFileWriter;

// Whether a name is taken: a file, a link (also one that cannot be followed, which a write
// refuses) or anything else is there; false only for "no such file" and a missing folder.
bool IsNameInUse(const std::string& path);
// Where the rotation of `names` (newest first) ends: the first name that is free, else the last.
size_t RotationEnd(const std::vector<std::string>& names);
// Puts a new file first in a run of names in one folder, newest first: the files from the first
// name to the rotation's end move one name on (what was at the end is dropped), and `newest`, a
// writer for names[0] that holds the whole new file, takes the first.
FileResult RotateFilesKeepingLinks(const std::vector<std::string>& names, AtomicFileWriter* newest);
// Swaps the files at two names of one folder: two plain files in one step where the file system
// can, else as a change of two files.
FileResult ExchangeFilesKeepingLinks(const std::string& a, const std::string& b);
// Moves the file at `from` to the free name `to` of the same folder, and `from` goes.
FileResult MoveFileKeepingLinks(const std::string& from, const std::string& to);
// Puts a file aside under a name that is free: `from` is renamed to `to`, or, where `from` is a
// symbolic link, which stays the player's, the file it names is copied to `to`. Never over a
// file at `to`. On disk when it returns.
FileResult KeepFileAsideDurably(const std::string& from, const std::string& to);
// Removes the name; done when it is not there.
FileResult RemoveFile(const std::string& path);
// Finishes the change of several files that a kill or a failing disk cut short in `folder`;
// before any of its files is read. Unfinished while it cannot be: then none of the temporary
// files it needs may be removed.
FileResult FinishFileMoves(const std::string& folder);
