// The routers: each event goes to the open panel, overlay or game mode, which decides about
// precedence between the screens.
#include "app/Input.h"

#include "app/ModeTable.h"
#include "core/AppServices.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitMovie.h"
#include "scene/FrameChange.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Log.h"
#include "screens/System.h"
#include "screens/View.h"

namespace {

// gShortcutDisabled entries.
constexpr int kShortcutScreenMode = 0;
constexpr int kShortcutQuickSaveLoad = 1;
constexpr int kShortcutAuto = 2;
constexpr int kShortcutReplayVoice = 3;
constexpr int kShortcutWheelKeys = 4;
constexpr int kShortcutReviewKeys = 5;

// Any play state other than kOutsideGame passes, recollection included. Only the quick-save key
// asks for kPlaying itself.
bool InGame() {
    return gVarS[PlayState] != kOutsideGame;
}
// A nonzero entry in gShortcutDisabled switches off that group of keys; zero leaves them on.
bool ShortcutEnabled(int entry) {
    return gShortcutDisabled[entry] == 0;
}

bool PointerBeyondGameArea() {
    // A coordinate equal to the size is already outside: x = 800 with a width of 800 fails.
    // Negative coordinates pass this test.
    return gMousePos[0] >= gScreenSize.width || gMousePos[1] >= gScreenSize.height;
}

void StopVoiceUnlessKept() {
    if (gVarG[KeepVoiceOnClick] == 0) StopVoice();
}

// A page waiting after its text: a click shows what is still being revealed, or ends it.
void AdvanceTextPage() {
    // While characters are still appearing, the first click only completes them, so a second click
    // is needed to end the page. Clearing the wait state lets the script go on.
    if (gTextBusy != 0) {
        RevealAllCharacters();
    } else {
        EndMessagePage();
        gScriptWaitState = kWaitNone;
    }
}

// A click ends a full-screen animation unless the script forbids it; the click itself goes on.
void StopFullScreenAnimation() {
    if (gVarS[MovieNoSkip] == 1) return;
    // The picture sequence runs while gFullMovieMode is 0 and gJpgSequenceFps is nonzero; zeroing
    // the fps ends it. Its one-shot sound fades out, and the window menu returns to state 0.
    if (gFullMovieMode == 0 && gJpgSequenceFps != 0) {
        MarkFrameChanged();
        FreeGraph(gJpgSequenceGraph);
        FadeOutOneShotSe();
        gJpgSequenceFps = 0;
        gTransitionCounter = 0;
        UpdateWindowMenuState(0);
    } else if (gFullMovieMode == 2 && gMovieEnded == 0 && gFullMovieGraph != -1) {
        MarkFrameChanged();
        PauseMovieGraph(gFullMovieGraph);
        gMovieEnded = 0;
        gJpgSequenceFps = 0;
        gTransitionCounter = 0;
        // The movie's decoder lets go of its graph only after it has seen the stop.
        Sleep(100);
        FreeGraph(gFullMovieGraph);
        Sleep(100);
    }
}

// A left press moves the text on by the script's wait state.
int AdvanceByClick(int pressed) {
    // A press without the left bit, for example right only, is left unconsumed.
    if ((pressed & kMouseLeft) == 0) return 0;
    // With no wait, a click only completes busy text. Every click, voice and sound-effect wait
    // ends on a click. The background zoom swallows the click and keeps its wait. An unknown wait
    // state leaves the press unconsumed.
    switch (gScriptWaitState) {
    case kWaitNone:
        RevealAllIfBusy();
        return 1;
    case kWaitPageClick:
        AdvanceTextPage();
        return 1;
    case kWaitClick:
    case kWaitVoice:
    case kWaitSoundEffect:
    case kWaitBoth:
        gScriptWaitState = kWaitNone;
        return 1;
    case kWaitBgZoom:
        return 1;
    default:
        return 0;
    }
}

int WheelKey(int delta) {
    // The wheel keys pass through the same routing as a real notch, with +2 or -2. OnMouseWheel's
    // result is dropped, so the key always counts as consumed.
    gWheelDelta = delta;
    OnMouseWheel();
    return 1;
}

int SpaceKey() {
    // A hidden window comes back. A visible one goes through the hide-window quick button, whose
    // own block checks may still refuse it, though the key is consumed anyway.
    if (gOverlayMode == kWindowHiddenOverlay) {
        ShowHiddenWindow();
        return 1;
    }
    if (gVarS[WindowVisible] == 0) return 0;
    ExecuteQuickButton(kActionHideWindow);
    return 1;
}

int PageUpKey() {
    // While review is open, the key scrolls back like a +2 notch. Otherwise review starts only in
    // game modes numbered from kAdventureMode to kClickMapMode.
    if (gOverlayMode == kReviewOverlay) {
        gWheelDelta = 2;
        HandleReviewWheel();
        return 1;
    }
    if (gGameMode < kAdventureMode || gGameMode > kClickMapMode) return 0;
    StartReviewMode();
    return 1;
}

int PageDownKey() {
    if (gOverlayMode != kReviewOverlay) return 0;
    gWheelDelta = -2;
    HandleReviewWheel();
    return 1;
}

int QuickButtonKey(int action) {
    ExecuteQuickButton(action);
    return 1;
}

} // namespace

// Clears the overlay before the sound volumes are applied again, the reverse of OpenPanicPicture,
// which sets the overlay first. The picture's graph is freed last.
void ClosePanicPicture() {
    gOverlayMode = kNoOverlay;
    ApplySoundVolumes();
    FreeGraph(gPanicGraph);
}

int PressAdventure(int pressed) {
    // The current command wait ends even for a press outside the game area. A press during
    // skipping or auto mode only stops that mode, so it never also advances the text.
    FinishCurrentCommandWait();
    if (PointerBeyondGameArea()) return 0;
    if (gSkipping != 0) {
        SetSkipping(0);
        gSkipRequest = 0;
        UpdateQuickButtonHover();
        return 1;
    }
    if (gAutoMode != 0) {
        gAutoMode = 0;
        UpdateQuickButtonHover();
        return 1;
    }
    if (HandleQuickButtonClick(pressed) != 0) return 1;
    return AdvanceByClick(pressed);
}

// The wheel over the story: towards the player it reads on, away from the player it looks
// back.
int WheelOverStory(int delta) {
    if (PointerBeyondGameArea()) return 0;
    // A negative delta reads on and is consumed whatever the wait state. A positive delta, or
    // zero, looks back, but not while text is still appearing.
    if (delta < 0) {
        StopVoiceUnlessKept();
        if (gScriptWaitState == kWaitPageClick) {
            AdvanceTextPage();
        } else if (gScriptWaitState == kWaitClick) {
            gScriptWaitState = kWaitNone;
        }
        return 1;
    }
    if (gTextBusy != 0) return 0;
    if (gVarG[WheelOpensBacklog] != 0) {
        OpenBacklog();
    } else {
        StartReviewMode();
    }
    return 1;
}

int OnMouseDown(int pressed) {
    // Only game modes flagged systemMenus offer the press to the system menus, and only while
    // gSelectCancelTarget is 0.
    if (GameModeHandlers(gGameMode).systemMenus && gSelectCancelTarget == 0 &&
        HandleSystemMenuPress(pressed) != 0)
        return 1;
    // Above the letterboxed game area only the system menus answer.
    if (gMousePos[1] < 0) return 0;
    // An open confirm panel takes every press, and nothing below it sees the press.
    if (gConfirmPanelType != 0) {
        HandleConfirmPanelPress(pressed);
        return 1;
    }
    // A timed wait is cut short unless NoSkipEffects is set. This step and the next two act even
    // when a later handler consumes the press.
    if (gTimedWaitMs != 0 && gVarS[NoSkipEffects] == 0) gTimedWaitMs = 0;
    if ((pressed & kMouseLeft) != 0) StopVoiceUnlessKept();
    if (gClickWaitState == kClickWaitWaiting) gClickWaitState = kClickWaitClicked;
    // An overlay whose press handler returns 0 passes the press on to the game mode.
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode);
        overlay.press != nullptr && overlay.press(pressed) != 0)
        return 1;
    if (gVarS[ForcedAutoSpeed] != 0 || gTitleMode == kLockedTitle) return 0;
    // The animation is stopped, but the press is still reported as not consumed.
    if (gTransitionCounter == kUncancellableEffect) {
        StopFullScreenAnimation();
        return 0;
    }
    if (gTransitionCounter == kCancellableTransition) {
        CancelTransition();
        return 1;
    }
    if (gManpuWaitMode == kManpuWaitForClick && (pressed & kMouseLeft) != 0) {
        FinishManpuOnClick();
        return 1;
    }
    const ModeHandlers& mode = GameModeHandlers(gGameMode);
    return mode.press != nullptr ? mode.press(pressed) : AdvanceByClick(pressed);
}

int OnMouseUp(int released) {
    // Unlike a press, an overlay's release handler decides alone: its 0 does not pass the release
    // to the game mode. The wheel and hover follow this same rule.
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode); overlay.release != nullptr)
        return overlay.release(released);
    const ModeHandlers& mode = GameModeHandlers(gGameMode);
    return mode.release != nullptr ? mode.release(released) : 0;
}

void OnMouseMove() {
    // A confirm panel takes the pointer. Otherwise an overlay's hover replaces the game mode's,
    // and the system menus track the pointer before the mode's own hover.
    if (gConfirmPanelType != 0) {
        TrackConfirmPanelMouse();
        return;
    }
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode); overlay.hover != nullptr) {
        overlay.hover();
        return;
    }
    const ModeHandlers& mode = GameModeHandlers(gGameMode);
    if (mode.systemMenus) TrackSystemMenuMouse();
    if (mode.hover != nullptr) mode.hover();
}

int OnMouseWheel() {
    // The wheel is ignored while a picture sequence plays. An open confirm panel swallows it.
    if (gJpgSequenceFps != 0) return 0;
    if (gConfirmPanelType != 0) return 1;
    // The viewer scrolls by the wheel even outside a game.
    if (gGameMode == kViewerMode) {
        HandleViewerWheel();
        return 1;
    }
    if (!InGame()) return 0;
    if (const ModeHandlers& overlay = OverlayHandlers(gOverlayMode); overlay.wheel != nullptr)
        return overlay.wheel(gWheelDelta);
    const ModeHandlers& mode = GameModeHandlers(gGameMode);
    return mode.wheel != nullptr ? mode.wheel(gWheelDelta) : 0;
}

int OnKeyDown(int code) {
    // The name entry takes every key for itself.
    if (gConfirmPanelType == kNameEntryPanel) return 1;
    switch (code) {
    // Code 1 acts as a right press and codes 28 and 156 as a left press. The key is consumed
    // whatever the press handling returns.
    case 1:
        OnMouseDown(kMouseRight);
        return 1;
    case 28:
    case 156:
        OnMouseDown(kMouseLeft);
        return 1;
    case 29:
    // Skipping stays on only until OnKeyUp sees one of these codes again.
    case 157:
        StopVoice();
        SetSkipping(1);
        gCtrlSkip = 1;
        return 1;
    case 17:
        if (!ShortcutEnabled(kShortcutScreenMode)) return 0;
        // Any mode other than the maximised window, full screen included, goes to the maximised
        // window. The maximised window goes back to window mode.
        ChooseScreenMode(gScreenModeSetting == kMaximisedWindowMode ? kWindowMode : kMaximisedWindowMode);
        return 1;
    case 14:
        return InGame() ? QuickButtonKey(kActionBacklog) : 0;
    case 19:
        return ShortcutEnabled(kShortcutReplayVoice) && InGame() ? QuickButtonKey(kActionReplayVoice) : 0;
    case 30:
        return ShortcutEnabled(kShortcutAuto) && InGame() ? QuickButtonKey(kActionAuto) : 0;
    case 31:
        return ShortcutEnabled(kShortcutQuickSaveLoad) && gVarS[PlayState] == kPlaying
                   ? QuickButtonKey(kActionQuickSave)
                   : 0;
    case 38:
        // Quick load works from the title too: it starts a game.
        return ShortcutEnabled(kShortcutQuickSaveLoad) ? QuickButtonKey(kActionQuickLoad) : 0;
    case 57:
        return InGame() ? SpaceKey() : 0;
    case 200:
        return ShortcutEnabled(kShortcutWheelKeys) && InGame() ? WheelKey(2) : 0;
    case 208:
        return ShortcutEnabled(kShortcutWheelKeys) && InGame() ? WheelKey(-2) : 0;
    case 201:
        return ShortcutEnabled(kShortcutReviewKeys) && InGame() ? PageUpKey() : 0;
    case 209:
        return ShortcutEnabled(kShortcutReviewKeys) && InGame() ? PageDownKey() : 0;
    default:
        return 0;
    }
}

int OnKeyUp(int code) {
    // Only the two hold-to-skip codes are handled. Their release turns skipping off even when the
    // skip button started it.
    if (code != 29 && code != 157) return 0;
    SetSkipping(0);
    gCtrlSkip = 0;
    return 1;
}
