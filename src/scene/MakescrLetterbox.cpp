// The letterbox bars around the game area.
#include "core/Global.h"
#include "kit/KitDraw.h"
#include "scene/Makescr.h"

void DrawLetterbox() {
    SetBlendMode(1, 255);
    const int width = gDisplayMode.width, height = gDisplayMode.height;
    const ScreenPoint o = gScreenOrigin;
    const auto bar = [](int x1, int y1, int x2, int y2) {
        DrawOverKeptScene(x1, y1, x2 - x1, y2 - y1, [=] { DrawRectangle(x1, y1, x2, y2, 0, 1); });
    };
    if (gLetterboxFlags & 1) {
        bar(0, 0, o.x, height);
        bar(width - o.x, 0, width, height);
    }
    if (gLetterboxFlags & 2) {
        // The top menu bar of the system menu lives in the top bar.
        if (gSystemMenuType == 0) bar(0, 0, width, o.y);
        bar(0, height - o.y, width, height);
    }
}
