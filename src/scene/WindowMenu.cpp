/*
 * Builds and greys the menu bar that window mode shows for the system commands. Every item is
 * addressed by its label string, so the label constants are the keys that link the code that adds
 * items to the code that enables them. BuildWindowMenu empties the bar and, when asked, adds the
 * items. The standard-size item is added only when the window scale is not 1.0, and end
 * recollection only during a recollection. GreyInitialItems then greys what the script and the
 * open overlay forbid. UpdateWindowMenuState later recomputes every item from the screen kind, the
 * save control, the overlay and the title mode, and publishes the result for quick save through
 * gSaveDisabled.
 */
#include "scene/WindowMenu.h"

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitMenu.h"
#include "scene/Win.h"

// ゲーム終了, タイトルに戻る, セーブ, ロード, 設定, 全画面表示, 回想終了, 標準サイズ
const char* const MenuLabelEndGame = "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9";
const char* const MenuLabelReturnToTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9";
const char* const MenuLabelSave = "\x83\x5A\x81\x5B\x83\x75";
const char* const MenuLabelLoad = "\x83\x8D\x81\x5B\x83\x68";
const char* const MenuLabelSettings = "\x90\xDD\x92\xE8";
const char* const MenuLabelFullScreen = "\x91\x53\x89\xE6\x96\xCA\x95\x5C\x8E\xA6";
const char* const MenuLabelEndRecollection = "\x89\xF1\x91\x7A\x8F\x49\x97\xB9";
const char* const MenuLabelStandardSize = "\x95\x57\x8F\x80\x83\x54\x83\x43\x83\x59";

// Written only by UpdateWindowMenuState, which sets it to 1 whenever the save item ends up
// disabled there.
int gSaveDisabled = 0;

namespace {

// Passes 0 and nothing else, so this helper can only disable an item and never re-enable one.
void Grey(const char* label) {
    EnableMenuItemByName(label, 0);
}

// Greys the items that follow the settings item's state: settings, full screen, end
// recollection and standard size.
void GreySettingsGroup() {
    Grey(MenuLabelSettings);
    Grey(MenuLabelFullScreen);
    Grey(MenuLabelEndRecollection);
    Grey(MenuLabelStandardSize);
}

// Only ever disables items. Anything it leaves alone keeps the state it had when it was added.
void GreyInitialItems() {
    const bool saveControlSeen = gSaveControlUsed != 0;
    // End game stays greyed until the script has used its save control at all.
    if (!saveControlSeen) Grey(MenuLabelEndGame);
    // While the configuration overlay is open, or the save control is unused, every item except
    // end game is greyed and the save-control levels are not looked at.
    if (gOverlayMode == kConfigOverlay || !saveControlSeen) {
        Grey(MenuLabelLoad);
        Grey(MenuLabelSave);
        GreySettingsGroup();
        Grey(MenuLabelReturnToTitle);
        return;
    }
    const int saveControl = gVarS[SaveControl];
    // While playing, the levels escalate: 1 greys save, 2 greys save and load, and 3 also greys
    // settings and full screen. For example, level 2 leaves settings and full screen usable.
    if (gVarS[PlayState] == kPlaying) {
        if (saveControl >= 1 && saveControl <= 3) Grey(MenuLabelSave);
        if (saveControl == 2 || saveControl == 3) Grey(MenuLabelLoad);
        if (saveControl == 3) {
            Grey(MenuLabelSettings);
            Grey(MenuLabelFullScreen);
        }
    } else {
        // Outside play, save is greyed whatever the level. Load follows the same rule as during
        // play.
        if (saveControl == 2 || saveControl == 3) Grey(MenuLabelLoad);
        Grey(MenuLabelSave);
    }
    if (gTitleMode == kTitle) Grey(MenuLabelReturnToTitle);
}

} // namespace

// When addItems is not 1, the bar is left empty, but GreyInitialItems still runs against labels
// that are not on it.
void BuildWindowMenu(int addItems) {
    // The full-screen modes have no window menu; in a window an emptied bar keeps its place.
    if (gScreenModeSetting != kWindowMode) {
        RemoveMenuBar();
        return;
    }
    ClearMenu();
    if (addItems == 1) {
        for (const char* label : {MenuLabelEndGame, MenuLabelReturnToTitle, MenuLabelSave, MenuLabelLoad,
                                  MenuLabelSettings, MenuLabelFullScreen})
            AddMenuItemByName("", label);
        // An exact comparison: any scale other than 1.0 offers the item that returns to the
        // standard size.
        if (gWindowScale != 1.0) AddMenuItemByName("", MenuLabelStandardSize);
        if (gVarS[PlayState] == kRecollection) AddMenuItemByName("", MenuLabelEndRecollection);
    }
    GreyInitialItems();
}

// Unlike GreyInitialItems, this sets every item explicitly, enabling as well as disabling. A kind
// or level of 0, or any value outside 1 to 3, forbids nothing.
int UpdateWindowMenuState(int kind) {
    int endGame = 1, title = 1, settings = 1, save = 1, load = 1;
    if (gOverlayMode == kConfigOverlay || gSaveControlUsed == 0) endGame = 0;
    // The restrictions add up, so the stricter of kind and level wins. For example, the flowchart
    // (1) under save control 2 ends with both save and load at 0.
    auto forbid = [&](int level) {
        if (level == 1) save = 0;
        if (level == 2) save = load = 0;
        if (level == 3) title = settings = save = load = 0;
    };
    // The screen kinds forbid what the save-control levels 1 to 3 forbid.
    static_assert(kWindowMenuFlowchart == 1 && kWindowMenuViewer == 2 && kWindowMenuSystemScreen == 3);
    forbid(kind);
    forbid(gVarS[SaveControl]);
    // Any overlay above the hidden-window overlay leaves only end game available, except that the
    // save/load overlay keeps return to title.
    if (gOverlayMode > kWindowHiddenOverlay) {
        title = settings = save = load = 0;
        if (gOverlayMode == kSaveLoadOverlay) title = 1;
    }
    if (gTitleMode == kTitle) title = 0;
    EnableMenuItemByName(MenuLabelEndGame, endGame);
    EnableMenuItemByName(MenuLabelSave, save);
    EnableMenuItemByName(MenuLabelLoad, load);
    EnableMenuItemByName(MenuLabelSettings, settings);
    // End recollection, full screen and standard size all share the settings flag rather than
    // having flags of their own.
    EnableMenuItemByName(MenuLabelEndRecollection, settings);
    EnableMenuItemByName(MenuLabelReturnToTitle, title);
    EnableMenuItemByName(MenuLabelFullScreen, settings);
    EnableMenuItemByName(MenuLabelStandardSize, settings);
    gSaveDisabled = save == 0 ? 1 : 0;
    gQuickButtonHover = 0;
    return 0;
}
