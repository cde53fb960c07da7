#include "core/Gamemain.h"

#include <algorithm>
#include <cstdint>

#include "core/Global.h"
#include "core/Input.h"
#include "core/Main.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"
#include "scene/FrameChange.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/Makescr.h"
#include "scene/Manpu.h"
#include "scene/Select.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TimedEvents.h"
#include "scene/Win.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Roll.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/System.h"
#include "screens/View.h"
#include "script/Script.h"
#include "script/ScriptVariables.h"
#include "title/Title_uniq.h"

namespace {

// The interpreter's share of a 16 ms frame, counted from the start of the main-loop
// iteration; the rest is left for composing and presenting.
constexpr int kStepBudgetMs = 12;

// Frames left of the running background zoom or pan.
constexpr int kBgZoomFramesLeft = BgZoom + 2;
// The message-window type a save keeps.
constexpr int kSavedWindowType = SaveState + 3;

void (*gFrameWorkHook)() = nullptr;

void ComposeFrame() {
    RenderFrame();
    if (gFrameWorkHook != nullptr) gFrameWorkHook();
}

// Ordinary steps run back to back within the budget; forced steps run regardless of what
// the step returned and of the clock.
void RunScriptSteps() {
    // A script step may change anything on screen.
    MarkFrameChanged();
    for (;;) {
        int result = StepScript(0);
        if (gStepsToRunOn > 0) {
            --gStepsToRunOn;
            gStopStepping = 0;
            continue;
        }
        if (gVarS[ForceSteps] > 0) {
            --gVarS[ForceSteps];
            gStopStepping = 0;
            continue;
        }
        if (gStopStepping != 0) {
            gStopStepping = 0;
            gStepsToRunOn = 0;
            return;
        }
        if (gTransitionCounter != 0 || result == 1) return;
        if (MillisecondsSince(gFrameStartTime) > kStepBudgetMs) return;
    }
}

// Wait states 1 and 2: the page turns by itself once the countdown has run out, but never
// while the voice still speaks.
void AdvanceAutomatically() {
    if (gTextBusy != 0 || gAutoMode == 0 || gAutoCountdown == 0) return;
    --gAutoCountdown;
    if (gAutoCountdown == 0 && IsVoicePlaying()) gAutoCountdown = 1;
    if (gAutoCountdown != 0) return;
    if (gScriptWaitState == 1) EndMessagePage();
    gScriptWaitState = 0;
}

void RunAdventureLogic() {
    // Skipping releases the click waits before the dispatch, so the script steps on in
    // the same frame.
    if (gSkipping != 0) {
        if (gScriptWaitState == 1) {
            EndMessagePage();
            gScriptWaitState = 0;
        } else if (gScriptWaitState == 2) {
            gScriptWaitState = 0;
        }
    }
    switch (gScriptWaitState) {
    case 0:
        RunScriptSteps();
        break;
    case 1:
    case 2:
        AdvanceAutomatically();
        break;
    case 3:
        if (!IsVoicePlaying()) gScriptWaitState = 0;
        break;
    case 4:
        if (!IsOneShotSePlaying()) gScriptWaitState = 0;
        break;
    case 5:
        if (!IsVoicePlaying() && !IsOneShotSePlaying()) gScriptWaitState = 0;
        break;
    case 7:
        if (gVarS[kBgZoomFramesLeft] == 0) gScriptWaitState = 0;
        break;
    default:
        break;
    }
    RunTimedEvents();
    StepManpu();
}

// The modes and overlays with logic of their own in every frame are taken to change the
// picture in every frame.
void RunGameModeLogic() {
    switch (gGameMode) {
    case 1:
        RunAdventureLogic();
        break;
    case 2:
        StepManpu();
        break;
    case 4:
        StepManpu();
        StepBattleLogic();
        MarkFrameChanged();
        break;
    case 5:
        StepViewerScroll();
        MarkFrameChanged();
        break;
    case 7:
        if (gRollStepScript != 0) StepScript(0);
        StepRoll();
        MarkFrameChanged();
        break;
    default:
        // The click map and the flowchart act on input only.
        break;
    }
}

void RunFrameLogic() {
    if (gTimedWaitMs != 0) {
        int64_t left = int64_t{gTimedWaitMs} - 16 - 16 * int64_t{gFramesBehind};
        gTimedWaitMs = static_cast<int>(std::max<int64_t>(left, 0));
        return;
    }
    if (gTransitionCounter != 0 || gConfirmPanelType != 0) return;
    if (gOverlayMode == 0 && gLastOverlayMode != 0) UpdateQuickButtonHover();
    gLastOverlayMode = gOverlayMode;
    switch (gOverlayMode) {
    case 0:
    case 7:
        RunGameModeLogic();
        break;
    case 2:
        RepeatBacklogArrowScroll();
        MarkFrameChanged();
        break;
    case 4:
        TickConfigInputLock();
        break;
    case 6:
        StepCustomOverlay();
        MarkFrameChanged();
        break;
    default:
        break;
    }
}

void CloseOverlay() {
    switch (gOverlayMode) {
    case 1:
        gOverlayMode = 0;
        break;
    case 2:
        CloseBacklog();
        break;
    case 3:
        EndReviewMode();
        break;
    case 4:
        CloseConfigScreen(1);
        break;
    case 5:
        CloseSaveLoadScreen();
        break;
    case 6:
        CloseCustomOverlay();
        break;
    default:
        // The panic picture stays up.
        break;
    }
}

void LeaveSpecialGameMode() {
    switch (gGameMode) {
    case 2:
        EndChoices();
        gGameMode = 1;
        break;
    case 3:
        EndClickMap();
        gGameMode = 1;
        break;
    case 4:
        EndBattle();
        gGameMode = 1;
        break;
    case 5:
        CloseViewer();
        gGameMode = 1;
        break;
    case 7:
        AbortRollMode();
        break;
    case 9:
        CloseFlowchart();
        break;
    default:
        break;
    }
}

} // namespace

void RunFrame() {
    UpdateSound();
    if (PollInput() == 0) {
        RunFrameLogic();
    } else {
        MarkFrameChanged();
    }
    ComposeFrame();
}

int RunBlockingFrame() {
    gFrameStartTime = GetMilliseconds(0);
    PollInput();
    UpdateSound();
    // The effects that block move something in each of their frames.
    MarkFrameChanged();
    ComposeFrame();
    int elapsed = MillisecondsSince(gFrameStartTime);
    gFramesBehind = elapsed < 16 ? 0 : elapsed / 16;
    if (gFramesBehind > 8) gFramesBehind = 0;
    PresentFrame();
    return gFramesBehind;
}

void ResetScene() {
    CloseSystemMenu();
    SetMessageWindowType(0);
    CloseOverlay();

    // Ending zoom mode frees the zoom's bake as well.
    ClearBackgroundComposite();
    ClearOverlayPicture();

    StopManpu(-1);
    gStepsToRunOn = 0;

    StopVoice();
    StopOneShotSe();
    PlayLoopVoices("");
    PlayBgm(0);
    StopSeSlot(255);
    StopMultiSounds();
    gLoopVoiceName.clear();

    gSelectCancelTarget = 0;
    gVarS[Negative] = 0;
    gVarS[ColourTone] = 0;
    gVarS[ForcedAutoSpeed] = 0;
    gVarS[WindowVisible] = 0;
    gVarS[kSavedWindowType] = -1;
    SetMessageWindowType(0);

    if (gVarS[PlayState] == 2) {
        CloseViewer();
        gVarS[PlayState] = 0;
    }
    LeaveSpecialGameMode();
    gScriptWaitState = 0;
    EndMessagePage();
}

void ReleaseSceneResources(int /*mode*/) {
    // An empty name flushes every picture cache.
    LoadCachedPicture("", nullptr, nullptr);
    StopLoopVoices();
}

void SetFrameWorkHook(void (*hook)()) {
    gFrameWorkHook = hook;
}
