// The game's own picture, without the system menus drawn over it: the capture for save
// thumbnails, and what a menu covers.
#include <algorithm>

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

// What the system menu of the frame being composed covers of the game area. It stands for the
// game while the last composed frame is the one that drew the menu; its bytes serve the next
// frame's menu, and a frame composed without a menu lets them go. Only the menu's rectangle is
// kept: a picture of the whole game area would share the frame's bytes, and the menu drawn
// over them would cost a copy of the frame in every frame it stays open.
struct GameUnderMenu {
    int covered = -1;
    FrameArea area = {0, 0, 0, 0};
    bool current = false;
    // The game area with what the menu covered put back, made once a save asks for it.
    int game = -1;
};
GameUnderMenu gGameUnderMenu;

FrameArea GameArea() {
    return {gScreenOrigin.x, gScreenOrigin.y, gScreenSize.width, gScreenSize.height};
}

// The game area lies wholly inside the back buffer, so a picture of it can be had.
bool GameAreaInsideFrame() {
    int width = 0, height = 0;
    GetBackBufferPixels(&width, &height);
    const ScreenPoint o = gScreenOrigin;
    return o.x >= 0 && o.y >= 0 && gScreenSize.width > 0 && gScreenSize.height > 0 &&
           o.x + gScreenSize.width <= width && o.y + gScreenSize.height <= height;
}

FrameArea Intersect(FrameArea a, FrameArea b) {
    const int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    const int x2 = std::min(a.x + a.width, b.x + b.width), y2 = std::min(a.y + a.height, b.y + b.height);
    return {x1, y1, std::max(x2 - x1, 0), std::max(y2 - y1, 0)};
}

// The game area of the last composed frame as a picture made with the bytes of `spare`, with
// what its system menu covered put back.
int MakeGameAreaPicture(int spare) {
    const FrameArea game = GameArea();
    const int picture =
        MakeSoftImageFromScreenReusing(game.x, game.y, game.x + game.width, game.y + game.height, spare);
    const GameUnderMenu& under = gGameUnderMenu;
    if (picture != -1 && under.current)
        TransferSoftImageRect(picture, under.area.x - game.x, under.area.y - game.y, under.covered, 0, 0,
                              under.area.width, under.area.height);
    return picture;
}

} // namespace

void KeepGameUnderMenu(FrameArea menu) {
    GameUnderMenu& under = gGameUnderMenu;
    if (!GameAreaInsideFrame()) return;
    under.area = Intersect(menu, GameArea());
    if (under.area.width == 0 || under.area.height == 0) return;
    under.covered =
        MakeSoftImageFromScreenReusing(under.area.x, under.area.y, under.area.x + under.area.width,
                                       under.area.y + under.area.height, under.covered);
    under.current = under.covered != -1;
}

void StartGameUnderMenuFrame() {
    GameUnderMenu& under = gGameUnderMenu;
    DeleteSoftImageHandle(under.game);
    under.game = -1;
    if (!under.current) {
        DeleteSoftImageHandle(under.covered);
        under.covered = -1;
    }
    under.current = false;
}

bool GetGamePicture(GamePicture* picture) {
    GameUnderMenu& under = gGameUnderMenu;
    int soft = gScreenCapture;
    if (soft == -1 && under.current) {
        if (under.game == -1) under.game = MakeGameAreaPicture(-1);
        soft = under.game;
    }
    if (soft != -1) {
        int width = 0, height = 0;
        const uint8_t* pixels = ReadSoftImagePixels(soft);
        if (!pixels || GetSoftImageDimensions(soft, &width, &height) != 0) return false;
        *picture = {pixels, width, {0, 0, width, height}};
        return true;
    }
    int frameWidth = 0, frameHeight = 0;
    const uint8_t* frame = GetBackBufferPixels(&frameWidth, &frameHeight);
    if (!frame || !GameAreaInsideFrame()) return false;
    *picture = {frame, frameWidth, GameArea()};
    return true;
}

void CaptureGameScreen() {
    ReleaseGameScreenCapture();
    // A game area that fills the back buffer shares its bytes with the frame, as the opening
    // fade's picture of the frame does, instead of a copy of each.
    gScreenCapture = MakeGameAreaPicture(gCaptureSpare);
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
    DeleteSoftImageHandle(gGameUnderMenu.covered);
    DeleteSoftImageHandle(gGameUnderMenu.game);
    gGameUnderMenu = GameUnderMenu{};
    DeleteSoftImageHandle(gCaptureSpare);
    gCaptureSpare = -1;
}
