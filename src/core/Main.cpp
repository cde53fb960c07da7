#include "core/Main.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/Gamemain.h"
#include "core/Global.h"
#include "core/ScreenMode.h"
#include "core/StartUp.h"
#include "core/WindowMenu.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/TimedEvents.h"
#include "screens/Save.h"

namespace {

constexpr int kLogicFrameMs = 16;

// Lateness is caught up by stepping timers faster, not by running extra frames; beyond
// these many frames behind it is dropped instead.
constexpr int kMaxFramesBehindBeforePresent = 10;
constexpr int kMaxFramesBehindAfterPresent = 20;

int FramesBehindAfterPresent(int elapsed) {
    int behind = elapsed / kLogicFrameMs;
    return behind > kMaxFramesBehindAfterPresent ? 0 : behind;
}

// Modes 3 and 4 present once for several logic frames, so the present's own wait is no
// lateness: one frame less is counted.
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

void ApplyKitSettings() {
    SetKitLogEnabled(0);
    SetScreenResolution(gScreenSize.width, gScreenSize.height, 32, 60);
    SetDrawTarget(-2);
    SetFullScreenDialogMode(1);
    SetFullScreenMenuAutoShow(0);
    SetWindowIconResource(164);
    ChangeWindowMode(1);
    SetRunWhileInactive(1);
    SetMainWindowTitle(gWindowTitle);
}

void RunShutDown() {
    SaveDebugLogs();
    SaveGame(0);
    ShutdownKit();
}

int RunGuardedProcess() {
    ApplyKitSettings();
    BuildWindowMenu(1);
    RunStartUpSequence();
    MeasureRefreshRate();
    while (gQuitRequested == 0) {
        if (RunMainLoopIteration() != 0) break;
    }
    RunShutDown();
    return 0;
}

} // namespace

int MillisecondsSince(int start) {
    return (GetMilliseconds(0) - start) & 0x7FFFFFFF;
}

void MeasureRefreshRate() {
    int reported = GetDisplayRefreshRate();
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
