// Names in the game's folders matched without regard to ASCII case, as the games were made on a
// file system that ignores it.
#pragma once

#include <string>

// The entry of a folder whose name matches ignoring ASCII case, the exact spelling first; empty
// when none does. A folder's names are read once and kept while its modification time stays the
// same: a game asks for many names that are not there (a picture is looked for in every store),
// and each such question would otherwise read the whole folder.
std::string FindEntryNoCase(const std::string& folder, const std::string& utf8Name);
