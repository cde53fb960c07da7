// Inside the kit: the state the window, input and clock operations share, and the table of
// operations each backend (the SDL window, the headless test double) fills in.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "kit/KitBackBuffer.h"
#include "kit/KitWindow.h"

// What the engine asked of the window. Settings made before InitializeKit are applied when
// the window is made; later ones are applied at once through the backend.
struct KitWindowState {
    std::string title; // Shift-JIS
    bool resizable = true;
    bool fit = true;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool windowed = true;
    int style = 0;
    bool positioned = false;
    int x = 0;
    int y = 0;
    bool cursorVisible = true;
};

// The input as the last ProcessWindowMessages left it; only a backend's pump writes it.
struct KitInputState {
    // Back-buffer pixels; outside the buffer while the pointer is over the bars.
    int mouseX = 0;
    int mouseY = 0;
    int buttons = 0;
    int wheelSteps = 0;
    uint8_t keys[256] = {};
    std::deque<std::string> droppedFiles; // Shift-JIS, oldest first
    std::string typedText;                // Shift-JIS, for the text-input fields to take
    std::string composition;              // Shift-JIS: what the input method is composing
    bool active = true;
    // Sticky: once the window was closed every later pump reports it.
    bool closed = false;

    // A button or key changes at most once per pump, so that a press and its release that
    // arrive together (a touchpad tap, a tool) are both seen: the press in this frame, the
    // release in the next. Later changes wait here, in order.
    struct InputChange {
        bool key;
        int code; // a button bit or a key code
        bool down;
    };
    std::deque<InputChange> heldBack;
    int buttonsChangedThisPump = 0;
    uint8_t keysChangedThisPump[256] = {};
};

KitWindowState& GetKitWindowState();
KitInputState& GetKitInputState();
void ResetKitInputState();
// A backend's pump starts with BeginInputPump (which delivers changes held back from the last
// pump) and reports each button and key event through these, in the order they happened.
void BeginInputPump();
void NoteButtonChange(int bit, bool down);
void NoteKeyChange(int code, bool down);
// A resize the player made: the scale at which the picture now shows becomes the window
// scale (the engine notices it by comparing GetWindowScale with the value it set).
void NoteUserWindowResize(int windowWidth, int windowHeight);
// Runs the callback of SetDisplayLostCallback, says so and ends the process.
[[noreturn]] void EndAfterLostDisplay();
// The callback of SetGraphRestoreCallback, or nothing.
void RunGraphRestoreCallback();

struct KitBackend {
    // Makes the window from GetKitWindowState(); 0 or -1.
    int (*initialize)();
    void (*shutdown)();
    // Moves what happened since the last pump into GetKitInputState().
    void (*pumpEvents)();
    // Shows the buffer, or where buffer.shown says the window already shows it, only waits
    // as long as a present would. A buffer whose clear is pending shows black; its pixels are
    // not made yet.
    int (*present)(const BackBuffer& buffer);
    // A monotonic millisecond count; the caller masks it.
    uint64_t (*milliseconds)();
    void (*sleep)(int milliseconds);

    // Window operations on a running window; GetKitWindowState() already holds the new value.
    void (*applyTitle)();
    void (*applyResizable)();
    void (*applyScale)();
    // 0, or -1 when the mode cannot be entered (the state is then put back by the caller).
    int (*applyWindowMode)();
    void (*applyStyle)();
    void (*applyPosition)();
    void (*applyCursorVisible)();
    // Back-buffer pixels.
    void (*warpMouse)(int x, int y);

    // Display queries; they work before InitializeKit too.
    int (*displayRefreshRate)();
    std::vector<DisplayMode> (*displayModes)();
    void (*desktopBounds)(int* width, int* height, int* workAreaHeight);

    // Text input on (with the input method's candidates placed at the rectangle, back-buffer
    // pixels) or off.
    void (*setTextInput)(bool on, int x, int y, int width, int height);

    // UTF-8 text for a message box over the window, when there is one.
    void (*showErrorBox)(const std::string& utf8);

    // The audio device: 0 with *rate set when one plays, -1 without. It pulls MixSoundFrames
    // from its own thread (SDL) or as the virtual clock moves (headless).
    int (*openAudio)(int* rate);
    void (*closeAudio)();
};

const KitBackend& GetSdlBackend();
// The SDL backend's window while the kit runs on it, else nullptr (for tests that look at it).
struct SDL_Window;
SDL_Window* GetSdlKitWindow();
const KitBackend& GetHeadlessBackend();
const KitBackend& GetActiveKitBackend();
