// The running transition: its start with the capture of the old scene, its step and drawing
// in each composed frame, its natural end, the click that cancels it and the wait for it.
#include "scene/GraphTransition.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitWindow.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransitionInternal.h"
#include "scene/Sound.h"

int gTransition[3] = {};
int gTransitionSource = -1;

namespace {

enum TransitionField { kType = 0, kProgress = 1, kTotal = 2 };

// Transition numbers that change at once instead of running.
constexpr int kChangeAndStepOn = 0;
constexpr int kChangeAndStop = 4;

// Transition types.
constexpr int kCrossFadeFast = 1;
constexpr int kCrossFade = 2;
constexpr int kCrossFadeSlow = 3;
constexpr int kRuleSoftFast = 5;
constexpr int kRuleSoft = 6;
constexpr int kRuleSoftSlow = 7;
constexpr int kRuleHardFast = 8;
constexpr int kRuleHard = 9;
constexpr int kRuleHardCatchingUp = 10;
constexpr int kFirstBlinds = 11;
constexpr int kLastBlinds = 14;
constexpr int kCircleOpening = 17;
constexpr int kCircleClosing = 18;
constexpr int kRulePicture = 126;
constexpr int kTimedCrossFade = 127;

// A timed cross-fade lasts (n - 127) x 100 milliseconds, counted down by 17 a frame.
constexpr int kTimedUnit = 100;
constexpr int kTimedStep = 17;
// Keeps progress x 255 within an int.
constexpr int64_t kLongestTimedFade = INT_MAX / 255;

constexpr int kOpaqueStart = 255;
constexpr int kSoftEdge = 64;
constexpr int kHardEdge = 1;

// The built-in mask that each of these transition numbers fades through.
struct BuiltinMaskTransition {
    int type;
    int kind;
};
constexpr BuiltinMaskTransition kBuiltinMaskTransitions[] = {{15, 0}, {16, 1}, {19, 2}, {20, 3},
                                                             {21, 5}, {22, 8}, {23, 9}, {24, 7}};

// -1 for a transition number that uses no built-in mask.
int BuiltinMaskKind(int type) {
    for (const BuiltinMaskTransition& t : kBuiltinMaskTransitions)
        if (t.type == type) return t.kind;
    return -1;
}

bool IsBlinds(int type) {
    return type >= kFirstBlinds && type <= kLastBlinds;
}

bool IsCircle(int type) {
    return type == kCircleOpening || type == kCircleClosing;
}

// The start progress of a numbered transition; false for a number that selects no pattern.
bool StartProgress(int type, int* progress) {
    if ((type >= kCrossFadeFast && type <= kCrossFadeSlow) ||
        (type >= kRuleSoftFast && type <= kRuleHardCatchingUp) || BuiltinMaskKind(type) != -1) {
        *progress = kOpaqueStart;
        return true;
    }
    if (IsBlinds(type) || IsCircle(type)) {
        *progress = 0;
        return true;
    }
    return false;
}

// S[11] as the blinds, circles and built-in masks read it: a value they have no step for is 0.
int TransitionSpeedSetting() {
    const int speed = gVarS[TransitionSpeed];
    return speed >= 0 && speed <= 4 ? speed : 0;
}

int BlindsStep(int progress) {
    static constexpr int kMultiply[] = {1, 3, 1, 1, 1};
    static constexpr int kDivide[] = {1, 1, 2, 3, 4};
    const int speed = TransitionSpeedSetting();
    return progress * kMultiply[speed] / kDivide[speed];
}

int CircleStep(int progress) {
    static constexpr int kMultiply[] = {20, 40, 10, 5, 3};
    return progress * kMultiply[TransitionSpeedSetting()];
}

int BuiltinMaskStep() {
    static constexpr int kStep[] = {8, 16, 4, 2, 1};
    return kStep[TransitionSpeedSetting()];
}

// Progress per frame of the fading types, before the frames behind are counted in.
int FadeStep(int type) {
    switch (type) {
    case kCrossFadeFast:
        return 32;
    case kCrossFade:
        return 16;
    case kCrossFadeSlow:
        return 4;
    case kRuleSoftFast:
        return 16;
    case kRuleSoft:
        return 8;
    case kRuleSoftSlow:
        return 4;
    case kRuleHardFast:
        return 16;
    case kRuleHard:
        return 8;
    default:
        return BuiltinMaskStep();
    }
}

int EffectCounter() {
    // Effects the script must not skip are not cancelled by a click either.
    return gVarS[NoSkipEffects] != 0 ? kUncancellableEffect : kCancellableTransition;
}

// The game area of the last composed frame as a graph; one retry when it cannot be made, else
// none. A game area that fills the back buffer shares its bytes, so the fade starts without
// a copy of the frame.
void CaptureGameArea() {
    DeleteGraphHandle(gTransitionSource);
    gTransitionSource = -1;
    const ScreenPoint o = gScreenOrigin;
    for (int attempt = 0; attempt < 2 && gTransitionSource == -1; ++attempt)
        gTransitionSource = MakeGraphFromScreen(o.x, o.y, o.x + gScreenSize.width, o.y + gScreenSize.height);
}

void Begin(int type, int progress, int total) {
    gTransition[kType] = type;
    gTransition[kProgress] = progress;
    gTransition[kTotal] = total;
    gTransitionCounter = EffectCounter();
}

void EndTransition() {
    gTransition[kType] = 0;
    gTransitionCounter = kNoEffect;
    FreeGraph(gTransitionSource);
    gVarS[TransitionSpeed] = 0;
    FreeBuiltinMask();
}

int DrawSourceFaded(int opacity) {
    SetBlendMode(1, opacity);
    return DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, gTransitionSource, 0);
}

void DrawSourceThroughMask(int mask, int level, int range) {
    DrawBlendMaskGraph(gScreenOrigin.x, gScreenOrigin.y, gTransitionSource, 0, mask, level, range);
}

// The fading types count down to 0 and draw that last frame too; true when it was the last.
bool CountDown(int& progress, int step) {
    progress -= step;
    if (progress >= 0) return false;
    progress = 0;
    return true;
}

// One frame of the running transition; true when it has ended.
bool StepAndDraw() {
    const int k = 1 + gFramesBehind;
    const int type = gTransition[kType];
    int& progress = gTransition[kProgress];
    const int total = gTransition[kTotal];
    SetBlendMode(1, 255);
    if (type >= kCrossFadeFast && type <= kCrossFadeSlow) {
        const bool last = CountDown(progress, FadeStep(type) * k);
        // A cross-fade whose old picture is gone ends at once (all but the middle speed).
        const bool failed = DrawSourceFaded(progress) != 0 && type != kCrossFade;
        return last || failed;
    }
    if (type == kRuleHardCatchingUp) {
        const bool last = CountDown(progress, 4 + 8 * gFramesBehind);
        gFramesBehind = 0;
        DrawSourceThroughMask(gRuleMaskGraph, kOpaqueStart - progress, kHardEdge);
        return last;
    }
    if (type >= kRuleSoftFast && type <= kRuleHard) {
        const bool last = CountDown(progress, FadeStep(type) * k);
        DrawSourceThroughMask(gRuleMaskGraph, kOpaqueStart - progress,
                              type >= kRuleHardFast ? kHardEdge : kSoftEdge);
        return last;
    }
    if (BuiltinMaskKind(type) != -1) {
        const bool last = CountDown(progress, FadeStep(type) * k);
        DrawSourceThroughMask(gBuiltinMaskGraph, kOpaqueStart - progress, kSoftEdge);
        return last;
    }
    if (IsBlinds(type)) {
        progress += k;
        const int end = BlindsEnd(type);
        const int v = BlindsStep(progress);
        // The last frame shows the pattern at its last step.
        DrawBlinds(type, v > end ? end - 1 : v);
        return v > end;
    }
    if (IsCircle(type)) {
        progress += k;
        const int v = CircleStep(progress);
        if (v > CircleEnd()) return true;
        DrawCircle(type, v);
        return false;
    }
    // The timed kinds count down by time, not by frames behind, and end on reaching 0.
    if (type == kRulePicture) {
        const bool last = CountDown(progress, kTimedStep) || progress == 0;
        DrawSourceThroughMask(gRuleMaskGraph, kOpaqueStart - progress * 255 / total, kSoftEdge);
        return last;
    }
    if (type == kTimedCrossFade) {
        const bool last = CountDown(progress, kTimedStep) || progress == 0;
        DrawSourceFaded(progress * 255 / total);
        return last;
    }
    return true;
}

} // namespace

void StartTransition(int transition) {
    if (transition == kChangeAndStop) {
        gStepsToRunOn = 0;
        gStopStepping = 1;
        return;
    }
    if (transition == kChangeAndStepOn) {
        gStopStepping = 0;
        gStepsToRunOn = 1;
        return;
    }
    if (gVarS[NoSkipEffects] == 0 && (gSkipping != 0 || gVarG[FastEffects] != 0)) return;
    int type = transition, progress = 0, total = 0;
    if (transition > kTimedCrossFade) {
        type = kTimedCrossFade;
        progress = total = static_cast<int>(
            std::min((int64_t{transition} - kTimedCrossFade) * kTimedUnit, kLongestTimedFade));
    } else if (!StartProgress(type, &progress)) {
        // Numbers that select no pattern (-1, 25 to 127) change nothing, as -1 does.
        return;
    }
    gVarS[TransitionSkipped] = 0;
    CaptureGameArea();
    if (BuiltinMaskKind(type) != -1) MakeTransitionMask(BuiltinMaskKind(type));
    gStepsToRunOn = 0;
    gStopStepping = 1;
    Begin(type, progress, total);
}

void StartRuleTransition(int speed, const std::string& name) {
    LoadRuleMask(name);
    if (speed <= 0) return;
    CaptureGameArea();
    Begin(kRulePicture, speed, speed);
}

void DrawTransition() {
    if (StepAndDraw()) EndTransition();
}

void CancelTransition() {
    gVarS[TransitionSkipped] = 1;
    EndTransition();
}

void ResetTransitionState() {
    EndTransition();
    LoadRuleMask("");
}

void WaitTransition() {
    while (gTransitionCounter != kNoEffect) {
        // The window stays answerable; closing it ends the wait and then the game.
        if (ProcessWindowMessages() == -1) {
            EndTransition();
            return;
        }
        UpdateSound();
        RenderFrame();
        PresentFrame();
        ++gFrameCount;
    }
}
