// The poll: dropped files, focus, the window menu, a resize of the window, then the pointer,
// the buttons, the wheel and the keys, each handed to its router.
#include "app/Input.h"

#include <cstring>
#include <string>

#include "app/GameState.h"
#include "core/AppServices.h"
#include "core/ConfirmTexts.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitInput.h"
#include "kit/KitMenu.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Movie.h"
#include "scene/WindowMenu.h"
#include "screens/Config.h"
#include "screens/Save.h"
#include "screens/System.h"
#include "script/Script.h"

int gStandardSizeItemShown = 0;

namespace {

constexpr int kKeyCtrlLeft = 29;
constexpr int kKeyCtrlRight = 157;

// Two key-state buffers by key code; gKeyBufferIndex holds this frame's, the other the last.
uint8_t gKeyStates[2][256] = {};
int gKeyBufferIndex = 0;

// The file name without its folder and extension. Folder separators are found character by
// character, since a '\' byte may be the second byte of a Shift-JIS character.
std::string ScriptNameOfPath(const std::string& path) {
    size_t start = 0;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < path.size(); i += static_cast<size_t>(SjisCharLength(path, i))) {
        if (path[i] == '\\' || path[i] == '/') {
            start = i + 1;
            dot = std::string::npos;
        } else if (path[i] == '.') {
            dot = i;
        }
    }
    return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

bool IsScriptEntry(const std::string& name) {
    int record = -1;
    return !name.empty() && FindArchiveInFamily(gScriptArchives, kScriptArchiveCount, name, &record) >= 0;
}

// A script file dropped on the window restarts the story there, for a writer checking a
// scene. Other files are taken and ignored.
void TakeDroppedFiles() {
    const std::string name = ScriptNameOfPath(PopDroppedFilePath());
    ClearDroppedFiles();
    if (!IsScriptEntry(name)) return;
    ResetScene();
    gGameMode = kAdventureMode;
    gBlockDepth = 0;
    gCallDepth = 0;
    JumpToScript(name, 0);
    ResetStandingPositions();
}

void StandardSizeChosen() {
    DeleteMenuItemByName(MenuLabelStandardSize);
    gWindowScale = 1.0;
    gStandardSizeItemShown = 0;
    SetWindowScale(1.0, -1.0);
}

// The first item chosen acts; the others stay pending for later polls. While a picture
// sequence runs this is never reached, so its own rules for the standard size and the full
// screen have nothing to refuse here.
int PollWindowMenu() {
    if (TakeMenuItemSelection(MenuLabelSave)) {
        OpenSaveLoadScreen(1, 1);
        return 1;
    }
    if (TakeMenuItemSelection(MenuLabelLoad)) {
        OpenSaveLoadScreen(0, 1);
        gMouseButtons = 0;
        return 1;
    }
    if (TakeMenuItemSelection(MenuLabelSettings)) {
        OpenConfigScreen(1);
        return 1;
    }
    if (TakeMenuItemSelection(MenuLabelEndGame)) {
        OpenConfirmPanel(gConfirmTexts[1], kExitPanel);
        return 1;
    }
    if (TakeMenuItemSelection(MenuLabelEndRecollection)) {
        OpenConfirmPanel(gConfirmTexts[2], kEndRecollectionPanel);
        return 1;
    }
    if (TakeMenuItemSelection(MenuLabelReturnToTitle)) {
        if (gGameMode == kRollingTextMode) {
            // The credits roll has no panel to ask in.
            ReturnToTitle(1, false);
        } else {
            OpenConfirmPanel(gConfirmTexts[3], kReturnToTitlePanel);
        }
        return 1;
    }
    if (TakeMenuItemSelection(MenuLabelStandardSize)) StandardSizeChosen();
    if (TakeMenuItemSelection(MenuLabelFullScreen)) {
        ChooseScreenMode(kMaximisedWindowMode);
        return 1;
    }
    return 0;
}

// While an animation holds the screen, items that would open a screen over it are used up;
// leaving the game or the recollection waits until it has passed.
void DropScreenMenuPicks() {
    for (const char* label :
         {MenuLabelSave, MenuLabelLoad, MenuLabelSettings, MenuLabelStandardSize, MenuLabelFullScreen})
        TakeMenuItemSelection(label);
}

int PollWindowMenuInWindowMode() {
    if (gScreenModeSetting != kWindowMode) return 0;
    if (gManpuWaitMode != 0 || gFullMovieGraph != -1 || gJpgSequenceFps != 0) {
        DropScreenMenuPicks();
        return 0;
    }
    return PollWindowMenu();
}

void AcceptWindowScale(double scale) {
    if (scale != 1.0 && gStandardSizeItemShown == 0) {
        AddMenuItemByName("", MenuLabelStandardSize);
        gStandardSizeItemShown = 1;
    }
    gWindowScale = scale;
}

void FollowWindowResize() {
    const double scale = GetWindowScale();
    if (scale == gWindowScale) return;
    // The player's choice of the window, so that the frame, the menu and CFG_SCR follow.
    if (gScreenModeSetting == kMaximisedWindowMode) ChooseScreenMode(kWindowMode);
    switch (gGameConfig[kCfgResizeMode]) {
    case kResizeLocked:
        SetWindowScale(gWindowScale, -1.0);
        break;
    case kResizeNoShrinking:
        if (scale < 1.0) {
            SetWindowScale(gWindowScale, -1.0);
        } else {
            AcceptWindowScale(scale);
        }
        break;
    case kResizeFree:
    default:
        AcceptWindowScale(scale);
        break;
    }
}

void PollPointer() {
    GetMousePosition(&gMouseRawPos[0], &gMouseRawPos[1]);
    const int x = gMouseRawPos[0] - gScreenOrigin.x;
    const int y = gMouseRawPos[1] - gScreenOrigin.y;
    // Every eighth frame the hover is refreshed even without a move, for screens that changed
    // under a still pointer.
    if (x != gMousePos[0] || y != gMousePos[1] || (gFrameCount & 7) == 0) {
        gMousePos[0] = x;
        gMousePos[1] = y;
        OnMouseMove();
    }
}

// A release is handed on even when the press of the same poll was consumed: the buttons are
// already stored, so a release held back would never be seen again and a drag would not end.
int PollButtons() {
    const int buttons = GetMouseButtons();
    gVarS[MouseButtons] = buttons;
    const int old = gMouseButtons;
    gMouseButtons = buttons;
    if (buttons == old) return 0;
    int consumed = 0;
    const int pressed = buttons & ~old;
    if (pressed != 0) consumed = OnMouseDown(pressed);
    const int released = old & ~buttons;
    if (released != 0 && OnMouseUp(released) != 0) consumed = 1;
    return consumed;
}

// Keys act once per press: only a change against the last frame's buffer is an event. After
// a consumed event further presses of this frame are lost, but releases still go out, so that
// letting go of Ctrl always ends the Ctrl skipping.
int PollKeys() {
    gKeyBufferIndex ^= 1;
    uint8_t* now = gKeyStates[gKeyBufferIndex];
    const uint8_t* before = gKeyStates[gKeyBufferIndex ^ 1];
    GetAllKeyStates(now);
    gCtrlHeld = now[kKeyCtrlLeft] != 0 || now[kKeyCtrlRight] != 0;
    int consumed = 0;
    for (int code = 0; code < 256; ++code) {
        if (now[code] == before[code]) continue;
        if (now[code] == 0) {
            if (OnKeyUp(code) != 0) consumed = 1;
        } else if (consumed == 0) {
            consumed = OnKeyDown(code);
        }
    }
    return consumed;
}

} // namespace

int PollInput() {
    if (GetDroppedFileCount() != 0) {
        TakeDroppedFiles();
        return 1;
    }
    // Nothing is polled while another window has the focus.
    if (!IsWindowActive()) return 0;
    if (PollWindowMenuInWindowMode() != 0) return 1;
    FollowWindowResize();
    PollPointer();
    if (PollButtons() != 0) return 1;
    gWheelDelta = GetMouseWheelSteps(1);
    if (gWheelDelta != 0 && OnMouseWheel() != 0) return 1;
    return PollKeys();
}

void ResetInputState() {
    std::memset(gMouseRawPos, 0, sizeof gMouseRawPos);
    std::memset(gMousePos, 0, sizeof gMousePos);
    gMouseButtons = 0;
    gWheelDelta = 0;
    std::memset(gKeyStates, 0, sizeof gKeyStates);
    gKeyBufferIndex = 0;
    gCtrlHeld = 0;
    gCtrlSkip = 0;
    // Whatever size the player dragged the last run's window to: the menu offers its standard
    // size again only when the player drags this one.
    gWindowScale = 1.0;
    gStandardSizeItemShown = 0;
}
