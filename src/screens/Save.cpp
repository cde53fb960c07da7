#include "screens/Save.h"

std::string gThumbnailName;
std::string gSaveDir;
