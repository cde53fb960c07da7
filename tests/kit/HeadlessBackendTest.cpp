/*
 * Checks the headless backend through the HeadlessKit fixture, which starts a 64 x 48 run before
 * each test and shuts it down afterwards. The clock is virtual: it moves only when a frame is
 * presented (16 ms each), when Sleep is called or when the test advances it, and it wraps at 31
 * bits. Presented frames are copied for the test to read. Window closes and resizes are injected
 * and take effect at the next message pump. Display queries return values the test sets, and those
 * settings end with the run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HeadlessKitFixture.h"
#include "kit/KitBackBuffer.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"

namespace {

using HeadlessClock = HeadlessKit;
using HeadlessWindow = HeadlessKit;

TEST_F(HeadlessClock, MovesOnlyOnPresentSleepAndAdvance) {
    EXPECT_EQ(GetMilliseconds(0), 0);
    // Pumping messages leaves the clock where it was.
    EXPECT_EQ(ProcessWindowMessages(), 0);
    EXPECT_EQ(GetMilliseconds(0), 0);
    EXPECT_EQ(PresentFrame(), 0);
    // One presented frame adds 16 ms: 0 + 16.
    EXPECT_EQ(GetMilliseconds(0), 16);
    Sleep(5);
    EXPECT_EQ(GetMilliseconds(0), 21);
    // A negative sleep adds nothing, so 21 plus the 100 advanced makes 121, and the sleep total
    // counts only the 5.
    Sleep(-3);
    HeadlessAdvanceClock(100);
    EXPECT_EQ(GetMilliseconds(0), 121);
    EXPECT_EQ(HeadlessSleepTotal(), 5);
    EXPECT_EQ(HeadlessPresentCount(), 1);
}

TEST_F(HeadlessClock, WrapsAtThirtyOneBits) {
    HeadlessAdvanceClock(0x7FFFFFF0);
    EXPECT_EQ(GetMilliseconds(0), 0x7FFFFFF0);
    // 0x7FFFFFF0 plus the frame's 16 ms is 0x80000000, which wraps at 31 bits to exactly 0.
    PresentFrame();
    EXPECT_EQ(GetMilliseconds(0), 0);
    Sleep(7);
    EXPECT_EQ(GetMilliseconds(0), 7);
}

TEST_F(HeadlessClock, StartsAgainAtZeroWithEachRun) {
    PresentFrame();
    ShutdownKit();
    // A new run resets both the clock and the present count.
    ASSERT_EQ(InitializeKit(), 0);
    EXPECT_EQ(GetMilliseconds(0), 0);
    EXPECT_EQ(HeadlessPresentCount(), 0);
}

TEST_F(HeadlessWindow, KeepsACopyOfEachPresentedFrame) {
    BackBuffer& buffer = GetBackBuffer();
    buffer.pixels[0] = 11;
    buffer.pixels[buffer.pixels.size() - 1] = 99;
    ASSERT_EQ(PresentFrame(), 0);
    // Written after presenting; frame[0] still reading 11 shows that the frame was copied.
    buffer.pixels[0] = 12;

    int width = 0, height = 0;
    const std::vector<uint8_t>& frame = HeadlessLastFrame(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    ASSERT_EQ(frame.size(), 64u * 48u * 4u);
    EXPECT_EQ(frame[0], 11);
    EXPECT_EQ(frame.back(), 99);

    // After a change of resolution, the next copy takes the new 32 x 16 size.
    ASSERT_EQ(SetScreenResolution(32, 16, 32, 60), 0);
    PresentFrame();
    EXPECT_EQ(HeadlessLastFrame(&width, &height).size(), 32u * 16u * 4u);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(HeadlessPresentCount(), 2);
}

TEST_F(HeadlessWindow, FramesNotKeptAreNotCopiedUntilKeptAgain) {
    BackBuffer& buffer = GetBackBuffer();
    ASSERT_EQ(PresentFrame(), 0);
    // Turning keeping off also drops the frame already held.
    HeadlessKeepShownFrames(false);
    int width = 0, height = 0;
    EXPECT_TRUE(HeadlessLastFrame(&width, &height).empty());
    buffer.pixels[0] = 21;
    buffer.shown = false;
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_TRUE(HeadlessLastFrame(&width, &height).empty());
    // Frames are still counted as shown while none are kept.
    EXPECT_EQ(HeadlessShownFrameCount(), 2);

    HeadlessKeepShownFrames(true);
    buffer.shown = false;
    // Once keeping is on again, the next present copies the buffer as it stands, including the 21
    // written while keeping was off.
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(HeadlessLastFrame(&width, &height).size(), 64u * 48u * 4u);
    EXPECT_EQ(HeadlessLastFrame(&width, &height)[0], 21);
}

TEST_F(HeadlessWindow, CloseEndsEveryLaterPump) {
    EXPECT_EQ(ProcessWindowMessages(), 0);
    HeadlessCloseWindow();
    // Once the window is closed, every pump returns -1 until the kit is started again.
    EXPECT_EQ(ProcessWindowMessages(), -1);
    EXPECT_EQ(ProcessWindowMessages(), -1);
    EXPECT_EQ(ProcessWindowMessages(), -1);
    ShutdownKit();
    // With no run at all, both pumping and presenting fail with -1.
    EXPECT_EQ(ProcessWindowMessages(), -1) << "nothing to pump without a running kit";
    EXPECT_EQ(PresentFrame(), -1);
    ASSERT_EQ(InitializeKit(), 0);
    EXPECT_EQ(ProcessWindowMessages(), 0) << "a new run has a new window";
}

TEST_F(HeadlessWindow, WindowScaleIsTheValueSetUntilThePlayerResizes) {
    SetWindowScale(0.7421875, -1.0);
    EXPECT_EQ(GetWindowScale(), 0.7421875);
    SetWindowScale(0.0, -1.0);
    EXPECT_EQ(GetWindowScale(), 0.7421875) << "a scale of nothing is refused";

    // The back buffer is 64 x 48; a 256 x 144 window shows it at 3 (bars left and right).
    HeadlessResizeWindow(256, 144);
    EXPECT_EQ(GetWindowScale(), 0.7421875) << "the resize lands with the next pump";
    ProcessWindowMessages();
    // 256 / 64 = 4 and 144 / 48 = 3; the smaller, 3, fits the buffer, which is 192 pixels wide in
    // the 256-wide window, leaving 32 pixels of bar on each side.
    EXPECT_EQ(GetWindowScale(), 3.0);

    SetWindowScale(1.0, -1.0);
    // A scale set after the resize wins from the next pump on.
    ProcessWindowMessages();
    EXPECT_EQ(GetWindowScale(), 1.0);
}

TEST_F(HeadlessWindow, RecordsModeAndTitle) {
    EXPECT_EQ(IsWindowMode(), 1);
    EXPECT_EQ(ChangeWindowMode(0), 0);
    EXPECT_EQ(IsWindowMode(), 0);
    EXPECT_EQ(ChangeWindowMode(1), 0);
    EXPECT_EQ(IsWindowMode(), 1);
    const std::string title = "\x83\x5C\x83\x8B game";
    // The title is kept as raw bytes and is read back byte for byte.
    SetMainWindowTitle(title);
    EXPECT_EQ(GetMainWindowTitle(), title);
}

TEST_F(HeadlessWindow, DisplayQueriesFollowTheTest) {
    EXPECT_EQ(GetDisplayRefreshRate(), 60);
    EXPECT_EQ(GetDisplayDpi(), 96);
    // A refresh rate of 0 set by the test is returned as it is.
    HeadlessSetRefreshRate(0);
    EXPECT_EQ(GetDisplayRefreshRate(), 0);

    HeadlessSetDesktopSize(1280, 800, 760);
    int width = 0, height = 0;
    GetDesktopSize(&width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 800);
    EXPECT_EQ(GetWorkAreaHeight(), 760);
    const std::vector<DisplayMode> modes = GetDisplayModes();
    // The desktop size that was set also shows up among the display modes, as a 32-bit mode.
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [](const DisplayMode& m) {
        return m.width == 1280 && m.height == 800 && m.bits == 32;
    }));

    ShutdownKit();
    EXPECT_EQ(GetDisplayRefreshRate(), 60) << "the test's settings end with the run";
    // Starting again leaves a running kit for the fixture's TearDown to shut down.
    ASSERT_EQ(InitializeKit(), 0);
}

TEST_F(HeadlessWindow, ExceptionMessageGoesToStderrAsUtf8) {
    ::testing::internal::CaptureStderr();
    // The Shift-JIS message is written as UTF-8 behind the program's prefix and ends with a
    // newline; its percent signs come out literally.
    ShowExceptionMessage("\x83\x5C\x83\x8B: %s%n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tolv: ソル: %s%n\n");
}

} // namespace
