#include "screens/Save.h"

std::string gThumbnailName;
std::string gSaveDir;

// The save area fills these in.
void CloseSaveLoadScreen() {}
int SaveGame(int /*slot*/) {
    return 0;
}
int LoadGame(int /*slot*/) {
    return 1;
}
void OpenSaveLoadScreen(int /*mode*/, int /*noTransition*/) {}
void CheckAnySaveExists() {}
void SaveSystemData() {}
void DrawSaveLoadScreen() {}
void HandleSaveScreenClick(int /*pressed*/) {}
void UpdateSaveScreenHover() {}
int QuickSave() {
    return 1;
}
void QuickLoad() {}
