// Keys and buttons through the routers.
#include <gtest/gtest.h>

#include "app/InputFixture.h"
#include "core/MessageState.h"
#include "kit/KitHeadless.h"
#include "screens/System.h"

namespace {

constexpr int kAllEntries = 0x3F;

struct KeyRow {
    int code;
    int disabled; // bit n: gShortcutDisabled[n]
    int playState;
    int overlay;
    int consumed;
};

TEST_F(InputRouting, KeysAgainstTheirDisableEntryAndThePlayState) {
    const KeyRow rows[] = {
        // Escape, Enter, Ctrl and Space have no disable entry.
        {1, kAllEntries, 0, 0, 1},
        {28, kAllEntries, 0, 0, 1},
        {156, kAllEntries, 0, 0, 1},
        {29, kAllEntries, 0, 0, 1},
        {57, kAllEntries, 1, 0, 1},
        {57, 0, 0, 0, 0},
        // W: entry 0, in or out of a game.
        {17, 0, 0, 0, 1},
        {17, 1 << 0, 1, 0, 0},
        // Backspace: only in a game, whatever is disabled.
        {14, kAllEntries, 1, 0, 1},
        {14, 0, 0, 0, 0},
        // R: entry 3; A: entry 2; both in a game only.
        {19, 0, 1, 0, 1},
        {19, 1 << 3, 1, 0, 0},
        {19, 0, 0, 0, 0},
        {30, 0, 2, 0, 1},
        {30, 1 << 2, 1, 0, 0},
        {30, 0, 0, 0, 0},
        // S saves only while playing; L loads even from the title. Both are entry 1.
        {31, 0, 1, 0, 1},
        {31, 0, 2, 0, 0},
        {31, 0, 0, 0, 0},
        {31, 1 << 1, 1, 0, 0},
        {38, 0, 0, 0, 1},
        {38, 1 << 1, 1, 0, 0},
        // Up and Down: entry 4, in a game.
        {200, 0, 1, 0, 1},
        {208, 0, 1, 0, 1},
        {200, 1 << 4, 1, 0, 0},
        {208, 0, 0, 0, 0},
        // Page Up starts the review from the story; Page Down acts only inside it. Entry 5.
        {201, 0, 1, 0, 1},
        {201, 1 << 5, 1, 0, 0},
        {201, 0, 0, 0, 0},
        {209, 0, 1, 0, 0},
        {209, 0, 1, 3, 1},
        {209, 1 << 5, 1, 3, 0},
        // Keys without a meaning.
        {2, 0, 1, 0, 0},
        {255, 0, 1, 0, 0},
    };
    for (const KeyRow& row : rows) {
        for (int entry = 0; entry < 6; ++entry)
            gShortcutDisabled[entry] = (row.disabled >> entry) & 1;
        gVarS[PlayState] = row.playState;
        gOverlayMode = row.overlay;
        gGameMode = kAdventureMode;
        gScriptWaitState = kWaitPageClick;
        EXPECT_EQ(OnKeyDown(row.code), row.consumed)
            << "key " << row.code << ", disabled " << row.disabled << ", S[1] " << row.playState;
    }
}

TEST_F(InputRouting, TheNameEntryTakesEveryKey) {
    gConfirmPanelType = 1;
    for (int code : {2, 17, 31, 200})
        EXPECT_EQ(OnKeyDown(code), 1) << code;
    EXPECT_EQ(gScriptWaitState, kWaitPageClick);
}

// W (17) comes before Ctrl (29) in the scan; its press is consumed, and the release of Ctrl
// in the same frame must still end the Ctrl skipping.
TEST_F(InputRouting, ReleasingCtrlEndsSkippingEvenWhenAnotherKeyWasConsumed) {
    HeadlessSetKey(29, true);
    EXPECT_EQ(PumpAndPoll(), 1);
    EXPECT_EQ(gSkipping, 1);
    EXPECT_EQ(gCtrlSkip, 1);
    EXPECT_EQ(gVarS[Skipping], 1);
    EXPECT_EQ(gCtrlHeld, 1);

    HeadlessSetKey(29, false);
    HeadlessSetKey(17, true);
    EXPECT_EQ(PumpAndPoll(), 1);
    EXPECT_EQ(gSkipping, 0);
    EXPECT_EQ(gCtrlSkip, 0);
    EXPECT_EQ(gVarS[Skipping], 0);
    EXPECT_EQ(gCtrlHeld, 0);
}

TEST_F(InputRouting, OfTwoKeysPressedTogetherTheLowerActsAndTheOtherIsLost) {
    HeadlessSetKey(28, true);
    HeadlessSetKey(157, true);
    EXPECT_EQ(PumpAndPoll(), 1);
    EXPECT_EQ(gScriptWaitState, kWaitNone) << "Enter clicked the page on";
    EXPECT_EQ(gSkipping, 0) << "the right Ctrl's press was lost";
    // Held in the next frame is no press.
    EXPECT_EQ(PumpAndPoll(), 0);
    EXPECT_EQ(gSkipping, 0);
    EXPECT_EQ(gCtrlHeld, 1);
}

struct PressRow {
    const char* what;
    int pressed;
    int x, y;
    int consumed;
    int waitStateAfter;
};

TEST_F(InputRouting, PressesOnAPageThatWaitsForAClick) {
    const PressRow rows[] = {
        {"left", kMouseLeft, 100, 100, 1, 0},
        {"left and middle", kMouseLeft | kMouseMiddle, 100, 100, 1, 0},
        {"middle alone", kMouseMiddle, 100, 100, 0, 1},
        {"right alone opens the system popup", kMouseRight, 100, 100, 1, 1},
        {"above the letterboxed game area", kMouseLeft, 100, -5, 0, 1},
        {"right of the game area", kMouseLeft, 640, 100, 0, 1},
        {"below the game area", kMouseLeft, 100, 480, 0, 1},
    };
    for (const PressRow& row : rows) {
        CloseSystemMenu();
        gScriptWaitState = kWaitPageClick;
        gMousePos[0] = row.x;
        gMousePos[1] = row.y;
        EXPECT_EQ(OnMouseDown(row.pressed), row.consumed) << row.what;
        EXPECT_EQ(gScriptWaitState, row.waitStateAfter) << row.what;
    }
    CloseSystemMenu();
}

TEST_F(InputRouting, APressEndsSkippingACancellableTransitionOrASleepFirst) {
    gSkipping = 1;
    gVarS[Skipping] = 1;
    EXPECT_EQ(OnMouseDown(kMouseLeft), 1);
    EXPECT_EQ(gSkipping, 0);
    EXPECT_EQ(gVarS[Skipping], 0);
    EXPECT_EQ(gScriptWaitState, kWaitPageClick) << "ending the skip is all the click does";

    gTransitionCounter = 2;
    gVarS[TransitionSpeed] = 5;
    // The right button would open the system popup first.
    EXPECT_EQ(OnMouseDown(kMouseMiddle), 1) << "any button cancels";
    EXPECT_EQ(gTransitionCounter, 0);
    EXPECT_EQ(gVarS[TransitionSkipped], 1);
    EXPECT_EQ(gVarS[TransitionSpeed], 0);

    // A forced auto speed makes clicks inert, but a SLEEP still ends unless effects may not be
    // skipped.
    gVarS[ForcedAutoSpeed] = 1;
    gTimedWaitMs = 100;
    EXPECT_EQ(OnMouseDown(kMouseLeft), 0);
    EXPECT_EQ(gTimedWaitMs, 0);
    gVarS[NoSkipEffects] = 1;
    gTimedWaitMs = 100;
    EXPECT_EQ(OnMouseDown(kMouseLeft), 0);
    EXPECT_EQ(gTimedWaitMs, 100);
    EXPECT_EQ(gScriptWaitState, kWaitPageClick);
}

TEST_F(InputRouting, TheWheelReadsOnTowardsThePlayer) {
    gWheelDelta = -1;
    EXPECT_EQ(OnMouseWheel(), 1);
    EXPECT_EQ(gScriptWaitState, kWaitNone);
    // Away from the player while text is still being revealed: nothing to look back at yet.
    gTextBusy = 1;
    gWheelDelta = 1;
    EXPECT_EQ(OnMouseWheel(), 0);
    gTextBusy = 0;
    // Outside a game the wheel is not the story's.
    gVarS[PlayState] = 0;
    gScriptWaitState = kWaitClick;
    gWheelDelta = -1;
    EXPECT_EQ(OnMouseWheel(), 0);
    EXPECT_EQ(gScriptWaitState, kWaitClick);
}

} // namespace
