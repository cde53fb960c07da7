// The window menu and its strip. The strip is drawn with the kit's own drawing operations:
// while it draws, the strip's picture takes the place of the back buffer, and the draw state
// the engine had set is put back afterwards.
#include "kit/KitMenu.h"

#include <algorithm>
#include <utility>

#include "kit/KitBackend.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitFont.h"
#include "kit/KitMenuStrip.h"

namespace {

constexpr int kMenuFontSize = 14;
constexpr int kItemPadding = 9;
constexpr uint32_t kStripColour = 0xE8E8E8;
constexpr uint32_t kStripEdgeColour = 0xA8A8A8;
constexpr uint32_t kHighlightColour = 0xC4D8F2;
constexpr uint32_t kEnabledTextColour = 0x101010;
constexpr uint32_t kGreyedTextColour = 0x9A9A9A;

struct MenuItem {
    std::string label;
    bool enabled = true;
    bool pending = false;
    // Where the strip shows it, from its left edge to its right.
    int left = 0;
    int right = 0;
};

struct Menu {
    std::vector<MenuItem> items;
    bool onWindow = false;
    int highlighted = -1;
    // The strip's picture needs drawing again (and its items laying out).
    bool stale = true;
    BackBuffer strip{0, 0, {}};
};

Menu& TheMenu() {
    static Menu menu;
    return menu;
}

MenuItem* FindItem(const std::string& label) {
    for (MenuItem& item : TheMenu().items)
        if (item.label == label) return &item;
    return nullptr;
}

// Runs draw with the strip's picture as the draw target at the menu's font size and a plain
// draw state; everything the engine had set comes back afterwards.
template <typename Draw> void DrawIntoStrip(BackBuffer& strip, Draw draw) {
    const PixelRule saved = CurrentPixelRule(false, false);
    const int savedFontSize = GetDefaultFontSize();
    SetBlendMode(0, 255);
    SetDrawBright(255, 255, 255);
    SetDefaultFontSize(kMenuFontSize);
    std::swap(GetBackBuffer(), strip);
    draw();
    std::swap(GetBackBuffer(), strip);
    SetDefaultFontSize(savedFontSize);
    SetDrawBright(saved.bright[2], saved.bright[1], saved.bright[0]);
    SetBlendMode(1, saved.opacity);
}

void LayOutItems(Menu& menu) {
    int x = 0;
    for (MenuItem& item : menu.items) {
        item.left = x;
        x += kItemPadding * 2 + GetDefaultFontTextWidth(item.label, static_cast<int>(item.label.size()));
        item.right = x;
    }
}

// Draws into the back buffer, which is the strip's picture meanwhile.
void DrawStrip(const Menu& menu) {
    const int width = GetBackBuffer().width;
    const int textTop = (kMenuStripHeight - kMenuFontSize) / 2 - 1;
    DrawRectangle(0, 0, width, kMenuStripHeight, kStripColour, 1);
    DrawRectangle(0, kMenuStripHeight - 1, width, kMenuStripHeight, kStripEdgeColour, 1);
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        if (static_cast<int>(i) == menu.highlighted)
            DrawRectangle(item.left, 1, item.right, kMenuStripHeight - 2, kHighlightColour, 1);
        DrawDefaultFontText(item.left + kItemPadding, textTop, item.label,
                            item.enabled ? kEnabledTextColour : kGreyedTextColour, 0);
    }
}

void Changed() {
    TheMenu().stale = true;
}

// The enabled item whose place on the strip holds x, or -1.
int EnabledItemAt(int x) {
    Menu& menu = TheMenu();
    if (menu.stale) GetMenuStripPicture(std::max(menu.strip.width, 1));
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        if (x >= item.left && x < item.right) return item.enabled ? static_cast<int>(i) : -1;
    }
    return -1;
}

} // namespace

void ClearMenu() {
    TheMenu().items.clear();
    TheMenu().highlighted = -1;
    Changed();
}

void RemoveMenuBar() {
    ClearMenu();
    TheMenu().onWindow = false;
}

int AddMenuItemByName(const std::string& parent, const std::string& label) {
    if (!parent.empty() || FindItem(label)) return -1;
    TheMenu().items.push_back(MenuItem{label});
    TheMenu().onWindow = true;
    Changed();
    return 0;
}

int DeleteMenuItemByName(const std::string& label) {
    std::vector<MenuItem>& items = TheMenu().items;
    auto found =
        std::find_if(items.begin(), items.end(), [&](const MenuItem& item) { return item.label == label; });
    if (found == items.end()) return -1;
    items.erase(found);
    TheMenu().highlighted = -1;
    Changed();
    return 0;
}

int EnableMenuItemByName(const std::string& label, int enabled) {
    MenuItem* item = FindItem(label);
    if (!item) return -1;
    if (item->enabled != (enabled != 0)) {
        item->enabled = enabled != 0;
        if (!item->enabled) TheMenu().highlighted = -1;
        Changed();
    }
    return 0;
}

int TakeMenuItemSelection(const std::string& label) {
    MenuItem* item = FindItem(label);
    if (!item || !item->pending) return 0;
    item->pending = false;
    return 1;
}

void ChooseMenuItem(const std::string& label) {
    MenuItem* item = FindItem(label);
    if (item && item->enabled) item->pending = true;
}

bool IsMenuItemPresent(const std::string& label) {
    return FindItem(label) != nullptr;
}

bool IsMenuItemEnabled(const std::string& label) {
    const MenuItem* item = FindItem(label);
    return item && item->enabled;
}

std::vector<std::string> GetMenuItemLabels() {
    std::vector<std::string> labels;
    for (const MenuItem& item : TheMenu().items)
        labels.push_back(item.label);
    return labels;
}

int MenuStripHeight() {
    return GetKitWindowState().windowed && TheMenu().onWindow ? kMenuStripHeight : 0;
}

BackBuffer& GetMenuStripPicture(int width) {
    Menu& menu = TheMenu();
    width = std::max(width, 1);
    if (menu.stale || menu.strip.width != width) {
        menu.strip.width = width;
        menu.strip.height = kMenuStripHeight;
        menu.strip.pixels.assign(static_cast<size_t>(width) * kMenuStripHeight * 4, 255);
        DrawIntoStrip(menu.strip, [&menu] {
            LayOutItems(menu);
            DrawStrip(menu);
        });
        menu.stale = false;
        menu.strip.shown = false;
    }
    return menu.strip;
}

void TrackMenuStripPointer(int x, int y) {
    const int highlighted = y >= 0 && y < kMenuStripHeight ? EnabledItemAt(x) : -1;
    if (highlighted == TheMenu().highlighted) return;
    TheMenu().highlighted = highlighted;
    Changed();
}

void PressMenuStrip(int x) {
    const int index = EnabledItemAt(x);
    if (index >= 0) TheMenu().items[static_cast<size_t>(index)].pending = true;
}
