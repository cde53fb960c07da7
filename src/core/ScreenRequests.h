// What the script commands leave for the screens: the picture of the next save's thumbnail and
// the player name that the name entry edits.
#pragma once

#include <string>

// The SAVE_THMB picture shown for the next save, empty for none.
extern std::string gThumbnailName;
// The player name (0 to 3) that the name entry edits.
extern int gNameEntrySlot;
