/*
 * Holds the save folder path that every save-unit file builds names from.
 */
#include "screens/Save.h"

std::string gSaveDir;
