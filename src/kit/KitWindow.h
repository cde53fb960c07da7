// Process, window and screen.
#pragma once

#include <string>
#include <vector>

enum class KitBackendKind { Sdl, Headless };

// Chooses the backend before InitializeKit; without a call, TOLV_KIT=headless selects the
// headless backend and anything else the SDL window.
void SelectKitBackend(KitBackendKind kind);
KitBackendKind GetKitBackend();

// Starts the kit with the settings made so far: 0 on success, -1 on failure.
int InitializeKit();
// Ends the kit and closes the window; the settings made before InitializeKit are kept.
int ShutdownKit();
bool IsKitRunning();

void SetKitLogEnabled(int enabled);
// When 0, InitializeKit fails while another copy holds the instance lock.
void SetDoubleStartAllowed(int allowed);

// The sides a logical screen may have: 1 to kLargestScreenSide each.
constexpr int kLargestScreenSide = 8192;
inline bool IsUsableScreenResolution(int width, int height) {
    return width >= 1 && height >= 1 && width <= kLargestScreenSide && height <= kLargestScreenSide;
}
// The game's logical screen: the back buffer is w x h. 16 bits is treated as 32. 0 on success;
// -1, the screen unchanged, when the size is not usable.
int SetScreenResolution(int width, int height, int bits, int rate);
void GetScreenResolution(int* width, int* height);
// -2: draws go to the back buffer, which keeps its pixels after a present.
int SetDrawTarget(int target);

// fit: the picture scales with the window.
void SetWindowResizable(int resizable, int fit);
// sy -1.0 means the same factor vertically.
void SetWindowScale(double sx, double sy);
// Exactly the value last set, until the user resizes the window.
double GetWindowScale();
// 1 window, 0 full screen; 0 on success, -1 when the mode cannot be entered.
int ChangeWindowMode(int windowed);
int IsWindowMode();
enum WindowStyle : int { kFramedWindow = 0, kBorderlessWindow = 2 };
void SetWindowStyle(int style);
void SetWindowPosition(int x, int y);
void SetMouseCursorVisible(int visible);
// The display server may refuse to move the pointer; then nothing happens.
void SetMousePosition(int x, int y);
void SetMainWindowTitle(const std::string& title);
const std::string& GetMainWindowTitle();
void SetFullScreenDialogMode(int on);
void SetFullScreenMenuAutoShow(int on);
void SetWindowIconResource(int id);
void SetRunWhileInactive(int on);

struct DisplayMode {
    int width;
    int height;
    int bits;
};
// Hz as the display reports it; 0 when it does not know.
int GetDisplayRefreshRate();
// Dots per inch used to scale font sizes; 96 here.
int GetDisplayDpi();
std::vector<DisplayMode> GetDisplayModes();
void GetDesktopSize(int* width, int* height);
int GetWorkAreaHeight();
bool IsWindowActive();

// Pumps the window system's events into the kit's input state: 0, or -1 once the window was
// closed (and on every call after that until ShutdownKit), and -1 while the kit is not running,
// so that a loop around it ends in order.
int ProcessWindowMessages();
// From now on a hang-up (SIGHUP, the terminal closed) makes ProcessWindowMessages report the
// window closed, so that the game ends in order and keeps the player's save instead of dying
// by the signal's default. A process started under nohup keeps ignoring it.
void EndOnHangUp();
// Shows the back buffer; the pacing point of the main loop: where vsync does not hold it, the
// present waits out the rest of one refresh interval. 0 on success, -1 without a running kit.
int PresentFrame();
// f runs on the main thread after the window system forced every graph to be re-made.
void SetGraphRestoreCallback(void (*callback)());
// Called when the connection to the display is lost, just before the process ends (with one
// line on stderr and status 1): the last chance to keep what the player must not lose.
void SetDisplayLostCallback(void (*callback)());
// Tells the user about an exception that ended the program (stderr, and a message box
// where a window exists).
void ShowExceptionMessage(const std::string& text);
