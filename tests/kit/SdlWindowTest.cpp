// Opens the real SDL window (under Xvfb in ./test) and reads back what the X server shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "SdlWindowCapture.h"
#include "kit/KitBackBuffer.h"
#include "kit/KitBackend.h"
#include "kit/KitDraw.h"
#include "kit/KitInput.h"
#include "kit/KitMenu.h"
#include "kit/KitWindow.h"
#include "support/RepeatUntil.h"

namespace {

// The back buffer is 160 x 120 in four quadrants; alpha 0 shows that alpha plays no part.
const Rgb kQuadrants[4] = {{255, 0, 0}, {0, 255, 0}, {0x40, 0x80, 0xC0}, {255, 255, 255}};
const int kWidth = 160;
const int kHeight = 120;

void DrawQuadrants() {
    BackBuffer& buffer = GetBackBuffer();
    for (int y = 0; y < buffer.height; y++) {
        for (int x = 0; x < buffer.width; x++) {
            const Rgb& c = kQuadrants[(y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0)];
            uint8_t* p = &buffer.pixels[(static_cast<size_t>(y) * buffer.width + x) * 4];
            p[0] = static_cast<uint8_t>(c.b);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.r);
            p[3] = 0;
        }
    }
}

// Presents until the window shows a picture of the expected size whose sampled points match,
// since the X server may take a few frames to map the window and show the first one.
WindowCapture PresentUntilShown(int width, int height,
                                const std::vector<std::pair<SDL_Point, Rgb>>& samples) {
    WindowCapture capture;
    RepeatUntil([&] {
        const int presented = PresentFrame();
        EXPECT_EQ(presented, 0);
        if (presented != 0) return true;
        ProcessWindowMessages();
        capture = CaptureKitWindow();
        if (capture.width != width || capture.height != height) return false;
        return std::all_of(samples.begin(), samples.end(), [&](const auto& sample) {
            return capture.At(sample.first.x, sample.first.y) == sample.second;
        });
    });
    return capture;
}

class SdlWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "this test opens a real window and needs an X display: run it through ./test (xvfb-run)";
        SelectKitBackend(KitBackendKind::Sdl);
        ASSERT_EQ(SetScreenResolution(kWidth, kHeight, 32, 60), 0);
        // A window without a menu bar, whatever an earlier test left.
        RemoveMenuBar();
        SetWindowResizable(1, 1);
        SetWindowScale(2.0, -1.0);
        SetMainWindowTitle("\x83\x5C\x83\x8B test");
        ASSERT_EQ(InitializeKit(), 0);
        KeepLoadedLibrariesMapped();
    }
    void TearDown() override {
        ShutdownKit();
        SetWindowScale(1.0, -1.0);
    }
};

TEST_F(SdlWindow, ShowsTheBackBufferScaledAndLetterboxed) {
    EXPECT_STREQ(SDL_GetWindowTitle(GetSdlKitWindow()), "ソル test");
    DrawQuadrants();
    const WindowCapture scaled = PresentUntilShown(320, 240,
                                                   {{{80, 60}, kQuadrants[0]},
                                                    {{240, 60}, kQuadrants[1]},
                                                    {{80, 180}, kQuadrants[2]},
                                                    {{240, 180}, kQuadrants[3]}});
    ASSERT_EQ(scaled.width, 320);
    ASSERT_EQ(scaled.height, 240);
    EXPECT_EQ(scaled.At(80, 60), kQuadrants[0]);
    EXPECT_EQ(scaled.At(240, 60), kQuadrants[1]);
    EXPECT_EQ(scaled.At(80, 180), kQuadrants[2]);
    EXPECT_EQ(scaled.At(240, 180), kQuadrants[3]);
    EXPECT_EQ(scaled.At(0, 0), kQuadrants[0]) << "the picture fills the window edge to edge";
    EXPECT_EQ(scaled.At(319, 239), kQuadrants[3]);

    // A wider window keeps the picture's shape: 320 x 240 in the middle, bars of 80 each side.
    SDL_SetWindowSize(GetSdlKitWindow(), 480, 240);
    const Rgb black = {0, 0, 0};
    const WindowCapture boxed = PresentUntilShown(
        480, 240,
        {{{40, 120}, black}, {{160, 60}, kQuadrants[0]}, {{440, 120}, black}, {{320, 180}, kQuadrants[3]}});
    ASSERT_EQ(boxed.width, 480);
    EXPECT_EQ(boxed.At(40, 120), black);
    EXPECT_EQ(boxed.At(440, 120), black);
    EXPECT_EQ(boxed.At(160, 60), kQuadrants[0]);
    EXPECT_EQ(boxed.At(320, 60), kQuadrants[1]);
    EXPECT_EQ(boxed.At(160, 180), kQuadrants[2]);
    EXPECT_EQ(boxed.At(320, 180), kQuadrants[3]);

    // The pointer is reported in back-buffer pixels through the same letterbox, both ways.
    SetMousePosition(10, 100);
    int x = -1, y = -1;
    RepeatUntil([&] {
        SDL_Delay(5);
        ProcessWindowMessages();
        GetMousePosition(&x, &y);
        return x == 10 && y == 100;
    });
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 100);
}

// A cleared frame is shown black before its pixels are made; the window's texture then lags
// behind, so a redraw of a small area after it still shows the whole frame as it is.
TEST_F(SdlWindow, AClearedFrameShowsBlackAndAnAreaDrawnAfterItShowsWithTheRest) {
    DrawQuadrants();
    PresentUntilShown(320, 240, {{{80, 60}, kQuadrants[0]}, {{240, 180}, kQuadrants[3]}});
    ClearDrawTarget();
    const Rgb black = {0, 0, 0};
    PresentUntilShown(320, 240, {{{80, 60}, black}, {{240, 60}, black}, {{240, 180}, black}});
    EXPECT_TRUE(PeekBackBuffer().clearPending) << "showing the cleared frame made its pixels";

    BackBufferPatch patch;
    patch.width = patch.height = 10;
    patch.pixels.assign(10 * 10 * 4, 255);
    BeginBackBufferPatch(patch);
    EndBackBufferPatch();
    const Rgb white = {255, 255, 255};
    const WindowCapture shown =
        PresentUntilShown(320, 240, {{{4, 4}, white}, {{80, 60}, black}, {{240, 180}, black}});
    EXPECT_EQ(shown.At(4, 4), white);
    EXPECT_EQ(shown.At(80, 60), black);
    EXPECT_EQ(shown.At(240, 60), black);
    EXPECT_EQ(shown.At(240, 180), black) << "the texture kept the frame shown before the clear";
}

// No display mode is 160 x 120, so the full screen is the desktop's, and the way back.
TEST_F(SdlWindow, FullScreenWithoutAMatchingModeCoversTheDesktopAndComesBack) {
    DrawQuadrants();
    ASSERT_EQ(ChangeWindowMode(0), 0);
    EXPECT_EQ(IsWindowMode(), 0);
    EXPECT_EQ(SDL_GetWindowFlags(GetSdlKitWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP,
              SDL_WINDOW_FULLSCREEN_DESKTOP);

    // Xvfb has no window manager to grow the window over the desktop; the test stands in for
    // it. The picture keeps its shape in the middle, with black bars on the sides left over.
    int desktopWidth = 0, desktopHeight = 0;
    GetDesktopSize(&desktopWidth, &desktopHeight);
    PlaceKitWindowFromOutside(0, 0, desktopWidth, desktopHeight);
    const double scale =
        std::min(static_cast<double>(desktopWidth) / kWidth, static_cast<double>(desktopHeight) / kHeight);
    const int pictureWidth = static_cast<int>(std::lround(kWidth * scale));
    const int pictureHeight = static_cast<int>(std::lround(kHeight * scale));
    const int left = (desktopWidth - pictureWidth) / 2;
    const int top = (desktopHeight - pictureHeight) / 2;
    const Rgb black = {0, 0, 0};
    std::vector<std::pair<SDL_Point, Rgb>> samples = {
        {{left + pictureWidth / 4, top + pictureHeight / 4}, kQuadrants[0]},
        {{left + pictureWidth * 3 / 4, top + pictureHeight * 3 / 4}, kQuadrants[3]}};
    if (left > 0) samples.push_back({{left / 2, desktopHeight / 2}, black});
    if (top > 0) samples.push_back({{desktopWidth / 2, top / 2}, black});
    const WindowCapture full = PresentUntilShown(desktopWidth, desktopHeight, samples);
    ASSERT_EQ(full.width, desktopWidth);
    ASSERT_EQ(full.height, desktopHeight);
    for (const auto& [point, colour] : samples)
        EXPECT_EQ(full.At(point.x, point.y), colour) << point.x << ", " << point.y;
    EXPECT_EQ(GetWindowScale(), 2.0) << "the switch is not the player resizing the window";

    ASSERT_EQ(ChangeWindowMode(1), 0);
    EXPECT_EQ(IsWindowMode(), 1);
    EXPECT_EQ(SDL_GetWindowFlags(GetSdlKitWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    const WindowCapture back =
        PresentUntilShown(320, 240, {{{80, 60}, kQuadrants[0]}, {{240, 180}, kQuadrants[3]}});
    EXPECT_EQ(back.width, 320);
    EXPECT_EQ(back.height, 240);
    EXPECT_EQ(back.At(80, 60), kQuadrants[0]);
    EXPECT_EQ(GetWindowScale(), 2.0);
}

TEST_F(SdlWindow, DisplayQueriesDescribeTheScreen) {
    int width = 0, height = 0;
    GetDesktopSize(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_GT(GetWorkAreaHeight(), 0);
    EXPECT_LE(GetWorkAreaHeight(), height);
    EXPECT_GE(GetDisplayRefreshRate(), 0);
    // A 24-bit colour display keeps 4-byte pixels: the engine looks for 32-bit modes.
    const std::vector<DisplayMode> modes = GetDisplayModes();
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.width == width && mode.height == height && mode.bits == 32;
    }));
}

TEST_F(SdlWindow, PlayerResizeChangesTheScaleAndKitResizeDoesNot) {
    SetWindowScale(1.5, -1.0);
    int width = 0, height = 0;
    SDL_GetWindowSize(GetSdlKitWindow(), &width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 180);
    ProcessWindowMessages();
    EXPECT_EQ(GetWindowScale(), 1.5);

    ResizeKitWindowFromOutside(640, 360);
    RepeatUntil([] {
        SDL_Delay(5);
        ProcessWindowMessages();
        return GetWindowScale() != 1.5;
    });
    EXPECT_EQ(GetWindowScale(), 3.0) << "160 x 120 shows at 3 in a 640 x 360 window";
}

// Dragged larger and back to the size the window opened with: the scale follows both ways,
// so that a later fit of the window (a menu strip that goes) keeps the player's size.
TEST_F(SdlWindow, AResizeBackToTheOpeningSizeIsThePlayersToo) {
    const auto resizeTo = [](int width, int height, double scale) {
        ResizeKitWindowFromOutside(width, height);
        RepeatUntil([&] {
            SDL_Delay(5);
            ProcessWindowMessages();
            return GetWindowScale() == scale;
        });
        return GetWindowScale();
    };
    EXPECT_EQ(resizeTo(480, 360, 3.0), 3.0);
    EXPECT_EQ(resizeTo(320, 240, 2.0), 2.0);
}

void CountRestore() {
    ++*static_cast<int*>(SDL_GetWindowData(GetSdlKitWindow(), "restores"));
}

TEST_F(SdlWindow, DeviceResetRunsTheRestoreCallbackAndPresentsAgain) {
    int restores = 0;
    SDL_SetWindowData(GetSdlKitWindow(), "restores", &restores);
    SetGraphRestoreCallback(CountRestore);
    EXPECT_EQ(PresentFrame(), 0);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    EXPECT_EQ(restores, 0) << "the callback runs inside the pump, on the main thread";
    ProcessWindowMessages();
    EXPECT_EQ(restores, 1);
    SetGraphRestoreCallback(nullptr);
    DrawQuadrants();
    const WindowCapture shown = PresentUntilShown(320, 240, {{{80, 60}, kQuadrants[0]}});
    EXPECT_EQ(shown.At(80, 60), kQuadrants[0]);
}

TEST_F(SdlWindow, QuitEndsEveryLaterPump) {
    EXPECT_EQ(ProcessWindowMessages(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(ProcessWindowMessages(), -1);
    EXPECT_EQ(ProcessWindowMessages(), -1);
    EXPECT_EQ(PresentFrame(), 0) << "the window stays until the kit is shut down";
}

// A tap: the press and its release arrive in one pump, below the menu strip.
TEST_F(SdlWindow, APressAndReleaseInOnePumpAreBothSeen) {
    ProcessWindowMessages();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.windowID = SDL_GetWindowID(GetSdlKitWindow());
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 100;
        click.button.y = 100;
        ASSERT_EQ(SDL_PushEvent(&click), 1);
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    key.type = SDL_KEYUP;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ProcessWindowMessages();
    EXPECT_EQ(GetMouseButtons(), 1);
    EXPECT_TRUE(IsKeyDown(KEY_SPACE));
    ProcessWindowMessages();
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_FALSE(IsKeyDown(KEY_SPACE));
}

} // namespace
