#include "screens/SystemPanelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/Global.h"
#include "kit/Sjis.h"

namespace {

class PanelLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill_n(gGameConfig, kGameConfigSize, 0);
        saved_ = gScreenSize;
        gScreenSize = {1280, 720};
    }
    void TearDown() override {
        std::fill_n(gGameConfig, kGameConfigSize, 0);
        gScreenSize = saved_;
    }
    ScreenSize saved_{};
};

TEST_F(PanelLayout, ButtonsSitAtTheQuartersAndEachReactsWhereItIsDrawn) {
    gGameConfig[kCfgPanelButtonOffsets + 0] = 4;   // left x
    gGameConfig[kCfgPanelButtonOffsets + 1] = -10; // left y
    gGameConfig[kCfgPanelButtonOffsets + 2] = -4;  // right x
    gGameConfig[kCfgPanelButtonOffsets + 3] = 6;   // right y
    const ConfirmPanelLayout l = ComputeConfirmPanelLayout(kExitPanel, 401, 201, 80, 30);
    EXPECT_EQ((std::vector<int>{l.panelX, l.panelY}), (std::vector<int>{439, 259}));
    EXPECT_EQ((std::vector<int>{l.leftX, l.leftY}),
              (std::vector<int>{439 + 100 + 4 - 40, 259 + 201 - 10 - 30 - 16}));
    EXPECT_EQ((std::vector<int>{l.rightX, l.rightY}),
              (std::vector<int>{439 + 300 - 4 - 40, 259 + 201 + 6 - 30 - 16}));

    EXPECT_EQ(HitConfirmPanelButton(l, kExitPanel, l.leftX, l.leftY), 1);
    EXPECT_EQ(HitConfirmPanelButton(l, kExitPanel, l.rightX + 79, l.rightY + 29), 2);
    // The left button's row is 16 pixels above the right one's: the right one's top is not the left's.
    EXPECT_EQ(HitConfirmPanelButton(l, kExitPanel, l.rightX, l.leftY), 0);
    EXPECT_EQ(HitConfirmPanelButton(l, kExitPanel, l.rightX + 80, l.rightY), 0);
    // One-button panels have no yes button; the fading notice has none at all.
    EXPECT_EQ(HitConfirmPanelButton(l, kNameEntryPanel, l.leftX, l.leftY), 0);
    EXPECT_EQ(HitConfirmPanelButton(l, kFadingNoticePanel, l.rightX, l.rightY), 0);

    const ConfirmPanelLayout notice = ComputeConfirmPanelLayout(kOneButtonNoticePanel, 401, 201, 80, 30);
    EXPECT_EQ(notice.rightX, (l.leftX + l.rightX) / 2);
    EXPECT_EQ(HitConfirmPanelButton(notice, kOneButtonNoticePanel, notice.rightX, notice.rightY), 2);
}

TEST_F(PanelLayout, LinesAreCentredAroundAQuarterOfThePanel) {
    // Three lines, no text offset, a panel 200 high: 18, 50 and 82.
    EXPECT_EQ((std::vector<int>{ConfirmPanelLineY(0, 3, 200), ConfirmPanelLineY(1, 3, 200),
                                ConfirmPanelLineY(2, 3, 200)}),
              (std::vector<int>{18, 50, 82}));
    gGameConfig[kCfgPanelTextY] = 70;
    EXPECT_EQ(ConfirmPanelLineY(0, 1, 200), 70);
}

TEST_F(PanelLayout, TextSplitsAtBackslashNButNeverInsideACharacter) {
    // "表" is 0x95 0x5C: its trail byte is a backslash, and "表n" must stay one line.
    const std::string table = Utf8ToSjis("表");
    ASSERT_EQ(table[1], '\\');
    EXPECT_EQ(SplitConfirmPanelLines(table + "n\\nB\\n"), (std::vector<std::string>{table + "n", "B", ""}));
    EXPECT_EQ(SplitConfirmPanelLines(""), (std::vector<std::string>{""}));
}

TEST_F(PanelLayout, TheNoticeFadesInHoldsAndFadesOutOverThirtyTwoFrames) {
    EXPECT_EQ((std::vector<int>{FadingNoticeAlpha(1), FadingNoticeAlpha(7), FadingNoticeAlpha(8),
                                FadingNoticeAlpha(23), FadingNoticeAlpha(24), FadingNoticeAlpha(31),
                                FadingNoticeAlpha(32)}),
              (std::vector<int>{32, 224, 255, 255, 255, 31, 0}));
}

} // namespace
