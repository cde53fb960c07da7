#include <gtest/gtest.h>

#include "app/ModeTable.h"
#include "core/Global.h"

namespace {

TEST(ModeTable, ModesWithoutARowBehaveAsTheirNeighboursExpect) {
    // A game mode nothing sets is a story that has ended: nothing steps, nothing replaces the
    // scene, a click advances the text.
    for (int mode : {int{kScriptEndedMode}, 6, 8, -1, int{kGameModeCount}, 1000}) {
        const ModeHandlers& row = GameModeHandlers(mode);
        EXPECT_TRUE(row.step == nullptr && row.draw == nullptr && row.press == nullptr &&
                    row.release == nullptr && row.wheel == nullptr && row.hover == nullptr &&
                    row.close == nullptr && !row.systemMenus)
            << mode;
    }

    // An overlay nothing opens holds the game and leaves every input to the game mode.
    const ModeHandlers& unknown = OverlayHandlers(kOverlayModeCount);
    EXPECT_NE(unknown.step, nullptr);
    EXPECT_EQ(unknown.press, nullptr);
    EXPECT_EQ(unknown.wheel, nullptr);
    EXPECT_EQ(unknown.close, nullptr);
}

TEST(ModeTable, OnlyTheStoryScreensLetTheSystemMenusAnswerFirst) {
    for (int mode = 0; mode < kGameModeCount; ++mode)
        EXPECT_EQ(GameModeHandlers(mode).systemMenus, mode >= kAdventureMode && mode <= kViewerMode) << mode;
}

TEST(ModeTable, TheOverlaysThatFreezeTheGameAndThoseThatDoNot) {
    // No overlay and the panic picture leave the frame to the game mode; every other overlay
    // holds it, with or without logic of its own.
    EXPECT_EQ(OverlayHandlers(kNoOverlay).step, nullptr);
    EXPECT_EQ(OverlayHandlers(kPanicOverlay).step, nullptr);
    for (OverlayMode overlay : {kWindowHiddenOverlay, kBacklogOverlay, kReviewOverlay, kConfigOverlay,
                                kSaveLoadOverlay, kCustomOverlay})
        EXPECT_NE(OverlayHandlers(overlay).step, nullptr) << overlay;
    EXPECT_EQ(OverlayHandlers(kPanicOverlay).close, nullptr) << "the panic picture stays through a reset";
}

} // namespace
