#include "screens/SystemMenu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/Input.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "scene/BackgroundFixture.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/Makescr.h"
#include "screens/System.h"

namespace {

class SystemMenuRules : public ::testing::Test {
  protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        ResetScriptVariables();
        std::fill_n(gGameConfig, kGameConfigSize, 0);
        gTitleMode = kIntoGame;
        gOverlayMode = kNoOverlay;
    }
};

// The items (1..7) that are greyed out.
std::vector<int> Disabled(int type) {
    std::vector<int> items;
    const int bits = SystemMenuEnabledBits(type);
    for (int item = 1; item <= kMenuItemCapacity; ++item)
        if ((bits >> item & 1) == 0) items.push_back(item);
    return items;
}

TEST_F(SystemMenuRules, SaveControlReadTextTitleAndScreensGreyItems) {
    struct Case {
        const char* what;
        int saveControl, lineRead, skipMode, titleMode, overlay;
        std::vector<int> popup, bar;
    };
    const Case cases[] = {
        {"free, line read", 0, 1, 0, kIntoGame, kNoOverlay, {}, {}},
        {"unread line: no skip unless skip mode 2", 0, 0, 1, kIntoGame, kNoOverlay, {2}, {}},
        {"unread line in skip mode 2", 0, 0, 2, kIntoGame, kNoOverlay, {}, {}},
        {"save control 1", 1, 1, 0, kIntoGame, kNoOverlay, {5}, {3}},
        {"save control 2", 2, 1, 0, kIntoGame, kNoOverlay, {5, 6}, {3, 4}},
        {"save control 3", 3, 1, 0, kIntoGame, kNoOverlay, {5, 6}, {3, 4, 5}},
        {"title mode 1", 0, 1, 0, kTitle, kNoOverlay, {2}, {2}},
        {"over the configuration", 0, 1, 0, kIntoGame, kConfigOverlay, {}, {3, 4, 5, 6, 7}},
        {"over the save screen", 0, 1, 0, kIntoGame, kSaveLoadOverlay, {}, {3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        gVarS[SaveControl] = c.saveControl;
        gVarS[LineAlreadyRead] = c.lineRead;
        gVarG[SkipMode] = c.skipMode;
        gTitleMode = c.titleMode;
        gOverlayMode = c.overlay;
        EXPECT_EQ(Disabled(kRightClickPopup), c.popup) << c.what;
        EXPECT_EQ(Disabled(kTopMenuBar), c.bar) << c.what;
    }
}

TEST_F(SystemMenuRules, ThePopupHasQuickSaveItemsOnlyWithAQuickSavePage) {
    EXPECT_EQ(PopupItemCount(), 4);
    gGameConfig[kCfgQuickSavePage] = 10;
    EXPECT_EQ(PopupItemCount(), 6);
}

TEST_F(SystemMenuRules, PopupAndBarHitTesting) {
    // A four-item popup at (100, 200): 80 wide, 20 per item.
    EXPECT_EQ(PopupItemAt(100, 200, 4, 100, 200), 1);
    EXPECT_EQ(PopupItemAt(100, 200, 4, 179, 219), 1);
    EXPECT_EQ(PopupItemAt(100, 200, 4, 150, 220), 2);
    EXPECT_EQ(PopupItemAt(100, 200, 4, 150, 279), 4);
    EXPECT_EQ(PopupItemAt(100, 200, 4, 150, 280), 0);
    EXPECT_EQ(PopupItemAt(100, 200, 4, 180, 210), 0);
    EXPECT_EQ(PopupItemAt(100, 200, 4, 99, 210), 0);
    // The bar's cells are 120 wide from x 0; nothing left of 16, and nothing past the seventh.
    EXPECT_EQ(BarItemAt(15), 0);
    EXPECT_EQ(BarItemAt(16), 1);
    EXPECT_EQ(BarItemAt(119), 1);
    EXPECT_EQ(BarItemAt(120), 2);
    EXPECT_EQ(BarItemAt(839), 7);
    EXPECT_EQ(BarItemAt(840), 0);
}

// The bar in a full-screen mode: a press on a hovered cell closes it and runs the cell's item.
class TopMenuBar : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        ResetScriptVariables();
        gVarS[PlayState] = kPlaying;
        gScreenModeSetting = kFullScreenMode;
    }
    void TearDown() override {
        CloseSystemMenu();
        ResetScriptVariables();
        SceneTest::TearDown();
    }
    static void PointAt(int x, int y) {
        gMouseRawPos[0] = x;
        gMouseRawPos[1] = y;
        TrackSystemMenuMouse();
    }
};

TEST_F(TopMenuBar, TheSeventhCellIsHoveredOutsideARecollectionAndDoesNothing) {
    PointAt(800, 5);
    ASSERT_EQ(gSystemMenuType, kTopMenuBar);
    PointAt(800, 6);
    EXPECT_EQ(HandleSystemMenuPress(kMouseLeft), 1) << "the press is the hovered cell's";
    EXPECT_EQ(gSystemMenuType, kNoSystemMenu);
    EXPECT_EQ(gConfirmPanelType, kNoPanel);
    // Past the seventh cell nothing is hovered and the bar stays.
    PointAt(860, 5);
    EXPECT_EQ(HandleSystemMenuPress(kMouseLeft), 0);
    EXPECT_EQ(gSystemMenuType, kTopMenuBar);
}

// A menu held open over many frames costs no copy of the frame: the frame keeps its own bytes
// from one frame to the next (a picture that shared them would have the menu's draw copy them),
// and the game's picture still shows the game where the menu covers it.
TEST_F(TopMenuBar, AMenuHeldOpenLeavesTheFrameItsBytesAndTheGamePictureWithoutIt) {
    constexpr uint32_t kRoom = 0xFF00C000;
    OpenPictures({PackedPictureEntry("ROOM", BlankPicture(kWidth, kHeight, kRoom))});
    LoadBackground("ROOM", -1);
    PointAt(40, 5);
    ASSERT_EQ(gSystemMenuType, kTopMenuBar);
    RenderFrame();
    int width = 0, height = 0;
    const uint8_t* frame = GetBackBufferPixels(&width, &height);
    ASSERT_NE(Rgb(40, 5), (std::array<int, 3>{0x00, 0xC0, 0x00})) << "the bar is drawn";
    for (int i = 0; i < 8; ++i) {
        MarkFrameChanged();
        RenderFrame();
        ASSERT_EQ(GetBackBufferPixels(&width, &height), frame) << "frame " << i;
    }
    GamePicture game;
    ASSERT_TRUE(GetGamePicture(&game));
    ASSERT_EQ(game.area.width, kWidth);
    for (const int y : {0, 5, 23, 40}) {
        const uint8_t* pixel =
            game.pixels + (static_cast<size_t>(game.area.y + y) * game.pitch + game.area.x + 40) * 4;
        EXPECT_EQ((std::array<int, 3>{pixel[2], pixel[1], pixel[0]}), (std::array<int, 3>{0x00, 0xC0, 0x00}))
            << "y " << y;
    }
}

} // namespace
