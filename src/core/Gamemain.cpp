#include "core/Gamemain.h"

// The frame dispatcher fills these in.
void RunFrame() {}
int RunBlockingFrame() {
    return 0;
}
void ResetScene() {}
void ReleaseSceneResources(int /*mode*/) {}
