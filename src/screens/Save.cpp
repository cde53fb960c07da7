#include "screens/Save.h"

// The save area fills these in.
void CloseSaveLoadScreen() {}
int SaveGame(int /*slot*/) {
    return 0;
}
