// The screen modes in the real SDL window (under Xvfb in ./test): each switch keeps the
// composed picture on screen, letterboxed where the shapes differ.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cmath>
#include <cstdlib>

#include "app/ScreenMode.h"
#include "core/AppServices.h"
#include "core/Init.h"
#include "kit/KitBackend.h"
#include "kit/KitInput.h"
#include "kit/KitMenu.h"
#include "kit/KitMenuStrip.h"
#include "kit/SdlWindowCapture.h"
#include "scene/BackgroundFixture.h"
#include "scene/WindowMenu.h"
#include "screens/Roll.h"
#include "support/RepeatUntil.h"

namespace {

constexpr int kGameWidth = 160;
constexpr int kGameHeight = 120;
// The background's quadrants, top left, top right, bottom left, bottom right.
const Rgb kQuadrants[4] = {{240, 40, 40}, {40, 200, 40}, {40, 80, 220}, {250, 250, 250}};
const Rgb kBlack = {0, 0, 0};
const Rgb kStripGrey = {0xE8, 0xE8, 0xE8};

TestPicture QuadrantPicture() {
    TestPicture picture = BlankPicture(kGameWidth, kGameHeight);
    for (int y = 0; y < kGameHeight; ++y) {
        for (int x = 0; x < kGameWidth; ++x) {
            const Rgb& c = kQuadrants[(y >= kGameHeight / 2 ? 2 : 0) + (x >= kGameWidth / 2 ? 1 : 0)];
            picture.Set(x, y, 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
        }
    }
    return picture;
}

// Where a game-area point shows in a capture of the window: the back buffer is fitted below
// the menu strip, centred.
SDL_Point WindowPointOf(const WindowCapture& capture, int gameX, int gameY, int strip) {
    int bufferWidth = 0, bufferHeight = 0;
    GetScreenResolution(&bufferWidth, &bufferHeight);
    const double scale = std::min(static_cast<double>(capture.width) / bufferWidth,
                                  static_cast<double>(capture.height - strip) / bufferHeight);
    const double left = (capture.width - std::lround(bufferWidth * scale)) / 2;
    const double top = strip + (capture.height - strip - std::lround(bufferHeight * scale)) / 2;
    return {static_cast<int>(left + (gScreenOrigin.x + gameX + 0.5) * scale),
            static_cast<int>(top + (gScreenOrigin.y + gameY + 0.5) * scale)};
}

bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class ScreenModesInTheWindow : public SceneTest {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "this test opens a real window and needs an X display: run it through ./test (xvfb-run)";
        SceneTest::SetUp();
        ShutdownKit();
        gScreenSize = {kGameWidth, kGameHeight};
        gDisplayMode = gScreenSize;
        SelectKitBackend(KitBackendKind::Sdl);
        ASSERT_EQ(SetScreenResolution(kGameWidth, kGameHeight, 32, 60), 0);
        SetWindowResizable(1, 1);
        // A window at its own size, as a run starts it: the menu has no standard-size item.
        gWindowScale = 1.0;
        SetWindowScale(1.0, -1.0);
        ASSERT_EQ(InitializeKit(), 0);
        KeepLoadedLibrariesMapped();
        RecreateAllGraphs(0);
        OpenPictures({PackedPictureEntry("QUAD", QuadrantPicture())});
        gSaveControlUsed = 1;
        BuildWindowMenu(1);
        LoadBackground("QUAD", -1);
    }
    void TearDown() override {
        ResetRollState();
        gGameMode = kAdventureMode;
        SetScreenMode(kWindowMode);
        RemoveMenuBar();
        gSaveControlUsed = 0;
        gFullScreenSize = {0, 0};
        SceneTest::TearDown();
        SetWindowScale(1.0, -1.0);
        SetWindowStyle(0);
        SelectKitBackend(KitBackendKind::Headless);
    }

    // Whether the capture shows the four quadrants where the letterbox puts them, black bars
    // and, in a window, the menu strip above the picture.
    bool ShowsThePicture(const WindowCapture& capture, int strip) {
        if (capture.width == 0) return false;
        if (strip > 0 &&
            (capture.height != kGameHeight + strip || capture.At(capture.width - 2, 1) != kStripGrey))
            return false;
        for (int q = 0; q < 4; ++q) {
            const SDL_Point p = WindowPointOf(capture, q % 2 ? kGameWidth * 3 / 4 : kGameWidth / 4,
                                              q / 2 ? kGameHeight * 3 / 4 : kGameHeight / 4, strip);
            if (!Near(capture.At(p.x, p.y), kQuadrants[q])) return false;
        }
        if (gLetterboxFlags & 1) {
            const SDL_Point bar = WindowPointOf(capture, -gScreenOrigin.x / 2 - 1, kGameHeight / 2, strip);
            if (capture.At(bar.x, bar.y) != kBlack) return false;
        }
        if (gLetterboxFlags & 2) {
            const SDL_Point bar =
                WindowPointOf(capture, kGameWidth / 2, kGameHeight + gScreenOrigin.y / 2, strip);
            if (capture.At(bar.x, bar.y) != kBlack) return false;
        }
        return true;
    }

    // Composes and presents until the window shows the picture (the X server may take a few
    // frames to follow a change of the window).
    void ExpectPictureShown(const char* mode) {
        bool shown = false;
        RepeatUntil([&] {
            RenderFrame();
            const int presented = PresentFrame();
            EXPECT_EQ(presented, 0);
            ProcessWindowMessages();
            shown = ShowsThePicture(CaptureKitWindow(), MenuStripHeight());
            return shown || presented != 0;
        });
        EXPECT_TRUE(shown) << mode;
    }
};

TEST_F(ScreenModesInTheWindow, EverySwitchKeepsThePicture) {
    ExpectPictureShown("window");

    int desktopWidth = 0, desktopHeight = 0;
    GetDesktopSize(&desktopWidth, &desktopHeight);
    gFullScreenSize = {desktopWidth, desktopHeight};
    ASSERT_EQ(SetScreenMode(kFullScreenMode), 0);
    EXPECT_EQ(IsWindowMode(), 0);
    EXPECT_EQ(MenuStripHeight(), 0);
    EXPECT_EQ(gScreenOrigin.x, (desktopWidth - kGameWidth) / 2);
    // Xvfb has no window manager to grow a full-screen window; the test stands in for it.
    PlaceKitWindowFromOutside(0, 0, desktopWidth, desktopHeight);
    ExpectPictureShown("full screen");

    ASSERT_EQ(SetScreenMode(kWindowMode), 0);
    EXPECT_EQ(IsWindowMode(), 1);
    ExpectPictureShown("window after the full screen");

    ASSERT_EQ(SetScreenMode(kMaximisedWindowMode), 0);
    EXPECT_EQ(SDL_GetWindowFlags(GetSdlKitWindow()) & SDL_WINDOW_BORDERLESS, SDL_WINDOW_BORDERLESS);
    ExpectPictureShown("full-screen window");

    ASSERT_EQ(ChooseScreenMode(kWindowMode), 0);
    EXPECT_EQ(SDL_GetWindowFlags(GetSdlKitWindow()) & SDL_WINDOW_BORDERLESS, 0u);
    ExpectPictureShown("window after the full-screen window");
    EXPECT_EQ(ReadGameSetting("CFG_SCR", -1), 0);
}

// The roll empties the window menu; the emptied strip keeps its height, so that neither the
// window nor the game area below the strip moves or changes size in any frame of the roll.
TEST_F(ScreenModesInTheWindow, TheCreditsRollEmptiesTheMenuButNeverMovesOrResizesTheWindow) {
    ExpectPictureShown("window");
    SDL_Window* window = GetSdlKitWindow();
    SDL_Rect opened{};
    SDL_GetWindowPosition(window, &opened.x, &opened.y);
    SDL_GetWindowSize(window, &opened.w, &opened.h);
    ASSERT_EQ(opened.h, kGameHeight + kMenuStripHeight);
    const WindowCapture shownBefore = CaptureKitWindow();
    ASSERT_EQ(shownBefore.height, opened.h);

    int frame = 0;
    const auto runFrame = [&](const char* phase) {
        StepRoll();
        RenderFrame();
        EXPECT_EQ(PresentFrame(), 0);
        ProcessWindowMessages();
        SDL_Rect now{};
        SDL_GetWindowPosition(window, &now.x, &now.y);
        SDL_GetWindowSize(window, &now.w, &now.h);
        const WindowCapture shown = CaptureKitWindow();
        EXPECT_TRUE(now.x == opened.x && now.y == opened.y && now.w == opened.w && now.h == opened.h)
            << phase << ", frame " << frame << ": " << now.w << "x" << now.h << " at " << now.x << ","
            << now.y;
        EXPECT_TRUE(shown.width == shownBefore.width && shown.height == shownBefore.height)
            << phase << ", frame " << frame << ": the X server shows " << shown.width << "x" << shown.height;
        EXPECT_EQ(MenuStripHeight(), kMenuStripHeight) << phase << ", frame " << frame;
        ++frame;
        return !HasFailure();
    };

    StartRollMode(kGameWidth / 2, 100, 20);
    ChangeRollBackground("QUAD");
    EXPECT_TRUE(GetMenuItemLabels().empty());
    // The background fades in over 255 ticks; then the game area shows it where it showed the
    // scene before the roll, under the empty strip.
    for (int i = 0; i < 260; ++i)
        if (!runFrame("rolling")) return;
    EXPECT_TRUE(ShowsThePicture(CaptureKitWindow(), kMenuStripHeight)) << "the roll's background in place";

    EndRollMode();
    EXPECT_EQ(GetMenuItemLabels().size(), 6u) << "the items come back as the fade starts";
    while (gGameMode == kRollingTextMode && frame < 1000)
        if (!runFrame("fading out")) return;
    EXPECT_EQ(gGameMode, kAdventureMode);
    for (int i = 0; i < 5; ++i)
        if (!runFrame("after the roll")) return;
}

TEST_F(ScreenModesInTheWindow, APressOnTheStripChoosesAnItemAndTheGameNeverSeesIt) {
    ExpectPictureShown("window");
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = SDL_GetWindowID(GetSdlKitWindow());
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 4;
    press.button.y = kMenuStripHeight / 2;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    ProcessWindowMessages();
    EXPECT_EQ(GetMouseButtons(), 0);
    EXPECT_EQ(TakeMenuItemSelection(MenuLabelEndGame), 1);
    EXPECT_EQ(TakeMenuItemSelection(MenuLabelEndGame), 0);

    // Below the strip the press is the game's.
    press.button.y = kMenuStripHeight + 10;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    ProcessWindowMessages();
    EXPECT_EQ(GetMouseButtons(), 1);
}

} // namespace
