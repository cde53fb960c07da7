// The headless backend: no window, and a virtual audio device (KitHeadlessAudio). Its clock is
// virtual and moves only when the engine presents or sleeps (or a test advances it), so a run
// is the same on every machine; input comes from the test and takes effect at the next pump.
#include <algorithm>

#include "kit/KitBackend.h"
#include "kit/KitHeadless.h"
#include "kit/KitSoundMixer.h"

namespace {

// Each present moves the virtual clock by this much, about one 60 Hz frame. Otherwise only sleeps
// and HeadlessAdvanceClock move it.
const int kPresentMilliseconds = 16;

// What the test set up; back to these defaults at ShutdownKit.
struct HeadlessConfig {
    int refreshRate = 60;
    int desktopWidth = 1920;
    int desktopHeight = 1080;
    int workAreaHeight = 1040;
    // Called with the index of the pump it precedes, starting at 0.
    void (*pumpHook)(int pumpIndex) = nullptr;
    bool keepShownFrames = true;
};

// Input the test injected, waiting for the next pump.
struct HeadlessPendingInput {
    int mouseX = 0;
    int mouseY = 0;
    // Button and key changes in the order the test made them, as a window system reports them.
    std::deque<KitInputState::InputChange> changes;
    int wheelSteps = 0;
    std::deque<std::string> droppedFiles;
    std::string typedText;
    // Carried into the input at every pump, not just once, so the window stays inactive until the
    // test sets it active again.
    bool active = true;
    // Never cleared by a pump; once requested, the close is reported until the run is reset.
    bool closeRequested = false;
    // A width above 0 marks a pending resize; the height is passed on as set.
    int resizeWidth = 0;
    int resizeHeight = 0;
};

// Fresh at every InitializeKit.
struct HeadlessRun {
    uint64_t clock = 0;
    int presentCount = 0;
    int shownCount = 0;
    int sleepTotal = 0;
    int pumpCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::vector<uint8_t> frame;
    HeadlessPendingInput pending;
};

HeadlessConfig& Config() {
    static HeadlessConfig config;
    return config;
}

HeadlessRun& Run() {
    static HeadlessRun run;
    return run;
}

int Initialize() {
    // The settings are left alone here, so those made before InitializeKit apply to the run.
    Run() = HeadlessRun{};
    ForgetShownFrame();
    return 0;
}

void Shutdown() {
    // Shutdown is the only place where the test's settings return to their defaults.
    Run() = HeadlessRun{};
    Config() = HeadlessConfig{};
}

void PumpEvents() {
    HeadlessRun& run = Run();
    // The hook runs before the pending input is applied, so input it injects takes effect in this
    // same pump.
    if (Config().pumpHook) Config().pumpHook(run.pumpCount);
    run.pumpCount++;

    HeadlessPendingInput& pending = run.pending;
    KitInputState& input = GetKitInputState();
    input.mouseX = pending.mouseX;
    input.mouseY = pending.mouseY;
    BeginInputPump();
    // Button and key changes are replayed in the order they were queued, then dropped.
    for (const KitInputState::InputChange& change : pending.changes) {
        if (change.key) {
            NoteKeyChange(change.code, change.down);
        } else {
            NoteButtonChange(change.code, change.down);
        }
    }
    pending.changes.clear();
    // Added to whatever wheel steps the input already holds, rather than replacing them.
    input.wheelSteps += pending.wheelSteps;
    pending.wheelSteps = 0;
    for (std::string& path : pending.droppedFiles)
        input.droppedFiles.push_back(std::move(path));
    pending.droppedFiles.clear();
    input.typedText += pending.typedText;
    pending.typedText.clear();
    input.active = pending.active;
    // Once set, closed stays set.
    input.closed = input.closed || pending.closeRequested;
    if (pending.resizeWidth > 0) {
        NoteUserWindowResize(pending.resizeWidth, pending.resizeHeight);
        pending.resizeWidth = 0;
        // The resize is applied once. The shown frame is forgotten, so the next present counts as
        // showing new pixels.
        ForgetShownFrame();
    }
}

int Present(const BackBuffer& buffer) {
    HeadlessRun& run = Run();
    run.presentCount++;
    run.clock += kPresentMilliseconds;
    // The audio device consumes mixer frames up to the new clock, so sound keeps pace with
    // presents.
    AdvanceHeadlessAudio(run.clock);
    // A frame with nothing new counts only as a present, not as a shown frame.
    if (buffer.shown) return 0;
    run.shownCount++;
    run.frameWidth = buffer.width;
    run.frameHeight = buffer.height;
    if (Config().keepShownFrames) {
        // The copy reads the pixels, which makes a pending clear.
        const FramePixels& pixels = GetBackBuffer().pixels;
        run.frame.assign(pixels.data(), pixels.data() + pixels.size());
    }
    return 0;
}

uint64_t Milliseconds() {
    return Run().clock;
}

void SleepFor(int milliseconds) {
    Run().clock += static_cast<uint64_t>(milliseconds);
    Run().sleepTotal += milliseconds;
    AdvanceHeadlessAudio(Run().clock);
}

void Nothing() {}

// Every window mode can be entered: there is no display to refuse it.
int EnterWindowMode() {
    return 0;
}

void WarpMouse(int x, int y) {
    Run().pending.mouseX = x;
    Run().pending.mouseY = y;
}

int RefreshRate() {
    return Config().refreshRate;
}

std::vector<DisplayMode> DisplayModes() {
    // A fixed list. The desktop size is appended last when the list lacks it; a 2560 x 1440
    // desktop makes seven modes.
    std::vector<DisplayMode> modes = {{640, 480, 32},  {800, 600, 32},  {1024, 768, 32},
                                      {1280, 720, 32}, {1366, 768, 32}, {1920, 1080, 32}};
    const HeadlessConfig& config = Config();
    const bool desktopListed = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& mode) {
        return mode.width == config.desktopWidth && mode.height == config.desktopHeight;
    });
    if (!desktopListed) modes.push_back({config.desktopWidth, config.desktopHeight, 32});
    return modes;
}

void DesktopBounds(int* width, int* height, int* workAreaHeight) {
    *width = Config().desktopWidth;
    *height = Config().desktopHeight;
    *workAreaHeight = Config().workAreaHeight;
}

// Errors are dropped: there is no display to show them on.
void ShowErrorBox(const std::string& /*utf8*/) {}

// The window hooks have no window to act on, so they do nothing.
const KitBackend kHeadlessBackend = {
    .initialize = Initialize,
    .shutdown = Shutdown,
    .pumpEvents = PumpEvents,
    .present = Present,
    .milliseconds = Milliseconds,
    .sleep = SleepFor,
    .applyTitle = Nothing,
    .applyResizable = Nothing,
    .applyScale = Nothing,
    .applyWindowMode = EnterWindowMode,
    .applyStyle = Nothing,
    .applyPosition = Nothing,
    .applyCursorVisible = Nothing,
    .warpMouse = WarpMouse,
    .displayRefreshRate = RefreshRate,
    .displayModes = DisplayModes,
    .desktopBounds = DesktopBounds,
    .setTextInput = [](bool, int, int, int, int) {},
    .showErrorBox = ShowErrorBox,
    .openAudio = OpenHeadlessAudioDevice,
    .closeAudio = CloseHeadlessAudioDevice,
};

} // namespace

const KitBackend& GetHeadlessBackend() {
    return kHeadlessBackend;
}

void HeadlessSetRefreshRate(int hz) {
    Config().refreshRate = hz;
}

void HeadlessSetDesktopSize(int width, int height, int workAreaHeight) {
    Config().desktopWidth = width;
    Config().desktopHeight = height;
    Config().workAreaHeight = workAreaHeight;
}

void HeadlessMoveMouse(int x, int y) {
    WarpMouse(x, y);
}

void HeadlessSetMouseButton(int bit, bool down) {
    // Only bits 0 to 2 are taken, and the bit becomes a mask: bit 1 queues code 2.
    if (bit < 0 || bit > 2) return;
    Run().pending.changes.push_back({false, 1 << bit, down});
}

void HeadlessWheel(int steps) {
    Run().pending.wheelSteps += steps;
}

void HeadlessSetKey(int code, bool down) {
    // Codes outside 0..255 are ignored.
    if (code >= 0 && code < 256) Run().pending.changes.push_back({true, code, down});
}

void HeadlessDropFile(const std::string& sjisPath) {
    Run().pending.droppedFiles.push_back(sjisPath);
}

void HeadlessTypeText(const std::string& sjisText) {
    Run().pending.typedText += sjisText;
}

void HeadlessSetWindowActive(bool active) {
    Run().pending.active = active;
}

void HeadlessResizeWindow(int width, int height) {
    Run().pending.resizeWidth = width;
    Run().pending.resizeHeight = height;
}

void HeadlessCloseWindow() {
    Run().pending.closeRequested = true;
}

void HeadlessAdvanceClock(int milliseconds) {
    // A non-positive time leaves the clock alone, but audio is still mixed up to the current
    // clock.
    if (milliseconds > 0) Run().clock += static_cast<uint64_t>(milliseconds);
    AdvanceHeadlessAudio(Run().clock);
}

int HeadlessPresentCount() {
    return Run().presentCount;
}

int HeadlessShownFrameCount() {
    return Run().shownCount;
}

int HeadlessSleepTotal() {
    return Run().sleepTotal;
}

int HeadlessPumpCount() {
    return Run().pumpCount;
}

const std::vector<uint8_t>& HeadlessLastFrame(int* width, int* height) {
    *width = Run().frameWidth;
    *height = Run().frameHeight;
    return Run().frame;
}

void HeadlessKeepShownFrames(bool keep) {
    Config().keepShownFrames = keep;
    // Assigning a fresh vector frees the kept frame's memory, not just its contents.
    if (!keep) Run().frame = std::vector<uint8_t>{};
}

void HeadlessSetPumpHook(void (*hook)(int pumpIndex)) {
    Config().pumpHook = hook;
}
