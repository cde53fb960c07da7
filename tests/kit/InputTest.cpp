/*
 * Checks input in the headless backend. The test injects mouse moves, button presses, wheel
 * notches, keys, focus changes and dropped files, and none of these can be seen until the next
 * ProcessWindowMessages. Within one pump each button or key changes at most once, with later
 * changes held for the following pumps, and wheel notches add up until they are read with
 * clearing. WaitForKeyPress is driven through a pump hook that plays a scripted player. The last
 * two tests check how SDL scancodes map to the kit's numeric key codes.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "HeadlessKitFixture.h"
#include "kit/KitClock.h"
#include "kit/KitInput.h"
#include "kit/KitScanCodes.h"

namespace {

using HeadlessInput = HeadlessKit;

TEST_F(HeadlessInput, InjectedInputArrivesWithTheNextPump) {
    // Injected input is only queued; the reads below still see the state from before any pump.
    HeadlessMoveMouse(-5, 30);
    HeadlessSetMouseButton(0, true);
    HeadlessSetMouseButton(2, true);
    HeadlessWheel(2);
    // Notches of 2 and 1 add up to 3 once they are pumped.
    HeadlessWheel(1);
    HeadlessSetKey(KEY_RCONTROL, true);

    int x = 0, y = 0;
    GetMousePosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_EQ(GetMouseWheelSteps(0), 0);
    EXPECT_FALSE(IsKeyDown(KEY_RCONTROL));

    ASSERT_EQ(ProcessWindowMessages(), 0);
    GetMousePosition(&x, &y);
    // A negative coordinate passes through as it is.
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 30);
    // Buttons 0 and 2 are bits 0 and 2 of the mask: 0b101.
    EXPECT_EQ(GetMouseButtons(), 0b101);
    EXPECT_TRUE(IsKeyDown(KEY_RCONTROL));
    EXPECT_FALSE(IsKeyDown(KEY_LCONTROL));
    // Codes outside 0..255 read as not down.
    EXPECT_FALSE(IsKeyDown(-1));
    EXPECT_FALSE(IsKeyDown(256));
    uint8_t states[256];
    GetAllKeyStates(states);
    EXPECT_EQ(states[KEY_RCONTROL], 1);
    // Exactly one of the 256 entries is set, so the injection pressed no other key.
    EXPECT_EQ(std::count(states, states + 256, 1), 1);

    EXPECT_EQ(GetMouseWheelSteps(0), 3) << "reading without clearing keeps the notches";
    HeadlessWheel(-1);
    ProcessWindowMessages();
    EXPECT_EQ(GetMouseWheelSteps(1), 2) << "notches add up until they are cleared";
    // The previous read, with argument 1, cleared the count: 3 - 1 gave 2, and 0 is left now.
    EXPECT_EQ(GetMouseWheelSteps(1), 0);

    HeadlessSetMouseButton(0, false);
    HeadlessSetKey(KEY_RCONTROL, false);
    ProcessWindowMessages();
    // Only button 2 is still held: 0b100.
    EXPECT_EQ(GetMouseButtons(), 0b100);
    EXPECT_FALSE(IsKeyDown(KEY_RCONTROL));
}

// Changes that arrive in one pump (a touchpad tap, a tool) come out one per pump and in
// order, so that no press goes unseen; changes that change nothing are dropped.
TEST_F(HeadlessInput, EachButtonAndKeyChangesAtMostOncePerPump) {
    // Each inner vector of changesPerPump lists the presses (true) and releases (false) made
    // before one pump, and heldAfterEachPump gives the state expected after each pump.
    struct Case {
        const char* what;
        std::vector<std::vector<bool>> changesPerPump; // what the test makes before each pump
        std::vector<bool> heldAfterEachPump;
    };
    // A click made within one pump reads held after pump 0, and its release comes out at pump 1.
    // In the last case the repeated press and the repeated release change nothing and are dropped,
    // so the held state goes true, then false.
    const Case cases[] = {
        {"a click", {{true, false}, {}, {}}, {true, false, false}},
        {"a double click", {{true, false, true, false}, {}, {}, {}, {}}, {true, false, true, false, false}},
        {"a press again before the release came out",
         {{true, false}, {true}, {false}, {}},
         {true, false, true, false}},
        {"a press that was already held", {{true, true}, {false, false}}, {true, false}},
    };
    for (const Case& c : cases) {
        // Each case runs once for the Space key and once for mouse button 1, which is the value 2
        // in the button mask.
        for (bool key : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (key ? " of a key" : " of the right button"));
            // State carries over between runs; every case ends released with nothing pending, so
            // the next one starts from nothing held.
            for (size_t pump = 0; pump < c.heldAfterEachPump.size(); ++pump) {
                if (pump < c.changesPerPump.size()) {
                    for (bool down : c.changesPerPump[pump]) {
                        if (key) {
                            HeadlessSetKey(KEY_SPACE, down);
                        } else {
                            HeadlessSetMouseButton(1, down);
                        }
                    }
                }
                ProcessWindowMessages();
                const bool held = key ? IsKeyDown(KEY_SPACE) : GetMouseButtons() == 2;
                EXPECT_EQ(held, c.heldAfterEachPump[pump]) << "after pump " << pump;
            }
        }
    }
}

TEST_F(HeadlessInput, FocusFollowsTheWindow) {
    EXPECT_TRUE(IsWindowActive());
    HeadlessSetWindowActive(false);
    EXPECT_TRUE(IsWindowActive());
    // Focus, too, changes only at the next pump.
    ProcessWindowMessages();
    EXPECT_FALSE(IsWindowActive());
}

TEST_F(HeadlessInput, DroppedFilesComeLatestFirst) {
    const std::string longPath = "/data/" + std::string(1000, 'a') + ".scr";
    const std::string sjisPath = "/data/\x83\x5C\x83\x8B.scr";
    HeadlessDropFile(sjisPath);
    HeadlessDropFile(longPath);
    // Dropped files wait for a pump like any other input.
    EXPECT_EQ(GetDroppedFileCount(), 0);
    ProcessWindowMessages();
    ASSERT_EQ(GetDroppedFileCount(), 2);
    // Paths come back newest first, the 1000-character one whole; once none are left, an empty
    // string comes back.
    EXPECT_EQ(PopDroppedFilePath(), longPath);
    EXPECT_EQ(PopDroppedFilePath(), sjisPath);
    EXPECT_EQ(PopDroppedFilePath(), "");
    EXPECT_EQ(GetDroppedFileCount(), 0);

    HeadlessDropFile("a");
    HeadlessDropFile("b");
    ProcessWindowMessages();
    // ClearDroppedFiles empties the list without popping it.
    ClearDroppedFiles();
    EXPECT_EQ(GetDroppedFileCount(), 0);
}

TEST_F(HeadlessInput, ARunStartsWithNothingHeld) {
    HeadlessSetKey(KEY_SPACE, true);
    HeadlessDropFile("x");
    ProcessWindowMessages();
    ShutdownKit();
    ASSERT_EQ(InitializeKit(), 0);
    // The key held and the file dropped in the last run do not carry into the new one.
    ProcessWindowMessages();
    EXPECT_FALSE(IsKeyDown(KEY_SPACE));
    EXPECT_EQ(GetDroppedFileCount(), 0);
}

// A player who holds Space when the wait starts, lets go at pump 3 and clicks at pump 6.
void HeldThenReleasedThenClicked(int pump) {
    if (pump == 0) HeadlessSetKey(KEY_SPACE, true);
    if (pump == 3) HeadlessSetKey(KEY_SPACE, false);
    if (pump == 6) HeadlessSetMouseButton(0, true);
}

TEST_F(HeadlessInput, WaitForKeyPressNeedsAReleaseThenAPress) {
    // The hook runs at each pump with that pump's index, so the scripted player acts from inside
    // the wait.
    HeadlessSetPumpHook(HeldThenReleasedThenClicked);
    WaitForKeyPress();
    // Pumps 0 to 6 make 7: Space held at the start does not end the wait, its release at pump 3
    // does not end it either, and the click at pump 6 does.
    EXPECT_EQ(HeadlessPumpCount(), 7);
    // The click is still held afterwards, so the wait does not consume it.
    EXPECT_EQ(GetMouseButtons(), 1);
    EXPECT_GT(HeadlessSleepTotal(), 0) << "the wait sleeps between pumps";
    // No frame was presented, so the clock moved only by sleeping.
    EXPECT_EQ(GetMilliseconds(0), HeadlessSleepTotal());
}

void ClosedWhileWaiting(int pump) {
    if (pump == 4) HeadlessCloseWindow();
}

TEST_F(HeadlessInput, WaitForKeyPressEndsWhenTheWindowCloses) {
    HeadlessSetPumpHook(ClosedWhileWaiting);
    WaitForKeyPress();
    // The close made at pump 4 ends the wait in that same pump, 5 pumps in all.
    EXPECT_EQ(HeadlessPumpCount(), 5);
    EXPECT_EQ(ProcessWindowMessages(), -1);
}

TEST(InputScanCodes, SdlScancodesMapToDirectInputCodes) {
    const struct {
        SDL_Scancode sdl;
        int code;
    } rows[] = {
        {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14},  {SDL_SCANCODE_Q, 16},         {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_R, 19},          {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30},          {SDL_SCANCODE_S, 31},         {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_LSHIFT, 42},     {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_RSHIFT, 54},     {SDL_SCANCODE_LALT, 56},      {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_F1, 59},         {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_KP_0, 82},       {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},     {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_PAGEUP, 201},   {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},     {SDL_SCANCODE_END, 207},      {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209},  {SDL_SCANCODE_INSERT, 210},   {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_UNKNOWN, 0},     {SDL_SCANCODE_MUTE, 0},       {SDL_NUM_SCANCODES, 0},
    };
    for (const auto& row : rows) {
        // Extended keys read as their plain counterpart plus 128, as right Ctrl 29 + 128 = 157; a
        // key with no code, and the out-of-range SDL_NUM_SCANCODES, map to 0.
        EXPECT_EQ(KeyCodeFromSdlScancode(row.sdl), row.code) << SDL_GetScancodeName(row.sdl);
    }
}

TEST(InputScanCodes, EveryLetterAndDigitHasItsOwnCode) {
    std::vector<int> codes;
    // SDL numbers A to Z and then 1 to 0 in one run, so this loop covers all 36 letters and
    // digits.
    for (int sdl = SDL_SCANCODE_A; sdl <= SDL_SCANCODE_0; sdl++)
        codes.push_back(KeyCodeFromSdlScancode(sdl));
    // F1 to F12 also run in order in SDL's numbering.
    for (int sdl = SDL_SCANCODE_F1; sdl <= SDL_SCANCODE_F12; sdl++)
        codes.push_back(KeyCodeFromSdlScancode(sdl));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
    std::sort(codes.begin(), codes.end());
    // After sorting, two equal neighbours would mean that two keys share a code.
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

} // namespace
