// Save files and the save and load screen.
#pragma once

void CloseSaveLoadScreen();
// 0 writes the system save only; 1 to 200 a slot save as well.
int SaveGame(int slot);
