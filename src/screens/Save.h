// Save files and the save and load screen.
#pragma once

#include <string>

// The SAVE_THMB picture shown for the next save, empty for none.
extern std::string gThumbnailName;

void CloseSaveLoadScreen();
// 0 writes the system save only; 1 to 200 a slot save as well.
int SaveGame(int slot);
