#include "app/Main.h"

#include <malloc.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>

#include "app/Gamemain.h"
#include "app/Input.h"
#include "app/RunState.h"
#include "app/StartUp.h"
#include "core/AppServices.h"
#include "core/DebugLogs.h"
#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitFileLayer.h"
#include "kit/KitInstanceLock.h"
#include "kit/KitSay.h"
#include "kit/KitWindow.h"
#include "scene/GraphCache.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TextFonts.h"
#include "scene/WindowMenu.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "script/Script.h"

namespace {

// Pictures and sound come and go a few megabytes at a time. glibc raises its threshold for
// giving a block its own mapping to the largest block freed so far, after which freed pictures
// are holes in the heap that stay resident (2 MB at the sample's busiest moment); with the
// threshold fixed, each large block goes back to the system when it is freed.
constexpr int kOwnMappingBytes = 128 * 1024;

// Lateness is caught up by stepping timers faster, not by running extra frames; beyond
// these many frames behind it is dropped instead.
constexpr int kMaxFramesBehindBeforePresent = 10;
constexpr int kMaxFramesBehindAfterPresent = 20;

int FramesBehindAfterPresent(int elapsed) {
    int behind = elapsed / kLogicFrameMs;
    return behind > kMaxFramesBehindAfterPresent ? 0 : behind;
}

// In modes 3 and 4 the time measured covers a second logic frame, so one frame of it is
// expected rather than late.
int FramesBehindOfMultiFrame(int elapsed) {
    int behind = elapsed / kLogicFrameMs;
    if (behind > 0) --behind;
    return behind > kMaxFramesBehindAfterPresent ? 0 : behind;
}

void RunExtraFramesAndPresent(bool third) {
    gFramesBehind = 0;
    RunFrame();
    if (third) RunFrame();
    gFramesBehind = FramesBehindOfMultiFrame(MillisecondsSince(gFrameStartTime));
    PresentFrame();
}

// 1 once the start-up ended the program before it could play.
int gExitStatus = 0;

// Releases the single-instance lock however the process ends.
struct InstanceLockHolder {
    ~InstanceLockHolder() { ReleaseInstanceLock(); }
};

void ReportMissingGameDefinition() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    SayLine("cannot read the game definition \"_CONFIG.QVX\" in the folder \"" + folder +
            "\" (the game's data belongs in the folder \"ソルヴェナA\" of the working folder)");
}

// All of these are made before the kit starts, which happens in the start-up sequence.
void ApplyKitSettings() {
    SetKitLogEnabled(0);
    SetArchiveFileExtension("QVX");
    if (SetScreenResolution(gScreenSize.width, gScreenSize.height, 32, 60) != 0) {
        // The kit keeps its own size; the game is laid out in that size instead.
        ScreenSize kept{};
        GetScreenResolution(&kept.width, &kept.height);
        SayLine(ScreenSizeProblem(gScreenSize) + "; the game runs at " + std::to_string(kept.width) + " x " +
                std::to_string(kept.height));
        gScreenSize = kept;
    }
    SetDrawTarget(-2);
    SetWindowResizable(gGameConfig[kCfgResizeMode] == kResizeLocked ? 0 : 1, 1);
    SetFullScreenDialogMode(1);
    SetFullScreenMenuAutoShow(0);
    SetWindowIconResource(164);
    // Window mode's display area is the game's size: a stored full-screen mode is entered
    // from here.
    gDisplayMode = gScreenSize;
    // A window that would not fit the desktop's work area starts scaled down to fit; any other
    // starts at its own size (the input's reset put the scale back).
    const int neededHeight = gScreenSize.height + 64;
    const int workAreaHeight = GetWorkAreaHeight();
    if (gGameConfig[kCfgResizeMode] == kResizeFree && workAreaHeight > 0 && workAreaHeight < neededHeight)
        gWindowScale = static_cast<double>(workAreaHeight) / neededHeight;
    SetWindowScale(gWindowScale, -1.0);
    ChangeWindowMode(1);
    SetRunWhileInactive(1);
    SetMainWindowTitle(gWindowTitle);
}

void RunShutDown() {
    SaveDebugLogs();
    CompleteFontAtlas();
    CloseFonts();
    // The next start enters the mode the run ends in, whoever switched to it (a script's WEB
    // leaves the full screen without storing it). Leaving a display-mode change behind would
    // leave the desktop at the game's resolution.
    if (ReadScreenModeSetting() != gScreenModeSetting) WriteScreenModeSetting(gScreenModeSetting);
    if (gScreenModeSetting == kFullScreenMode) SetScreenMode(kWindowMode);
    SaveGame(0);
    ShutdownKit();
    StopArchiveLayer();
}

int RunGuardedProcess() {
    ResetRunState();
    EndOnHangUp();
    // A second copy, or no lock at all, has been reported by the lock.
    if (AcquireInstanceLock("TOLV_EXEC") != InstanceLockResult::kTaken) return 1;
    InstanceLockHolder lock;
    if (LoadGameConfig() != 0) {
        ReportMissingGameDefinition();
        return 1;
    }
    ApplyKitSettings();
    BuildWindowMenu(1);
    RunStartUpSequence();
    SetGraphRestoreCallback(OnRestoreGraphics);
    SetDisplayLostCallback([] { SaveGame(0); });
    MeasureRefreshRate();
    while (gQuitRequested == 0) {
        if (RunMainLoopIteration() != 0) break;
    }
    RunShutDown();
    return gExitStatus;
}

} // namespace

void ResetMainLoopState() {
    // The end the last run chose, or its failure, is not this run's.
    gQuitRequested = 0;
    gExitStatus = 0;
    gFrameCount = 0;
    gFramesBehind = 0;
}

void EndWithoutPlaying(const std::string& utf8Line) {
    if (!utf8Line.empty()) SayLine(utf8Line);
    gQuitRequested = 1;
    gExitStatus = 1;
}

void MeasureRefreshRate() {
    int reported = GetDisplayRefreshRate();
    // Scripts see the rate as the display reports it, 0 included.
    gVarS[RefreshRate] = reported;
    gRefreshRate = std::max(reported, 20);
    if (gRefreshRate >= 120) {
        gPacingMode = 0;
    } else if (gRefreshRate >= 61) {
        gPacingMode = 1;
    } else if (gRefreshRate >= 59) {
        gPacingMode = 2;
    } else if (gRefreshRate >= 29) {
        gPacingMode = 3;
    } else if (gRefreshRate >= 24) {
        gPacingMode = 4;
    } else {
        gPacingMode = 5;
    }
}

// At 120 Hz and more (and below 24 Hz) the present does not pace the loop: a short frame
// sleeps out the rest of its 16 ms, so the loop never spins.
void StretchOrCountUnpacedFrame(int elapsed) {
    if (elapsed < kLogicFrameMs) {
        Sleep(kLogicFrameMs - elapsed);
    } else if (elapsed > kLogicFrameMs) {
        // The time measured now includes the time measured before the present, so it
        // replaces that count rather than adding to it.
        gFramesBehind = FramesBehindAfterPresent(elapsed);
    }
}

int RunMainLoopIteration() {
    gFrameStartTime = GetMilliseconds(0);
    RunFrame();
    if (ProcessWindowMessages() == -1) return -1;
    gFramesBehind = MillisecondsSince(gFrameStartTime) / kLogicFrameMs;
    if (gFramesBehind > kMaxFramesBehindBeforePresent) gFramesBehind = 0;
    switch (gPacingMode) {
    case 0:
    case 5:
        PresentFrame();
        StretchOrCountUnpacedFrame(MillisecondsSince(gFrameStartTime));
        break;
    case 3:
        RunExtraFramesAndPresent(false);
        break;
    case 4:
        RunExtraFramesAndPresent((gFrameCount & 3) == 3);
        break;
    default:
        PresentFrame();
        break;
    }
    ++gFrameCount;
    return 0;
}

void KeepLargeBlocksInOwnMappings() {
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

int RunProcess() {
    try {
        return RunGuardedProcess();
    } catch (const std::exception& error) {
        ShowExceptionMessage(error.what());
    } catch (...) {
        ShowExceptionMessage("");
    }
    return 1;
}
