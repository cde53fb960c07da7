// The game area captured for save thumbnails.
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/GraphSoftOps.h"
#include "scene/Makescr.h"

int gScreenCapture = -1;

void CaptureGameScreen() {
    DeleteSoftImageHandle(gScreenCapture);
    // A game area that fills the back buffer shares its bytes with the frame, as the opening
    // fade's picture of the frame does, instead of a copy of each.
    gScreenCapture =
        MakeSoftImageFromScreen(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + gScreenSize.width,
                                gScreenOrigin.y + gScreenSize.height);
}

void ReleaseGameScreenCapture() {
    FreeSoft(gScreenCapture);
}
