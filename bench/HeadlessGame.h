// The start every scene benchmark shares: the headless kit with a game area of the given size
// and the engine's graphs made for it.
#pragma once

#include "core/AppServices.h"
#include "core/Global.h"
#include "kit/KitWindow.h"
#include "scene/GraphCache.h"

inline void StartHeadlessGame(int width, int height) {
    SelectKitBackend(KitBackendKind::Headless);
    gScreenSize = {width, height};
    gDisplayMode = gScreenSize;
    SetScreenResolution(width, height, 32, 60);
    InitializeKit();
    RecreateAllGraphs(0);
}
