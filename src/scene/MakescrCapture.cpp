// The game area captured for save thumbnails.
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "scene/Makescr.h"
#include "scene/MakescrInternal.h"

int gScreenCapture = -1;

namespace {

// The last capture, once released: the next one is made with its bytes. A fresh picture of the
// frame's size costs the system's clearing of its pages at every opening of the save screen,
// many times the copy of the frame.
int gCaptureSpare = -1;

// The game area under the system menu of the frame being composed. It stands for the game while
// the last composed frame is the one that drew the menu; its bytes serve the next frame's menu,
// and a frame composed without a menu lets them go.
struct GameUnderMenu {
    int picture = -1;
    bool current = false;
};
GameUnderMenu gGameUnderMenu;

} // namespace

void KeepGameAreaUnderMenu() {
    const ScreenPoint o = gScreenOrigin;
    gGameUnderMenu.picture = MakeSoftImageFromScreenReusing(o.x, o.y, o.x + gScreenSize.width,
                                                            o.y + gScreenSize.height, gGameUnderMenu.picture);
    gGameUnderMenu.current = gGameUnderMenu.picture != -1;
}

void StartGameUnderMenuFrame() {
    if (!gGameUnderMenu.current) {
        DeleteSoftImageHandle(gGameUnderMenu.picture);
        gGameUnderMenu.picture = -1;
    }
    gGameUnderMenu.current = false;
}

int GameAreaUnderMenu() {
    return gGameUnderMenu.current ? gGameUnderMenu.picture : -1;
}

bool GameAreaInsideFrame() {
    int width = 0, height = 0;
    GetBackBufferPixels(&width, &height);
    const ScreenPoint o = gScreenOrigin;
    return o.x >= 0 && o.y >= 0 && gScreenSize.width > 0 && gScreenSize.height > 0 &&
           o.x + gScreenSize.width <= width && o.y + gScreenSize.height <= height;
}

void CaptureGameScreen() {
    ReleaseGameScreenCapture();
    if (GameAreaUnderMenu() != -1) {
        gScreenCapture = DuplicateSoftImage(GameAreaUnderMenu(), SoftImageFormat::XRGB8);
        return;
    }
    // A game area that fills the back buffer shares its bytes with the frame, as the opening
    // fade's picture of the frame does, instead of a copy of each.
    gScreenCapture =
        MakeSoftImageFromScreenReusing(gScreenOrigin.x, gScreenOrigin.y, gScreenOrigin.x + gScreenSize.width,
                                       gScreenOrigin.y + gScreenSize.height, gCaptureSpare);
    gCaptureSpare = -1;
}

void ReleaseGameScreenCapture() {
    if (gScreenCapture == -1) return;
    DeleteSoftImageHandle(gCaptureSpare);
    gCaptureSpare = gScreenCapture;
    gScreenCapture = -1;
}

void FreeGameScreenCapture() {
    ReleaseGameScreenCapture();
    DeleteSoftImageHandle(gGameUnderMenu.picture);
    gGameUnderMenu = GameUnderMenu{};
    DeleteSoftImageHandle(gCaptureSpare);
    gCaptureSpare = -1;
}
