/*
 * Keeps process-wide kit state in a static KitProcess: the backend choice, the running flag, the
 * instance lock and the callbacks. Window settings live in KitWindowState. Each setter stores its
 * value and asks the active backend to apply it only while the kit runs, so settings may be made
 * before InitializeKit. ProcessWindowMessages and PresentFrame give -1 until InitializeKit
 * succeeds and after ShutdownKit. A SIGHUP handler only sets a flag, which ProcessWindowMessages
 * reports as the end.
 */
#include "kit/KitWindow.h"
#include "kit/KitProblemLines.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "kit/KitBackend.h"
#include "kit/KitDrawInternal.h"
#include "kit/KitFont.h"
#include "kit/KitInstanceLock.h"
#include "kit/KitPixelPool.h"
#include "kit/KitSay.h"
#include "kit/KitSoundMixer.h"
#include "kit/KitTextInput.h"
#include "kit/Sjis.h"

namespace {

// The lock the kit itself takes when a second copy is not allowed.
const char kKitLockName[] = "TOLV_KIT";

struct KitProcess {
    bool backendChosen = false;
    KitBackendKind backend = KitBackendKind::Sdl;
    bool running = false;
    // -1 while no instance lock is held.
    int kitLock = -1;
    void (*graphRestoreCallback)() = nullptr;
    void (*displayLostCallback)() = nullptr;

    // Accepted and kept; nothing in this kit changes with them.
    int logEnabled = 0;
    int doubleStartAllowed = 1;
    int fullScreenDialogMode = 0;
    int fullScreenMenuAutoShow = 0;
    int windowIconResource = 0;
    int runWhileInactive = 0;
};

KitProcess& Process() {
    static KitProcess process;
    return process;
}

// The only thing the hang-up handler touches, of a type a signal handler may write.
volatile std::sig_atomic_t gHungUp = 0;

void NoteHangUp(int) {
    gHungUp = 1;
}

// Only exactly "headless" picks the headless backend; any other value, or none, gives SDL.
KitBackendKind BackendFromEnvironment() {
    const char* value = std::getenv("TOLV_KIT");
    return value && std::strcmp(value, "headless") == 0 ? KitBackendKind::Headless : KitBackendKind::Sdl;
}

} // namespace

// Installs the handler only while SIGHUP has its default action, so an ignored SIGHUP, as under
// nohup, or another handler is left as it is.
void EndOnHangUp() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction hangUp {};
    hangUp.sa_handler = NoteHangUp;
    sigemptyset(&hangUp.sa_mask);
    sigaction(SIGHUP, &hangUp, nullptr);
}

KitWindowState& GetKitWindowState() {
    static KitWindowState state;
    return state;
}

void SelectKitBackend(KitBackendKind kind) {
    Process().backend = kind;
    Process().backendChosen = true;
}

KitBackendKind GetKitBackend() {
    KitProcess& process = Process();
    // The backend is chosen once, on first use; a later change to TOLV_KIT has no effect, and
    // SelectKitBackend called first overrides it.
    if (!process.backendChosen) SelectKitBackend(BackendFromEnvironment());
    return process.backend;
}

const KitBackend& GetActiveKitBackend() {
    return GetKitBackend() == KitBackendKind::Headless ? GetHeadlessBackend() : GetSdlBackend();
}

// A call while running returns 0 and changes nothing. The instance lock is taken only when a
// second copy is not allowed, and before any state is reset. If the backend fails to start, the
// lock is released.
int InitializeKit() {
    KitProcess& process = Process();
    if (process.running) return 0;
    if (!process.doubleStartAllowed) {
        InstanceLockResult result = InstanceLockResult::kUnavailable;
        process.kitLock = LockInstanceFile(kKitLockName, &result);
        if (process.kitLock < 0) return -1;
    }
    ResetKitInputState();
    ResetDrawState();
    SetDefaultFontSize(kKitDefaultFontSize);
    ForgetSaidFileProblems();
    if (GetActiveKitBackend().initialize() != 0) {
        UnlockInstanceFile(process.kitLock);
        process.kitLock = -1;
        return -1;
    }
    process.running = true;
    return 0;
}

// The text field is removed before the backend shuts down because removing it calls the backend's
// setTextInput.
int ShutdownKit() {
    KitProcess& process = Process();
    if (!process.running) return 0;
    CloseSoundDevice();
    DeleteAllTextInputs();
    GetActiveKitBackend().shutdown();
    UnlockInstanceFile(process.kitLock);
    process.kitLock = -1;
    process.running = false;
    return 0;
}

bool IsKitRunning() {
    return Process().running;
}

void SetKitLogEnabled(int enabled) {
    Process().logEnabled = enabled;
}
void SetDoubleStartAllowed(int allowed) {
    Process().doubleStartAllowed = allowed;
}
void SetFullScreenDialogMode(int on) {
    Process().fullScreenDialogMode = on;
}
void SetFullScreenMenuAutoShow(int on) {
    Process().fullScreenMenuAutoShow = on;
}
void SetWindowIconResource(int id) {
    Process().windowIconResource = id;
}
void SetRunWhileInactive(int on) {
    Process().runWhileInactive = on;
}

void SetWindowResizable(int resizable, int fit) {
    KitWindowState& state = GetKitWindowState();
    state.resizable = resizable != 0;
    state.fit = fit != 0;
    if (IsKitRunning()) GetActiveKitBackend().applyResizable();
}

// A sy of -1 means "same as sx". The !(x > 0) form also refuses NaN, along with zero and negative
// values.
void SetWindowScale(double sx, double sy) {
    if (sy == -1.0) sy = sx;
    if (!(sx > 0.0) || !(sy > 0.0)) return;
    KitWindowState& state = GetKitWindowState();
    state.scaleX = sx;
    state.scaleY = sy;
    if (IsKitRunning()) GetActiveKitBackend().applyScale();
}

double GetWindowScale() {
    return GetKitWindowState().scaleX;
}

// Takes the largest uniform scale that fits the back buffer: a 1000x600 window over 640x480 gives
// min(1.5625, 1.25) = 1.25. It does not call the backend.
void NoteUserWindowResize(int windowWidth, int windowHeight) {
    KitWindowState& state = GetKitWindowState();
    const BackBuffer& buffer = PeekBackBuffer();
    if (!state.fit || windowWidth <= 0 || windowHeight <= 0) return;
    const double scale = std::min(static_cast<double>(windowWidth) / buffer.width,
                                  static_cast<double>(windowHeight) / buffer.height);
    state.scaleX = scale;
    state.scaleY = scale;
}

// Returns 0 with no change when the mode is already as wanted. If the backend fails to apply it,
// the stored mode is put back and the result is -1.
int ChangeWindowMode(int windowed) {
    KitWindowState& state = GetKitWindowState();
    const bool wanted = windowed != 0;
    if (state.windowed == wanted) return 0;
    state.windowed = wanted;
    if (IsKitRunning() && GetActiveKitBackend().applyWindowMode() != 0) {
        state.windowed = !wanted;
        return -1;
    }
    return 0;
}

int IsWindowMode() {
    return GetKitWindowState().windowed ? 1 : 0;
}

void SetWindowStyle(int style) {
    GetKitWindowState().style = style;
    if (IsKitRunning()) GetActiveKitBackend().applyStyle();
}

void SetWindowPosition(int x, int y) {
    KitWindowState& state = GetKitWindowState();
    state.positioned = true;
    state.x = x;
    state.y = y;
    if (IsKitRunning()) GetActiveKitBackend().applyPosition();
}

void SetMouseCursorVisible(int visible) {
    GetKitWindowState().cursorVisible = visible != 0;
    if (IsKitRunning()) GetActiveKitBackend().applyCursorVisible();
}

void SetMousePosition(int x, int y) {
    if (IsKitRunning()) GetActiveKitBackend().warpMouse(x, y);
}

void SetMainWindowTitle(const std::string& title) {
    GetKitWindowState().title = title;
    if (IsKitRunning()) GetActiveKitBackend().applyTitle();
}

const std::string& GetMainWindowTitle() {
    return GetKitWindowState().title;
}

int GetDisplayRefreshRate() {
    return GetActiveKitBackend().displayRefreshRate();
}

// A fixed 96, whatever the display.
int GetDisplayDpi() {
    return 96;
}

std::vector<DisplayMode> GetDisplayModes() {
    return GetActiveKitBackend().displayModes();
}

// The work-area height from the same query is dropped.
void GetDesktopSize(int* width, int* height) {
    int workAreaHeight = 0;
    GetActiveKitBackend().desktopBounds(width, height, &workAreaHeight);
}

int GetWorkAreaHeight() {
    int width = 0, height = 0, workAreaHeight = 0;
    GetActiveKitBackend().desktopBounds(&width, &height, &workAreaHeight);
    return workAreaHeight;
}

bool IsWindowActive() {
    return GetKitInputState().active;
}

// The text field is updated after every pump. The result is -1 once the window was closed or a
// SIGHUP was noted.
int ProcessWindowMessages() {
    if (!IsKitRunning()) return -1;
    GetActiveKitBackend().pumpEvents();
    UpdateTextInputAfterPump();
    return GetKitInputState().closed || gHungUp != 0 ? -1 : 0;
}

int PresentFrame() {
    if (!IsKitRunning()) return -1;
    // A frame that waits for its clear is shown as black without making its bytes: the first
    // frames of a game are often black, and the clear would fault in the whole frame.
    BackBuffer& buffer = PeekBackBuffer();
    const int result = GetActiveKitBackend().present(buffer);
    // shown is set only when the present succeeded; the pixel pool is aged either way.
    if (result == 0) buffer.shown = true;
    AgePixelPool();
    return result;
}

void SetGraphRestoreCallback(void (*callback)()) {
    Process().graphRestoreCallback = callback;
}

void SetDisplayLostCallback(void (*callback)()) {
    Process().displayLostCallback = callback;
}

// The callback runs first, then the message. std::_Exit ends the process without running atexit
// handlers or static destructors.
void EndAfterLostDisplay() {
    if (Process().displayLostCallback) Process().displayLostCallback();
    SayLine("the connection to the display was lost; the game has ended");
    std::_Exit(1);
}

void RunGraphRestoreCallback() {
    if (Process().graphRestoreCallback) Process().graphRestoreCallback();
}

// The message is printed in UTF-8 whether or not the kit runs; the error box appears only while it
// runs.
void ShowExceptionMessage(const std::string& text) {
    const std::string utf8 = SjisToUtf8(text);
    SayLine(utf8);
    if (IsKitRunning()) GetActiveKitBackend().showErrorBox(utf8);
}
