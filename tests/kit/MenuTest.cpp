/*
 * Tests the kit menu bar: single-level items found by label, choices held until they are taken,
 * the strip at the top of a window, presses and pointer tracking on it, and its drawing against a
 * golden picture. The Menu fixture removes any bar and adds File, Save and Load before each test,
 * then removes the bar afterwards, so every test starts from those three enabled items.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kit/KitBackend.h"
#include "kit/KitDraw.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitFont.h"
#include "kit/KitMenu.h"
#include "kit/KitMenuStrip.h"
#include "kit/Sjis.h"
#include "support/Golden.h"

namespace {

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoveMenuBar();
        for (const char* label : {"File", "Save", "Load"})
            ASSERT_EQ(AddMenuItemByName("", label), 0);
    }
    void TearDown() override { RemoveMenuBar(); }
};

TEST_F(Menu, ItemsAreFoundByLabelOnOneLevel) {
    // Items are added with the parent "". Any parent name is refused with -1, and so is a label
    // already present. Calls that succeed return 0.
    EXPECT_EQ(AddMenuItemByName("", "Save"), -1) << "a label names one item";
    EXPECT_EQ(AddMenuItemByName("File", "Open"), -1) << "no submenus";
    EXPECT_EQ(DeleteMenuItemByName("Open"), -1);
    EXPECT_EQ(EnableMenuItemByName("Open", 0), -1);
    EXPECT_EQ(DeleteMenuItemByName("File"), 0);
    EXPECT_EQ(GetMenuItemLabels(), (std::vector<std::string>{"Save", "Load"}));
    EXPECT_EQ(EnableMenuItemByName("Load", 0), 0);
    EXPECT_FALSE(IsMenuItemEnabled("Load"));
    EXPECT_TRUE(IsMenuItemPresent("Load"));
    EXPECT_FALSE(IsMenuItemPresent("File"));
}

TEST_F(Menu, AChoiceIsTakenOnceAndWaitsUntilTaken) {
    // A choice is a one-time flag on the item: TakeMenuItemSelection gives 1 once after
    // ChooseMenuItem, then 0. A choice of a greyed or unknown item leaves nothing to take.
    EXPECT_EQ(TakeMenuItemSelection("Save"), 0);
    ChooseMenuItem("Save");
    EXPECT_EQ(TakeMenuItemSelection("Load"), 0);
    // Greying the item later does not lose the choice already made.
    EnableMenuItemByName("Save", 0);
    EXPECT_EQ(TakeMenuItemSelection("Save"), 1);
    EXPECT_EQ(TakeMenuItemSelection("Save"), 0);
    ChooseMenuItem("Save");
    EXPECT_EQ(TakeMenuItemSelection("Save"), 0) << "a greyed item cannot be chosen";
    ChooseMenuItem("Missing");
    EXPECT_EQ(TakeMenuItemSelection("Missing"), 0);

    ChooseMenuItem("Load");
    // ClearMenu empties the items but keeps the bar, and pending choices are dropped with the
    // items.
    ClearMenu();
    AddMenuItemByName("", "Load");
    EXPECT_EQ(TakeMenuItemSelection("Load"), 0) << "clearing the bar drops pending choices";
}

// An emptied bar keeps its place, so that emptying the menu never moves the game area; only
// taking the bar off the window, or a full screen, removes the strip.
TEST_F(Menu, TheStripShowsInAWindowFromTheFirstItemUntilTheBarIsRemoved) {
    KitWindowState& window = GetKitWindowState();
    ASSERT_TRUE(window.windowed);
    EXPECT_EQ(MenuStripHeight(), kMenuStripHeight);
    // With windowed false, the height is 0 even though items exist.
    window.windowed = false;
    EXPECT_EQ(MenuStripHeight(), 0);
    window.windowed = true;
    ClearMenu();
    EXPECT_EQ(MenuStripHeight(), kMenuStripHeight);
    // Even with no items, the picture has the asked width and kMenuStripHeight.
    EXPECT_EQ(GetMenuStripPicture(200).height, kMenuStripHeight);

    RemoveMenuBar();
    EXPECT_EQ(MenuStripHeight(), 0);
    ASSERT_EQ(AddMenuItemByName("", "Save"), 0);
    EXPECT_EQ(MenuStripHeight(), kMenuStripHeight);
    EXPECT_EQ(GetMenuItemLabels(), std::vector<std::string>{"Save"});
    RemoveMenuBar();
    EXPECT_TRUE(GetMenuItemLabels().empty()) << "the items go with the bar";
}

// The middle of the strip's n-th item, found from the picture: items sit side by side from
// the left, each as wide as its label plus the same padding.
int ItemCentre(int index) {
    // Widths are measured at font size 14 with 18 pixels of padding. Item i starts at the sum of
    // the widths before it, so item 1 is centred at w0 + w1 / 2. The caller's font size is
    // restored afterwards.
    const std::vector<std::string> labels = GetMenuItemLabels();
    const int savedSize = GetDefaultFontSize();
    SetDefaultFontSize(14);
    int left = 0, width = 0;
    for (int i = 0; i <= index; ++i) {
        left += width;
        width = 18 + GetDefaultFontTextWidth(labels[i], static_cast<int>(labels[i].size()));
    }
    SetDefaultFontSize(savedSize);
    return left + width / 2;
}

TEST_F(Menu, APressOnTheStripChoosesTheEnabledItemUnderIt) {
    GetMenuStripPicture(320);
    EnableMenuItemByName("Load", 0);
    // The press on item 1 chooses Save. The press on item 2 does nothing, because Load is greyed,
    // and the press at 319 chooses nothing either.
    PressMenuStrip(ItemCentre(1));
    PressMenuStrip(ItemCentre(2));
    PressMenuStrip(319);
    EXPECT_EQ(TakeMenuItemSelection("Save"), 1);
    EXPECT_EQ(TakeMenuItemSelection("Load"), 0);
    EXPECT_EQ(TakeMenuItemSelection("File"), 0);
}

TEST_F(Menu, TheStripIsDrawnWithoutDisturbingTheEngineDrawing) {
    ClearMenu();
    for (const char* label : {"Game", "Title"})
        AddMenuItemByName("", label);
    AddMenuItemByName("", Utf8ToSjis("標準サイズ"));
    AddMenuItemByName("", Utf8ToSjis("セーブ"));
    EnableMenuItemByName(Utf8ToSjis("セーブ"), 0);
    // Blend, brightness and font size get unusual values before the strip is drawn. Afterwards the
    // back buffer, the pixel rule and the font size must be as they were. Note that bright[0] is
    // 30 and bright[2] is 10, the reverse of the argument order.
    SetBlendMode(1, 100);
    SetDrawBright(10, 20, 30);
    SetDefaultFontSize(24);
    int w = 0, h = 0;
    const uint8_t* before = GetBackBufferPixels(&w, &h);
    const std::vector<uint8_t> frame(before, before + static_cast<size_t>(w) * h * 4);

    // The pointer at y 5, over item 1, is inside the strip, so the golden picture shows that item
    // highlighted.
    TrackMenuStripPointer(ItemCentre(1), 5);
    const BackBuffer& strip = GetMenuStripPicture(360);
    ASSERT_EQ(strip.width, 360);
    ASSERT_EQ(strip.height, kMenuStripHeight);
    ExpectMatchesGolden("kit_menu_strip", strip.pixels.data(), strip.width, strip.height);

    const uint8_t* after = GetBackBufferPixels(&w, &h);
    EXPECT_EQ(std::vector<uint8_t>(after, after + static_cast<size_t>(w) * h * 4), frame);
    const PixelRule rule = CurrentPixelRule(false, false);
    EXPECT_EQ(rule.opacity, 100);
    EXPECT_EQ(rule.bright[0], 30);
    EXPECT_EQ(rule.bright[2], 10);
    EXPECT_EQ(GetDefaultFontSize(), 24);
    SetBlendMode(0, 255);
    SetDrawBright(255, 255, 255);

    // The highlight follows the pointer and leaves with it.
    const std::vector<uint8_t> highlighted = strip.pixels;
    // A y of kMenuStripHeight + 3 is below the strip, so the highlight goes and the new picture
    // differs from the copy taken earlier.
    TrackMenuStripPointer(ItemCentre(1), kMenuStripHeight + 3);
    EXPECT_NE(GetMenuStripPicture(360).pixels, highlighted);
}

} // namespace
