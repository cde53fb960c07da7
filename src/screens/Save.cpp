#include "screens/Save.h"

std::string gThumbnailName;

// The save area fills these in.
void CloseSaveLoadScreen() {}
int SaveGame(int /*slot*/) {
    return 0;
}
