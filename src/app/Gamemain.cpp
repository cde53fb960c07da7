#include "app/Gamemain.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/Input.h"
#include "app/ModeTable.h"
#include "core/AppServices.h"
#include "core/FrameClock.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphBackground.h"
#include "scene/GraphCache.h"
#include "scene/Makescr.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/TimedEvents.h"
#include "scene/Win.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/System.h"
#include "screens/View.h"
#include "script/Script.h"

namespace {

// The interpreter's share of a 16 ms frame, counted from the start of the main-loop
// iteration; the rest is left for composing and presenting.
constexpr int kStepBudgetMs = 12;
// The headless clock stands still while the script steps, so there the share is counted in
// steps instead: a fixed number keeps a replay the same on every machine and still
// lets a script loop without a wait yield once per frame.
constexpr int kHeadlessStepBudget = 1000;
// A chain of forced steps ends the frame after this many. A script holds at most 15000
// records, so a longer chain can only be a loop that would never let the frame end.
constexpr int kForcedStepCeiling = 100000;
// A blocking effect's frame that ran later than this many frames drops its lateness instead
// of catching it up.
constexpr int kMaxFramesBehindInBlockingFrame = 8;

void (*gFrameWorkHook)() = nullptr;
bool gForcedLoopReported = false;

void ComposeFrame() {
    RenderFrame();
    if (gFrameWorkHook != nullptr) gFrameWorkHook();
}

// Where the next step starts: the sub-script's slot while one runs, else the main slot.
struct StepPlace {
    int slot;
    int position;
    bool operator==(const StepPlace&) const = default;
};

StepPlace NextStepPlace() {
    const int slot = gVarS[SubScriptRunning] != 0 ? 1 : 0;
    return {slot, gScriptSlots[slot].pos};
}

bool StepBudgetUsed(int steps) {
    if (MillisecondsSince(gFrameStartTime) > kStepBudgetMs) return true;
    return GetKitBackend() == KitBackendKind::Headless && steps >= kHeadlessStepBudget;
}

void ReportForcedLoop() {
    if (gForcedLoopReported) return;
    gForcedLoopReported = true;
    const int slot = NextStepPlace().slot;
    ReportScriptMessage(kRunTimeMessage,
                        gScriptSlots[slot].name + Utf8ToSjis(" line ") +
                            std::to_string(gScriptSlots[slot].line) +
                            Utf8ToSjis(": forced steps go round without end; the frame ends"));
}

// Ordinary steps run back to back within the budget; forced steps run regardless of what
// the step returned and of the clock. A step that did not move (refused, waiting, or a
// damaged record) would only run again as it did, so no count forces it, and a script that
// has stopped has no next step to force.
void RunScriptSteps() {
    // A script step may change anything on screen.
    MarkFrameChanged();
    int forcedInARow = 0;
    for (int steps = 1;; ++steps) {
        const StepPlace before = NextStepPlace();
        int result = StepScript(0);
        if (gGameMode == kScriptEndedMode) {
            gStopStepping = 0;
            gStepsToRunOn = 0;
            return;
        }
        const bool moved = NextStepPlace() != before;
        if (moved && (gStepsToRunOn > 0 || gVarS[ForceSteps] > 0)) {
            if (++forcedInARow >= kForcedStepCeiling) {
                ReportForcedLoop();
                return;
            }
            if (gStepsToRunOn > 0) {
                --gStepsToRunOn;
            } else {
                --gVarS[ForceSteps];
            }
            gStopStepping = 0;
            continue;
        }
        forcedInARow = 0;
        gForcedLoopReported = false;
        if (gStopStepping != 0) {
            gStopStepping = 0;
            gStepsToRunOn = 0;
            return;
        }
        if (gTransitionCounter != 0 || result == 1) return;
        if (StepBudgetUsed(steps)) return;
    }
}

// Wait states 1 and 2: the page turns by itself once the countdown has run out, but never
// while the voice still speaks.
void AdvanceAutomatically() {
    if (gTextBusy != 0 || gAutoMode == 0 || gAutoCountdown == 0) return;
    --gAutoCountdown;
    if (gAutoCountdown == 0 && IsVoicePlaying()) gAutoCountdown = 1;
    if (gAutoCountdown != 0) return;
    if (gScriptWaitState == kWaitPageClick) EndMessagePage();
    gScriptWaitState = kWaitNone;
}

void RunFrameLogic() {
    if (gTimedWaitMs != 0) {
        int64_t left = int64_t{gTimedWaitMs} - kLogicFrameMs - kLogicFrameMs * int64_t{gFramesBehind};
        gTimedWaitMs = static_cast<int>(std::max<int64_t>(left, 0));
        return;
    }
    if (gTransitionCounter != 0 || gConfirmPanelType != 0) return;
    if (gOverlayMode == kNoOverlay && gLastOverlayMode != kNoOverlay) UpdateQuickButtonHover();
    gLastOverlayMode = gOverlayMode;
    // An open overlay holds the game's own logic unless it leaves the frame to it.
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode); overlay.step != nullptr) {
        overlay.step();
    } else if (const ModeHandlers& mode = GameModeHandlers(gGameMode); mode.step != nullptr) {
        mode.step();
    }
}

} // namespace

void RunAdventureLogic() {
    // Skipping releases the click waits before the dispatch, so the script steps on in
    // the same frame.
    if (gSkipping != 0) {
        if (gScriptWaitState == kWaitPageClick) {
            EndMessagePage();
            gScriptWaitState = kWaitNone;
        } else if (gScriptWaitState == kWaitClick) {
            gScriptWaitState = kWaitNone;
        }
    }
    switch (gScriptWaitState) {
    case kWaitNone:
        RunScriptSteps();
        break;
    case kWaitPageClick:
    case kWaitClick:
        AdvanceAutomatically();
        break;
    case kWaitVoice:
        if (!IsVoicePlaying()) gScriptWaitState = kWaitNone;
        break;
    case kWaitSoundEffect:
        if (!IsOneShotSePlaying()) gScriptWaitState = kWaitNone;
        break;
    case kWaitBoth:
        if (!IsVoicePlaying() && !IsOneShotSePlaying()) gScriptWaitState = kWaitNone;
        break;
    case kWaitBgZoom:
        if (gVarS[BgZoomFramesLeft] == 0) gScriptWaitState = kWaitNone;
        break;
    default:
        break;
    }
    RunTimedEvents();
    StepManpu();
}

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
    gFramesBehind = elapsed < kLogicFrameMs ? 0 : elapsed / kLogicFrameMs;
    if (gFramesBehind > kMaxFramesBehindInBlockingFrame) gFramesBehind = 0;
    PresentFrame();
    return gFramesBehind;
}

void ResetScene() {
    CloseSystemMenu();
    SetMessageWindowType(0);
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode); overlay.close != nullptr)
        overlay.close();

    // Ending zoom mode frees the zoom's bake as well.
    ClearBackgroundComposite();
    ClearOverlayPicture();

    StopManpu(-1);
    ClearSprite(kEverySpriteSlot);
    gStepsToRunOn = 0;
    DeleteObjectSlot(-1);
    LoadFace("", 0);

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
    gVarS[SavedWindowType] = -1;
    SetMessageWindowType(0);

    if (gVarS[PlayState] == kRecollection) {
        CloseViewer();
        gVarS[PlayState] = kOutsideGame;
    }
    if (const ModeHandlers& mode = GameModeHandlers(gGameMode); mode.close != nullptr) mode.close();
    gScriptWaitState = kWaitNone;
    EndMessagePage();
}

void ResetModes() {
    gGameMode = kScriptEndedMode;
    gOverlayMode = kNoOverlay;
    gScriptWaitState = kWaitNone;
    gTransitionCounter = kNoEffect;
    gConfirmPanelType = kNoPanel;
    gSystemMenuType = kNoSystemMenu;
    gManpuWaitMode = kNoManpuWait;
    gTitleMode = kIntoGame;
    gSaveControlUsed = 0;
    gTimedWaitMs = 0;
    gStepsToRunOn = 0;
    gStopStepping = 0;
    gClickWaitState = kClickWaitIdle;
    gRollStepScript = 0;
    gLastOverlayMode = kNoOverlay;
}

void ReleaseSceneResources(int /*mode*/) {
    FlushPicturesNotShown();
    StopLoopVoices();
}

void SetFrameWorkHook(void (*hook)()) {
    gFrameWorkHook = hook;
}
