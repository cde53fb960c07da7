// Whole frames of the game on outside compiled scripts: the image goes into the main script
// slot of a started game and plays for a bounded number of main-loop iterations on the
// headless kit's virtual clock, with a click now and then to end the waits. Every frame must
// end: one that is still running after a few seconds of processor time is a finding, and so is
// a frame left on screen that composing it anew would change.
#include <fontconfig/fontconfig.h>
#include <sanitizer/lsan_interface.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "app/Gamemain.h"
#include "app/Main.h"
#include "app/StartUp.h"
#include "core/AppServices.h"
#include "core/FileArchives.h"
#include "core/Global.h"
#include "core/ScriptImage.h"
#include "core/ScriptVariables.h"
#include "kit/KitArchiveReader.h"
#include "kit/KitFiles.h"
#include "kit/KitHeadless.h"
#include "kit/KitWindow.h"
#include "scene/FrameCheck.h"
#include "script/Script.h"

namespace {

constexpr int kFramesPerInput = 12;
constexpr int kClickEveryFrames = 6;
constexpr int kFrameProcessorSeconds = 5;

void FrameDidNotEnd(int) {
    static const char message[] = "game_frames: a frame did not end\n";
    (void)!write(2, message, sizeof message - 1);
    abort();
}

// Counts processor time, which the headless kit's sleeps do not use.
void ArmFrameWatchdog(int seconds) {
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

// fontconfig loses 288 bytes while it parses its configuration, deep inside the library where
// the leak report's frames carry no names to suppress them by. The configuration is loaded
// here once, out of the leak checker's sight, and never reloaded: a reload when the rescan
// interval has passed would parse it again in the middle of a long run.
void LoadFontConfiguration() {
    __lsan_disable();
    const bool loaded = FcInit() == FcTrue;
    __lsan_enable();
    if (!loaded) abort();
    FcConfigSetRescanInterval(nullptr, 0);
}

// A small game started as the program starts one: a data folder with a script archive,
// settings and the instance lock of its own, a small screen and a small font.
struct FuzzGame {
    FuzzGame() : scratch("game_frames") {
        SilenceScriptReporter();
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            setenv(variable, scratch.Path().c_str(), 1);
        std::vector<uint8_t> start;
        std::string problem;
        CompiledScript image;
        image.code = {0, 0, 1, 0xC8, 0};
        image.sourceLineCount = 1;
        if (!WriteScriptImage(image, &start, &problem) ||
            !WriteArchiveFile(scratch.Path() + "/qv_scr.qvx", ArchiveFamily::kScripts, {{"_start", start}},
                              &problem))
            abort();
        // libFuzzer keeps its corpus by relative paths: the working folder must stay.
        const std::filesystem::path workingFolder = std::filesystem::current_path();
        SetDataFolder(scratch.Path());
        std::filesystem::current_path(workingFolder);

        SelectKitBackend(KitBackendKind::Headless);
        // Nothing here looks at the shown frames: the check composes its own.
        HeadlessKeepShownFrames(false);
        CheckSkippedFrames(true);
        gScreenSize = {160, 120};
        SetScreenResolution(160, 120, 32, 60);
        gRegistryVendor = "tolv-fuzz";
        gRegistrySection = "game_frames";
        gFontSize = 8;
        gGameConfig[kCfgDefaultFontFace] = 1;
        LoadFontConfiguration();
        RunStartUpSequence();
        if (gQuitRequested != 0) abort();
        signal(SIGVTALRM, FrameDidNotEnd);
    }
    ~FuzzGame() {
        ShutdownKit();
        StopArchiveLayer();
    }
    FuzzScratchFolder scratch;
};

// As a script dropped on the window starts, and with nothing left of the input before: an empty
// scene, no blocks, no calls, no variables.
void StartScript(const CompiledScript& image) {
    ResetScene();
    ResetModes();
    ResetInterpreter();
    ResetScriptVariables();
    gQuitRequested = 0;
    gGameMode = kAdventureMode;
    gVarS[SubScriptRunning] = 0;
    StoreScriptImageInSlot(image, 0);
    gScriptSlots[0].name = "FUZZ";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzGame game;
    CompiledScript image;
    std::string problem;
    if (!ReadScriptImage(data, size, &image, &problem)) return 0;
    StartScript(image);
    for (int frame = 0; frame < kFramesPerInput && gQuitRequested == 0; ++frame) {
        if (frame % kClickEveryFrames == kClickEveryFrames - 2) HeadlessSetMouseButton(0, true);
        if (frame % kClickEveryFrames == kClickEveryFrames - 1) HeadlessSetMouseButton(0, false);
        ArmFrameWatchdog(kFrameProcessorSeconds);
        const int ended = RunMainLoopIteration();
        ArmFrameWatchdog(0);
        if (ended != 0) break;
    }
    HeadlessSetMouseButton(0, false);
    return 0;
}
