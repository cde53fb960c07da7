// The right-click popup and the top menu bar, and the right-click actions.
#include "screens/SystemMenu.h"

#include <array>
#include <string>

#include "core/AppServices.h"
#include "core/ConfirmTexts.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitSoftImage.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/FrameChange.h"
#include "scene/GraphSoftOps.h"
#include "scene/Movie.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Config.h"
#include "screens/Save.h"
#include "screens/ScreenPicture.h"
#include "screens/System.h"

namespace {

constexpr uint32_t kMenuGrey = 0xC0C0C0C0;
constexpr uint32_t kMenuFrame = 0xFF000000;
constexpr uint32_t kEnabledLabel = 0xFF000000;
constexpr uint32_t kDisabledLabel = 0xFF808080;
constexpr uint32_t kHoveredLabel = 0xFFFFFFFF;
constexpr uint32_t kPopupHoverBand = 0xFF3030FF;
constexpr uint32_t kBarHoverCell = 0xFF3030C0;
constexpr int kLabelX = 8;
constexpr int kLabelY = 4;
constexpr int kBarLabelY = 4;
// The exclusive right edge of the bar's hit span: 16 + 7 × 120 = 856.
constexpr int kBarLastX = kBarFirstX + kMenuItemCapacity * kBarCellWidth;

// Popup items are numbered from 1 so they match the bit numbers in enabledBits; the label for item
// n is PopupLabels()[n - 1].
enum PopupItem : int {
    kPopupHide = 1,
    kPopupSkip,
    kPopupAuto,
    kPopupBacklog,
    kPopupQuickSave,
    kPopupQuickLoad
};
// The seventh item is counted and labelled only during a recollection.
enum BarItem : int {
    kBarExit = 1,
    kBarTitle,
    kBarSave,
    kBarLoad,
    kBarSettings,
    kBarWindow,
    kBarEndRecollection
};

// The labels are converted from UTF-8 to Shift-JIS once, on the first call, and the same array is
// reused after that.
const std::array<std::string, 6>& PopupLabels() {
    static const std::array<std::string, 6> labels = {Utf8ToSjis("窓消"),     Utf8ToSjis("スキップ"),
                                                      Utf8ToSjis("オート"),   Utf8ToSjis("ログ"),
                                                      Utf8ToSjis("Ｑセーブ"), Utf8ToSjis("Ｑロード")};
    return labels;
}
const std::array<std::string, 7>& BarLabels() {
    static const std::array<std::string, 7> labels = {
        Utf8ToSjis("ゲーム終了"), Utf8ToSjis("タイトルヘ"), Utf8ToSjis("セーブ"),    Utf8ToSjis("ロード"),
        Utf8ToSjis("設定"),       Utf8ToSjis("ウィンドウ"), Utf8ToSjis("回想を終了")};
    return labels;
}

// State of the single menu that can be open. enabledBits has bit n set for each usable item n.
// hovered is 0 when no item is hovered. left and top place the popup in game-area coordinates.
// count is the number of labelled items.
struct SystemMenu {
    ScreenPicture picture;
    int enabledBits = 0;
    int hovered = 0;
    int left = 0;
    int top = 0;
    int count = 0;
};

// CloseSystemMenu sets this object back to its defaults, so a closed menu always has hovered 0 and
// count 0.
SystemMenu& Menu() {
    static SystemMenu menu;
    return menu;
}

// The range check keeps the shift inside 1..7. Bit 0 is never set, because every mask comes from
// 0xFE.
bool Enabled(int item) {
    return item >= 1 && item <= kMenuItemCapacity && (Menu().enabledBits >> item & 1) != 0;
}

bool InRecollection() {
    return gVarS[PlayState] == kRecollection;
}

void Disable(int& bits, std::initializer_list<int> items) {
    for (int item : items)
        bits &= ~(1 << item);
}

void DrawLabel(int image, const std::string& label, int x, int y, uint32_t colour, int width) {
    DrawDebugText(label, x, y, colour, image, width);
}

// The whole picture as it stands: grey, the labels, the hovered item highlighted.
void RenderMenu() {
    SystemMenu& m = Menu();
    const int image = m.picture.soft;
    const int width = m.picture.width;
    FillSoftImageColor(image, 0, 0, width, m.picture.height, kMenuGrey);
    // Popup items are stacked 20 pixels apart inside a one-pixel frame. When item 2 is hovered (i
    // = 1), the band fills y 21..41 and the label is drawn at y 24.
    if (gSystemMenuType == kRightClickPopup) {
        DrawSoftImageFrame(image, 0, 0, width, m.picture.height, kMenuFrame);
        for (int i = 0; i < m.count; ++i) {
            uint32_t colour = Enabled(i + 1) ? kEnabledLabel : kDisabledLabel;
            if (m.hovered == i + 1) {
                FillSoftImageRect(image, 1, i * kPopupItemHeight + 1, kPopupWidth - 1,
                                  i * kPopupItemHeight + 21, kPopupHoverBand);
                colour = kHoveredLabel;
            }
            DrawLabel(image, PopupLabels()[static_cast<size_t>(i)], kLabelX, i * kPopupItemHeight + kLabelY,
                      colour, kPopupWidth);
        }
    } else {
        // The loop covers all seven cells whatever count is, so the hover fill can be drawn on an
        // unlabelled cell.
        for (int i = 0; i < kMenuItemCapacity; ++i) {
            uint32_t colour = Enabled(i + 1) ? kEnabledLabel : kDisabledLabel;
            if (m.hovered == i + 1) {
                FillSoftImageRect(image, i * kBarCellWidth, 0, i * kBarCellWidth + kBarCellWidth, kBarHeight,
                                  kBarHoverCell);
                colour = kHoveredLabel;
            }
            // The seventh cell has no label outside a recollection, but may be hovered.
            if (i < m.count)
                DrawLabel(image, BarLabels()[static_cast<size_t>(i)], i * kBarCellWidth + kBarFirstX,
                          kBarLabelY, colour, kBarCellWidth);
        }
    }
    // The graph is rebuilt from the soft image and the frame is marked, so the new picture appears
    // on the next draw.
    RemakeScreenGraph(Menu().picture);
    MarkFrameChanged();
}

// The menu is redrawn only when the hovered item changes, so calling this on every frame costs
// nothing while the pointer stays on one item.
void SetHovered(int item) {
    if (item == Menu().hovered) return;
    Menu().hovered = item;
    RenderMenu();
}

// A disabled item under the pointer counts as none, so it is never highlighted and never run.
int HoveredPopupItem() {
    const SystemMenu& m = Menu();
    const int item = PopupItemAt(m.left, m.top, m.count, gMousePos[0], gMousePos[1]);
    return Enabled(item) ? item : 0;
}

// The table is indexed by the item number, 1..6, so index 0 is never used. PopupItemAt never
// returns more than count, and count is at most 6.
void RunPopupItem(int item) {
    static constexpr int kActions[] = {
        0, kActionHideWindow, kActionSkip, kActionAuto, kActionBacklog, kActionQuickSave, kActionQuickLoad};
    ExecuteQuickButton(kActions[item]);
}

// The exit, title and end-recollection items open a confirmation panel rather than acting
// directly. The save item passes 1 to OpenSaveLoadScreen and the load item passes 0.
void RunBarItem(int item) {
    switch (item) {
    case kBarExit:
        OpenConfirmPanel(gConfirmTexts[kConfirmExitText], kExitPanel);
        break;
    case kBarTitle:
        OpenConfirmPanel(gConfirmTexts[kConfirmTitleText], kReturnToTitlePanel);
        break;
    case kBarSave:
        OpenSaveLoadScreen(1, 0);
        break;
    case kBarLoad:
        OpenSaveLoadScreen(0, 0);
        break;
    case kBarSettings:
        OpenConfigScreen(0);
        break;
    case kBarWindow:
        ChooseScreenMode(kWindowMode);
        break;
    case kBarEndRecollection:
        if (InRecollection())
            OpenConfirmPanel(gConfirmTexts[kConfirmEndRecollectionText], kEndRecollectionPanel);
        break;
    default:
        break;
    }
}

// type 1 the right-click popup at the pointer, 2 the top menu bar.
void OpenSystemMenu(int type) {
    // Any menu already open is freed and reset before its state is filled in again.
    CloseSystemMenu();
    gSystemMenuType = type;
    UpdateWindowMenuState(3);
    SystemMenu& m = Menu();
    m.enabledBits = SystemMenuEnabledBits(type);
    m.hovered = 0;
    if (type == kRightClickPopup) {
        m.count = PopupItemCount();
        // The height adds 2 for the one-pixel frame at top and bottom. Six items give 6 × 20 + 2 =
        // 122.
        const int height = m.count * kPopupItemHeight + 2;
        AdoptScreenPicture(m.picture, CreateSoftImageARGB8(kPopupWidth, height));
        // The popup is pulled back so it fits on the screen. On an 800-wide screen, a pointer at x
        // 780 puts the popup at left 720. With a 600-high screen and six items, top is at most 600
        // + 2 − 120 = 482.
        m.left = std::min(gMousePos[0], gScreenSize.width - kPopupWidth);
        m.top = std::min(gMousePos[1], gScreenSize.height + 2 - m.count * kPopupItemHeight);
    } else {
        // The bar is as wide as the screen, and std::max keeps the image at least one pixel wide.
        m.count = InRecollection() ? kMenuItemCapacity : kMenuItemCapacity - 1;
        AdoptScreenPicture(m.picture, CreateSoftImageARGB8(std::max(gScreenSize.width, 1), kBarHeight));
    }
    RenderMenu();
}

// Without a menu open, a right press does what the player chose for it.
int RunRightClickAction() {
    // Returns 1 when the press is used, and 0 for an unknown setting so the caller can still
    // handle the press. In case 0 the press counts as used even when SaveControl is 3 or more and
    // no popup opens.
    switch (gVarG[RightClickAction]) {
    case 0:
        if (gVarS[SaveControl] < 3) OpenSystemMenu(kRightClickPopup);
        return 1;
    case 1:
        ExecuteQuickButton(kActionHideWindow);
        return 1;
    case 2:
        ExecuteQuickButton(kActionSkip);
        return 1;
    case 3:
        // Setting 3 picks its action by gRightClickAltMode. Any other mode does nothing, but the
        // press is still used.
        if (gRightClickAltMode == 0) ExecuteQuickButton(kActionConfig);
        if (gRightClickAltMode == 1) ExecuteQuickButton(kActionPanic);
        if (gRightClickAltMode == 2) ExecuteQuickButton(kActionAuto);
        return 1;
    case 4:
        ExecuteQuickButton(kActionPanic);
        return 1;
    default:
        return 0;
    }
}

// While any of these holds, HandleSystemMenuPress ignores every press.
bool MenusHeld() {
    return (gFullMovieMode == 2 && gFullMovieGraph != -1) || gConfirmPanelType != kNoPanel ||
           gJpgSequenceFps != 0 || gManpuWaitMode == kManpuWaitForAnimation;
}

} // namespace

int PopupItemCount() {
    // The two extra items are quick save and quick load, the last two in PopupItem.
    return gGameConfig[kCfgQuickSavePage] != 0 ? 6 : 4;
}

// Starts with items 1..7 enabled. On the bar the SaveControl levels build on each other: 1
// disables save, 2 disables save and load, 3 also disables settings. For example, SaveControl 2 on
// the bar gives 0xFE with bits 3 and 4 cleared, which is 0xE6. The config and save/load overlays
// leave only exit and title.
int SystemMenuEnabledBits(int type) {
    int bits = 0xFE;
    const int saveControl = gVarS[SaveControl];
    if (type == kRightClickPopup) {
        if (saveControl == 1) Disable(bits, {kPopupQuickSave});
        if (saveControl >= 2 && saveControl <= 3) Disable(bits, {kPopupQuickSave, kPopupQuickLoad});
        // Skip stays enabled for an unread line only when SkipMode is 2 or more.
        if (gVarS[LineAlreadyRead] == 0 && gVarG[SkipMode] < 2) Disable(bits, {kPopupSkip});
        if (gTitleMode == kTitle) Disable(bits, {kPopupSkip});
        return bits;
    }
    if (saveControl == 1) Disable(bits, {kBarSave});
    if (saveControl == 2) Disable(bits, {kBarSave, kBarLoad});
    if (saveControl == 3) Disable(bits, {kBarSave, kBarLoad, kBarSettings});
    if (gTitleMode == kTitle) Disable(bits, {kBarTitle});
    if (gOverlayMode == kConfigOverlay || gOverlayMode == kSaveLoadOverlay)
        Disable(bits, {kBarSave, kBarLoad, kBarSettings, kBarWindow, kBarEndRecollection});
    return bits;
}

int PopupItemAt(int left, int top, int count, int x, int y) {
    // Both edges are inclusive. With top 50 and four items, y runs from 50 to 129. y = 75 gives 1
    // + 25 / 20 = item 2.
    if (x < left || x > left + kPopupWidth - 1 || y < top || y > top + count * kPopupItemHeight - 1) return 0;
    return 1 + (y - top) / kPopupItemHeight;
}

int BarItemAt(int x) {
    // Cells are counted from x = 0, not from kBarFirstX. x 16..119 is item 1, x 720..839 is item
    // 7, and x 840..855 gives 8, which the next check turns into 0.
    if (x < kBarFirstX || x >= kBarLastX) return 0;
    const int item = x / kBarCellWidth + 1;
    return item <= kMenuItemCapacity ? item : 0;
}

void CloseSystemMenu() {
    // Returning early makes a second close do nothing, and it leaves the window-menu state alone
    // when nothing was open.
    if (gSystemMenuType == kNoSystemMenu) return;
    FreeScreenPicture(Menu().picture);
    Menu() = SystemMenu{};
    UpdateWindowMenuState(0);
    gSystemMenuType = kNoSystemMenu;
    MarkFrameChanged();
}

void RecreateSystemMenuGraphs() {
    RemakeScreenGraph(Menu().picture);
}

// The popup sits at its own position. The bar sits at the game area's left edge and the top of the
// window (y 0), across its full width.
FrameArea SystemMenuArea() {
    const SystemMenu& m = Menu();
    if (gSystemMenuType == kRightClickPopup)
        return {gScreenOrigin.x + m.left, gScreenOrigin.y + m.top, m.picture.width, m.picture.height};
    return {gScreenOrigin.x, 0, m.picture.width, m.picture.height};
}

void DrawSystemMenu() {
    const FrameArea area = SystemMenuArea();
    SetBlendMode(1, 255);
    DrawGraphAt(area.x, area.y, Menu().picture.graph, 0);
}

// The bar uses the raw pointer position, so it opens when the pointer enters the top kBarHeight
// pixels of the window in the non-window modes. It closes when the pointer leaves that strip.
// Outside the labelled span the hovered item stays as it was.
void TrackSystemMenuMouse() {
    switch (gSystemMenuType) {
    case kNoSystemMenu:
        if (gScreenModeSetting != kWindowMode && gMouseRawPos[1] < kBarHeight) OpenSystemMenu(kTopMenuBar);
        break;
    case kRightClickPopup:
        SetHovered(HoveredPopupItem());
        break;
    case kTopMenuBar: {
        if (gMouseRawPos[1] >= kBarHeight) {
            CloseSystemMenu();
            break;
        }
        const int x = gMouseRawPos[0] - gScreenOrigin.x;
        if (x < kBarFirstX || x >= kBarLastX) break;
        const int item = BarItemAt(x);
        SetHovered(Enabled(item) ? item : 0);
        break;
    }
    default:
        break;
    }
}

int HandleSystemMenuPress(int pressed) {
    if (MenusHeld()) return 0;
    const bool right = (pressed & kMouseRight) != 0;
    // A right press stops skipping or auto mode first and is used up, before any menu can open.
    if (right && gSkipping != 0) {
        SetSkipping(0);
        gSkipRequest = 0;
        return 1;
    }
    if (right && gAutoMode != 0) {
        gAutoMode = 0;
        return 1;
    }
    switch (gSystemMenuType) {
    case kNoSystemMenu:
        if (gGameMode == kBattleMode || gVarS[PlayState] == kOutsideGame || !right ||
            gOverlayMode != kNoOverlay)
            return 0;
        return RunRightClickAction();
    // Any press closes the popup. A right press only closes it. A left press runs the item that
    // was hovered just before closing.
    case kRightClickPopup: {
        const int item = HoveredPopupItem();
        CloseSystemMenu();
        if (right) return 1;
        if (item == 0) return 0;
        RunPopupItem(item);
        return 1;
    }
    case kTopMenuBar: {
        const int item = Menu().hovered;
        // Only a left press on a hovered, enabled cell is used. Any other press returns 0 and
        // leaves the bar open.
        if (right || (pressed & kMouseLeft) == 0 || item == 0) return 0;
        CloseSystemMenu();
        RunBarItem(item);
        return 1;
    }
    default:
        return 0;
    }
}
