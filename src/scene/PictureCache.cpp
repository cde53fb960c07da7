#include "scene/PictureCache.h"

// The picture cache fills this in.
void RecreateAllGraphs(int /*rebuildScreens*/) {}
