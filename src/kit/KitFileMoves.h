// Files moved on to other names under the write rule: a player's symbolic link stays where it
// is and the bytes move through it, and a run of moves that fails is put back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class AtomicFileWriter;

// Whether a name is taken: a file, a link (also one that cannot be followed, which a write
// refuses) or anything else is there; false only for "no such file" and a missing folder.
bool IsNameInUse(const std::string& path);
// Moves a file on to a later name, as a rotation of saves does, without undoing the player's
// links: a plain file is renamed over a plain or missing `to`, its folder synced; where either
// name is a symbolic link, the bytes of the file `from` names are written where `to` leads
// instead, so both links stay and `from` keeps its bytes. `to` goes where FindWriteTarget says,
// or nowhere: false, with the reason in `problem`.
bool MoveFileKeepingLinks(const std::string& from, const std::string& to, std::string* problem);

// Why a rotation was not made: the name whose step failed, whether that was a move of an older
// file, and the reason.
struct RotationFailure {
    std::string name;
    bool moving = false;
    std::string problem;
};
// Where the rotation of `names` (newest first) ends: the first name that is free, else the last.
size_t RotationEnd(const std::vector<std::string>& names);
// Puts a new file first in a run of names, newest first: the files from the first name to the
// rotation's end move one name on (what was at the end is dropped), then `newest`, a writer
// for names[0] that holds the whole new file, is committed. A step that fails puts every
// moved file back, so that a rotation not made leaves each name as it was; false, with the
// failed step in `failure`. A kill leaves each file under some name (the dropped one at most
// once more) and temporary files that the next start removes.
bool RotateFilesKeepingLinks(const std::vector<std::string>& names, AtomicFileWriter* newest,
                             RotationFailure* failure);
// Swaps the contents of two files by their names, the players' links staying where they are:
// b's bytes are written whole beside where a leads, a moves on to b, and they take a's place.
// A swap that fails leaves both as they were.
bool ExchangeFilesKeepingLinks(const std::string& a, const std::string& b, RotationFailure* failure);
// Puts a file aside under a name that is free: `from` is renamed to `to`, or, where `from` is a
// symbolic link, which stays the player's, the file it names is copied to `to`. Only when `to`
// does not exist yet: false with errno EEXIST when it does. On disk when it returns.
bool KeepFileAsideDurably(const std::string& from, const std::string& to);
