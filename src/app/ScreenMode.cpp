#include "app/ScreenMode.h"

#include <cmath>
#include <cstdlib>

#include "app/Main.h"
#include "core/AppServices.h"
#include "core/Init.h"
#include "scene/WindowMenu.h"

namespace {

constexpr double kWideAspect = 16.0 / 9.0;
constexpr int kMaxDisplayModes = 1000;
// Room for the window's frame and menu when the game must fit the work area.
constexpr int kWindowFrameAllowance = 64;

// Aspects that differ by 0.05 or more (compared in hundredths, truncated) call for bars.
bool AspectsDiffer(double a, double b) {
    return std::abs(static_cast<int>((a - b) * 100)) >= 5;
}

// 32 bits, else 16: 0 on success.
int SetResolution(int width, int height) {
    if (SetScreenResolution(width, height, 32, 60) == 0) return 0;
    return SetScreenResolution(width, height, 16, 60);
}

bool SameSize(ScreenSize a, ScreenSize b) {
    return a.width == b.width && a.height == b.height;
}

ScreenSize DesktopSize() {
    ScreenSize desktop = {0, 0};
    GetDesktopSize(&desktop.width, &desktop.height);
    return desktop;
}

// Everything a switch may change, so that a failed switch can put it back.
struct ScreenState {
    ScreenMode setting;
    ScreenPoint origin;
    ScreenSize display;
    int letterbox;
    double windowScale;
    double kitWindowScale;
    int windowed;
    ScreenSize backBuffer;
};

ScreenState CurrentScreenState() {
    ScreenState state = {gScreenModeSetting, gScreenOrigin,    gDisplayMode,   gLetterboxFlags,
                         gWindowScale,       GetWindowScale(), IsWindowMode(), {0, 0}};
    GetScreenResolution(&state.backBuffer.width, &state.backBuffer.height);
    return state;
}

int RestoreScreenState(const ScreenState& state) {
    SetResolution(state.backBuffer.width, state.backBuffer.height);
    ChangeWindowMode(state.windowed);
    SetWindowStyle(state.setting == kMaximisedWindowMode ? kBorderlessWindow : kFramedWindow);
    SetWindowScale(state.kitWindowScale, -1.0);
    gWindowScale = state.windowScale;
    gScreenOrigin = state.origin;
    gDisplayMode = state.display;
    gLetterboxFlags = state.letterbox;
    gScreenModeSetting = state.setting;
    return 1;
}

void UpdateLetterboxFlags() {
    gLetterboxFlags = (gScreenOrigin.x != 0 ? 1 : 0) | (gScreenOrigin.y != 0 ? 2 : 0);
}

// What every switch ends with once the new mode is in force.
int FinishSwitch(ScreenMode mode) {
    gScreenModeSetting = mode;
    BuildWindowMenu(mode == kWindowMode ? 1 : 0);
    RecreateAllGraphs(1);
    MeasureRefreshRate();
    UpdateLetterboxFlags();
    return 0;
}

// Undo the full screen or the maximised full-screen window without choosing the next mode.
// The game size first, so that the window comes back at its own size in one step.
void LeaveFullScreen() {
    SetWindowStyle(kFramedWindow);
    SetResolution(gScreenSize.width, gScreenSize.height);
    if (ChangeWindowMode(1) != 0) ChangeWindowMode(1);
}

void LeaveFullScreenWindow() {
    if (gScreenModeSetting != kMaximisedWindowMode) return;
    if (!SameSize(gDisplayMode, gScreenSize)) {
        SetResolution(gScreenSize.width, gScreenSize.height);
        gDisplayMode = gScreenSize;
    }
    gScreenOrigin = {0, 0};
    gLetterboxFlags = 0;
    gWindowScale = 1.0;
    const int neededHeight = gScreenSize.height + kWindowFrameAllowance;
    const int workAreaHeight = GetWorkAreaHeight();
    if (gGameConfig[kCfgResizeMode] == kResizeFree && workAreaHeight > 0 && workAreaHeight < neededHeight)
        gWindowScale = static_cast<double>(workAreaHeight) / neededHeight;
    SetWindowScale(gWindowScale, -1.0);
}

int EnterWindow() {
    const ScreenMode previous = gScreenModeSetting;
    SetWindowStyle(kFramedWindow);
    if (previous == kFullScreenMode) LeaveFullScreen();
    if (previous == kMaximisedWindowMode) LeaveFullScreenWindow();
    gScreenOrigin = {0, 0};
    gDisplayMode = gScreenSize;
    return FinishSwitch(kWindowMode);
}

int EnterFullScreenWindow() {
    const ScreenState before = CurrentScreenState();
    if (gScreenModeSetting == kFullScreenMode) LeaveFullScreen();
    const ScreenSize desktop = DesktopSize();
    const DisplayArea area = FullScreenWindowArea(gScreenSize, desktop);
    gScreenOrigin = area.origin;
    gDisplayMode = area.size;
    if (SetResolution(area.size.width, area.size.height) != 0) return RestoreScreenState(before);
    SetWindowStyle(kBorderlessWindow);
    SetWindowPosition(0, 0);
    SetMouseCursorVisible(1);
    // The window covers the desktop along the axis without bars.
    gWindowScale = area.origin.y != 0 ? static_cast<double>(desktop.height) / area.size.height
                                      : static_cast<double>(desktop.width) / area.size.width;
    SetWindowScale(gWindowScale, -1.0);
    return FinishSwitch(kMaximisedWindowMode);
}

// A full screen the display refuses leaves the game in a window, and stores the window, so that
// the next start does not try the full screen again.
int RefuseFullScreen(const ScreenState& before) {
    RestoreScreenState(before);
    if (gScreenModeSetting != kWindowMode) EnterWindow();
    WriteScreenModeSetting(kWindowMode);
    return 1;
}

int EnterFullScreen() {
    const ScreenState before = CurrentScreenState();
    const ScreenSize desktop = DesktopSize();
    const ScreenSize chosen =
        ChooseFullScreenMode(gScreenSize, gFullScreenSize, desktop, [] { return GetDisplayModes(); });
    // No mode of the display holds the game: the mode in force stays, and is the one stored.
    if (chosen.width == 0) {
        WriteScreenModeSetting(gScreenModeSetting);
        return 1;
    }
    if (gScreenModeSetting == kMaximisedWindowMode) {
        LeaveFullScreenWindow();
        gWindowScale = 1.0;
        SetWindowScale(1.0, -1.0);
    }
    // The back buffer is the display area, so it takes its size first and the window enters
    // the full screen once, at that size; a refused entry is tried once more from a window.
    bool switched = SetResolution(chosen.width, chosen.height) == 0;
    if (switched && ChangeWindowMode(0) != 0) {
        ChangeWindowMode(1);
        switched = ChangeWindowMode(0) == 0;
    }
    if (!switched) return RefuseFullScreen(before);
    SetMouseCursorVisible(1);
    gDisplayMode = chosen;
    gScreenOrigin = {chosen.width > gScreenSize.width ? (chosen.width - gScreenSize.width) / 2 : 0,
                     chosen.height > gScreenSize.height ? (chosen.height - gScreenSize.height) / 2 : 0};
    return FinishSwitch(kFullScreenMode);
}

// The widened target of the full screen, then the first exact 32-bit mode, the first exact
// 16-bit mode, or the smallest mode that holds the target within twice its size.
ScreenSize ChooseListedMode(ScreenSize game, const std::vector<DisplayMode>& modes) {
    ScreenSize target = game;
    const double gameAspect = static_cast<double>(game.width) / game.height;
    if (AspectsDiffer(kWideAspect, gameAspect)) {
        if (kWideAspect > gameAspect) {
            target.width = static_cast<int>(game.width * kWideAspect / gameAspect + 0.5);
        } else {
            target.height = static_cast<int>(game.height * gameAspect / kWideAspect + 0.5);
        }
    }
    for (int bits : {32, 16}) {
        for (const DisplayMode& mode : modes)
            if (mode.width == target.width && mode.height == target.height && mode.bits == bits)
                return {mode.width, mode.height};
    }
    ScreenSize bound = {target.width * 2, target.height * 2};
    ScreenSize best = {0, 0};
    for (const DisplayMode& mode : modes) {
        if (mode.width >= target.width && mode.width < bound.width && mode.height >= target.height &&
            mode.height < bound.height) {
            bound = {mode.width, mode.height};
            best = bound;
        }
    }
    return best;
}

} // namespace

int ChooseScreenMode(ScreenMode mode) {
    const int result = SetScreenMode(mode);
    if (result == 0) WriteScreenModeSetting(mode);
    return result;
}

int SetScreenMode(ScreenMode mode) {
    if (mode == gScreenModeSetting) return 0;
    switch (mode) {
    case kWindowMode:
        return EnterWindow();
    case kFullScreenMode:
        return EnterFullScreen();
    case kMaximisedWindowMode:
        return EnterFullScreenWindow();
    default:
        return 1;
    }
}

ScreenSize ChooseFullScreenMode(ScreenSize game, ScreenSize forced, ScreenSize desktop,
                                const std::function<std::vector<DisplayMode>()>& listModes) {
    if (forced.width != 0) return forced;
    if (game.width == 800 && game.height == 600) return game;
    if (game.width <= 0 || game.height <= 0) return {0, 0};
    std::vector<DisplayMode> modes = listModes();
    if (modes.size() > kMaxDisplayModes) modes.resize(kMaxDisplayModes);
    // A 4:3 game of 1024 x 768 on a full-HD desktop takes a wide mode of the same height.
    if (game.width == 1024 && game.height == 768 && desktop.width == 1920 && desktop.height == 1080) {
        for (auto mode = modes.rbegin(); mode != modes.rend(); ++mode) {
            if (mode->bits == 32 && mode->height == 768 &&
                (mode->width == 1366 || mode->width == 1360 || mode->width == 1280))
                return {mode->width, mode->height};
        }
    }
    return ChooseListedMode(game, modes);
}

DisplayArea FullScreenWindowArea(ScreenSize game, ScreenSize desktop) {
    DisplayArea area = {game, {0, 0}};
    if (game.width <= 0 || game.height <= 0 || desktop.width <= 0 || desktop.height <= 0) return area;
    const double desktopAspect = static_cast<double>(desktop.width) / desktop.height;
    const double gameAspect = static_cast<double>(game.width) / game.height;
    if (!AspectsDiffer(desktopAspect, gameAspect)) return area;
    if (desktopAspect > gameAspect) {
        area.size.width = static_cast<int>(game.width * desktopAspect / gameAspect + 0.5);
        area.origin.x = (area.size.width - game.width) / 2;
    } else {
        area.size.height = static_cast<int>(game.height * gameAspect / desktopAspect + 0.5);
        area.origin.y = (area.size.height - game.height) / 2;
    }
    return area;
}

void ResetScreenGeometry() {
    gScreenOrigin = {0, 0};
    gLetterboxFlags = 0;
}
