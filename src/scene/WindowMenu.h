// The window's menu bar: the system commands the player reaches in window mode, greyed in and
// out as screens open and close and as the script restricts saving.
#pragma once

// The items' labels, one per role (Shift-JIS); the input polls the items by them.
extern const char* const MenuLabelEndGame;
extern const char* const MenuLabelReturnToTitle;
extern const char* const MenuLabelSave;
extern const char* const MenuLabelLoad;
extern const char* const MenuLabelSettings;
extern const char* const MenuLabelFullScreen;
extern const char* const MenuLabelEndRecollection;
// "標準サイズ": shown after the player resized the window; sets the scale back to 1.0.
extern const char* const MenuLabelStandardSize;

// 1 while the save item is greyed; quick save refuses then.
extern int gSaveDisabled;

// What the screen in front allows, for UpdateWindowMenuState: the flowchart forbids saving, the
// viewer (every page of it, and a scene played from it) saving and loading, a system screen
// (configuration, save and load, backlog, review, system menu, confirmation panel, hidden
// window, a full-screen picture) everything but ending the game.
enum WindowMenuKind {
    kWindowMenuNormal = 0,
    kWindowMenuFlowchart = 1,
    kWindowMenuViewer = 2,
    kWindowMenuSystemScreen = 3,
};

// Empties the bar. In window mode, addItems 1 then adds the items and greys them as the
// state stands; in the full-screen modes the bar leaves the window.
void BuildWindowMenu(int addItems);
// Greys the items that the kind, the script's save control and the open overlay forbid, and
// enables the rest. A screen calls it once its overlay mode is set. Returns 0.
int UpdateWindowMenuState(int kind);
