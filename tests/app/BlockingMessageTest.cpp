#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/BlockingMessage.h"
#include "core/Global.h"
#include "kit/KitHeadless.h"
#include "kit/KitInput.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "support/Golden.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The player: Space is held when the message appears, released at pump 3 and pressed again
// at pump 6. The window closes at pump 50 so that a wait that never ends still returns.
int gLastPump = -1;
void PlayerReleasesThenPresses(int pump) {
    gLastPump = pump;
    if (pump == 3) HeadlessSetKey(KEY_SPACE, false);
    if (pump == 6) HeadlessSetKey(KEY_SPACE, true);
    if (pump == 50) HeadlessCloseWindow();
}

class BlockingMessage : public ::testing::Test {
  protected:
    void SetUp() override {
        SelectKitBackend(KitBackendKind::Headless);
        gScreenSize = {kWidth, kHeight};
        ASSERT_EQ(SetScreenResolution(kWidth, kHeight, 32, 60), 0);
        ASSERT_EQ(InitializeKit(), 0);
        gLastPump = -1;
        HeadlessSetPumpHook(PlayerReleasesThenPresses);
    }
    void TearDown() override {
        HeadlessSetPumpHook(nullptr);
        HeadlessSetKey(KEY_SPACE, false);
        ShutdownKit();
    }

    // Shows the message and returns the presented frame.
    std::vector<uint8_t> Show(const std::string& text) {
        HeadlessSetKey(KEY_SPACE, true);
        const int presents = HeadlessPresentCount();
        ShowBlockingMessage(text);
        EXPECT_EQ(HeadlessPresentCount(), presents + 1);
        int w = 0, h = 0;
        std::vector<uint8_t> frame = HeadlessLastFrame(&w, &h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return frame;
    }

    static bool IsBoxGrey(const std::vector<uint8_t>& frame, int x, int y) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return p[0] == 0x80 && p[1] == 0x80 && p[2] == 0x80;
    }
    static bool IsBlack(const std::vector<uint8_t>& frame, int x, int y) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};

TEST_F(BlockingMessage, WaitsForAFreshPress) {
    Show("x");
    // Returning at the held key would have been at pump 0; at the close, pump 50.
    EXPECT_GE(gLastPump, 6);
    EXPECT_LT(gLastPump, 50);
}

TEST_F(BlockingMessage, EmptyTextDrawsTheBoxAlone) {
    std::vector<uint8_t> frame = Show("");
    // One (empty) line: a box 100 pixels wide from H / 2 - 45 to H / 2 + 65.
    const int left = kWidth / 2 - 50, right = kWidth / 2 + 50;
    const int top = kHeight / 2 - 45, bottom = kHeight / 2 + 65;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ASSERT_TRUE(IsBoxGrey(frame, x, y)) << x << "," << y;
    for (int x = left; x < right; ++x) {
        EXPECT_TRUE(IsBlack(frame, x, top - 1)) << x;
        EXPECT_TRUE(IsBlack(frame, x, bottom)) << x;
    }
    for (int y = top; y < bottom; ++y) {
        EXPECT_TRUE(IsBlack(frame, left - 1, y)) << y;
        EXPECT_TRUE(IsBlack(frame, right, y)) << y;
    }
}

TEST_F(BlockingMessage, WidestLineSetsTheBoxAndLinesAreCentred) {
    const std::string text = Utf8ToSjis("起動に必要なファイルがみつかりません。") + "\nshort\n" +
                             Utf8ToSjis("全画面モードを解除しました。");
    std::vector<uint8_t> frame = Show(text);
    ExpectMatchesGolden("core_blocking_message", frame.data(), kWidth, kHeight);
}

TEST_F(BlockingMessage, FifthLineKeepsTheRest) {
    std::vector<uint8_t> frame = Show("one\ntwo\nthree\nfour\nfive\nsix");
    // Five lines: the box spans H / 2 - 105 to H / 2 + 125.
    EXPECT_TRUE(IsBoxGrey(frame, kWidth / 2, kHeight / 2 - 105));
    EXPECT_TRUE(IsBlack(frame, kWidth / 2, kHeight / 2 - 106));
    EXPECT_TRUE(IsBoxGrey(frame, kWidth / 2 - 1, kHeight / 2 + 124));
    EXPECT_TRUE(IsBlack(frame, kWidth / 2, kHeight / 2 + 125));
    ExpectMatchesGolden("core_blocking_message_six_parts", frame.data(), kWidth, kHeight);
}

} // namespace
