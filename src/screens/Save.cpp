#include "screens/Save.h"

std::string gThumbnailName;
std::string gSaveDir;

// The save and load screen fills these in.
void CloseSaveLoadScreen() {}
void OpenSaveLoadScreen(int /*mode*/, int /*noTransition*/) {}
void DrawSaveLoadScreen() {}
void HandleSaveScreenClick(int /*pressed*/) {}
void UpdateSaveScreenHover() {}
void ConfirmSaveScreenAction() {}
