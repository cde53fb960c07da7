// Save files and the save and load screen.
#pragma once

#include <string>

// The SAVE_THMB picture shown for the next save, empty for none.
extern std::string gThumbnailName;

void CloseSaveLoadScreen();
// 0 writes the system save only; 1 to 200 a slot save as well.
int SaveGame(int slot);
// Slot 0 reads the system save; 1 to 200 restore a play-through. 0 when loaded, 1 when
// nothing was (the slot is empty).
int LoadGame(int slot);
// mode 1 save, 0 load; noTransition 1 opens the screen without its transition.
void OpenSaveLoadScreen(int mode, int noTransition);
// NoSaveExists (S[24]) := 1 when no slot save exists, else 0.
void CheckAnySaveExists();
// Writes the system save with the flag areas as they are in memory.
void SaveSystemData();
// The compositor's drawing of the screen while it is open.
void DrawSaveLoadScreen();
// The folder of the save files, a file-system path (UTF-8) in the player's data folder.
extern std::string gSaveDir;
void HandleSaveScreenClick(int pressed);
void UpdateSaveScreenHover();
// The quick save and load of the quick buttons and keys; QuickSave gives 0 when it saved.
int QuickSave();
void QuickLoad();
