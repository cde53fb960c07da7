#include "kit/KitMenu.h"

#include <algorithm>
#include <vector>

namespace {

struct MenuItem {
    std::string label;
    std::string parent;
    bool enabled = true;
    bool picked = false;
};

std::vector<MenuItem>& Items() {
    static std::vector<MenuItem> items;
    return items;
}

MenuItem* Find(const std::string& label) {
    for (MenuItem& item : Items())
        if (item.label == label) return &item;
    return nullptr;
}

} // namespace

void ClearMenu() {
    Items().clear();
}

int AddMenuItemByName(const std::string& parent, const std::string& label) {
    if (Find(label) != nullptr || (!parent.empty() && Find(parent) == nullptr)) return -1;
    Items().push_back(MenuItem{label, parent});
    return 0;
}

int DeleteMenuItemByName(const std::string& label) {
    if (Find(label) == nullptr) return -1;
    // Children go first, so that a child's own children are found through it.
    std::vector<std::string> children;
    for (const MenuItem& item : Items())
        if (item.parent == label) children.push_back(item.label);
    for (const std::string& child : children)
        DeleteMenuItemByName(child);
    std::erase_if(Items(), [&](const MenuItem& item) { return item.label == label; });
    return 0;
}

int EnableMenuItemByName(const std::string& label, int enabled) {
    MenuItem* item = Find(label);
    if (item == nullptr) return -1;
    item->enabled = enabled != 0;
    return 0;
}

bool IsMenuItemPresent(const std::string& label) {
    return Find(label) != nullptr;
}

int TakeMenuItemSelection(const std::string& label) {
    MenuItem* item = Find(label);
    if (item == nullptr || !item->picked) return 0;
    item->picked = false;
    return 1;
}

void ChooseMenuItem(const std::string& label) {
    MenuItem* item = Find(label);
    if (item != nullptr && item->enabled) item->picked = true;
}
