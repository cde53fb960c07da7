// The routers: each event goes to the open panel, overlay or game mode, which decides about
// precedence between the screens.
#include "core/Input.h"

#include "core/Global.h"
#include "core/ScreenMode.h"
#include "core/WindowMenu.h"
#include "kit/KitClock.h"
#include "kit/KitDraw.h"
#include "kit/KitMovie.h"
#include "scene/Graph.h"
#include "scene/GraphTransition.h"
#include "scene/Manpu.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Roll.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/System.h"
#include "screens/View.h"
#include "script/ScriptVariables.h"
#include "title/Title_uniq.h"

namespace {

// Indexes into gVarG. When the first is not 0, wheeling back over the story opens the backlog
// instead of review mode. When the second is not 0, a left press leaves the voice playing.
constexpr int kWheelOpensBacklog = 56;
constexpr int kKeepVoiceOnClick = 63;
constexpr int kWindowFadeInMs = 500;

// Quick-button actions.
constexpr int kActionHideWindow = 2;
// Actions that keys hand to ExecuteQuickButton, the same as their quick buttons.
constexpr int kActionBacklog = 3;
constexpr int kActionAuto = 4;
constexpr int kActionQuickSave = 5;
constexpr int kActionQuickLoad = 6;
constexpr int kActionReplayVoice = 10;

// gShortcutDisabled entries.
constexpr int kShortcutScreenMode = 0;
// Indexes into gShortcutDisabled. An entry that is not 0 turns its keys off, and OnKeyDown then
// returns 0 for them.
constexpr int kShortcutQuickSaveLoad = 1;
constexpr int kShortcutAuto = 2;
constexpr int kShortcutReplayVoice = 3;
constexpr int kShortcutWheelKeys = 4;
constexpr int kShortcutReviewKeys = 5;

// Most keys and the wheel (outside viewer mode 5) do nothing while this is false.
bool InGame() {
    return gVarS[PlayState] != 0;
}
bool ShortcutEnabled(int entry) {
    return gShortcutDisabled[entry] == 0;
}

// Only the right and bottom edges are tested. OnMouseDown has already turned away a press above
// the game area.
bool PointerBeyondGameArea() {
    return gMousePos[0] >= gScreenSize.width || gMousePos[1] >= gScreenSize.height;
}

void StopVoiceUnlessKept() {
    if (gVarG[kKeepVoiceOnClick] == 0) StopVoice();
}

// Leaves overlay 1 by fading the window in over 500 ms. Clearing gOverlayMode sends later events
// to the game mode again.
void ShowHiddenWindow() {
    UpdateWindowMenuState(0);
    StartWindowFadeIn(kWindowFadeInMs);
    gOverlayMode = 0;
}

// A page waiting after its text: a click shows what is still being revealed, or ends it.
void AdvanceTextPage() {
    if (gTextBusy != 0) {
        RevealAllCharacters();
    } else {
        EndMessagePage();
        // Clearing the wait state lets the script run on past the page.
        gScriptWaitState = 0;
    }
}

// -1 marks the handle as gone, which StopFullScreenAnimation tests before deleting a movie graph.
void DeleteGraphAndForget(int& graph) {
    DeleteGraphHandle(graph);
    graph = -1;
}

// A click ends a full-screen animation unless the script forbids it; the click itself goes on.
void StopFullScreenAnimation() {
    if (gVarS[MovieNoSkip] == 1) return;
    // A JPG sequence runs in full-movie mode 0 with a frame rate set. A movie graph runs in mode 2
    // until it has ended. In any other state the click stops nothing.
    if (gFullMovieMode == 0 && gJpgSequenceFps != 0) {
        DeleteGraphAndForget(gJpgSequenceGraph);
        FadeOutOneShotSe();
        gJpgSequenceFps = 0;
        gTransitionCounter = 0;
        UpdateWindowMenuState(0);
    } else if (gFullMovieMode == 2 && gMovieEnded == 0 && gFullMovieGraph != -1) {
        PauseMovieGraph(gFullMovieGraph, 0);
        gMovieEnded = 0;
        gJpgSequenceFps = 0;
        gTransitionCounter = 0;
        // The movie's decoder lets go of its graph only after it has seen the stop.
        Sleep(100);
        DeleteGraphAndForget(gFullMovieGraph);
        Sleep(100);
    }
}

// Each of overlays 1 to 7 takes every press. A return of 0 means no overlay is open, and the press
// goes on to transitions and the game mode.
int PressOverlay(int pressed) {
    switch (gOverlayMode) {
    case 1:
        ShowHiddenWindow();
        return 1;
    case 2:
        HandleBacklogClick(pressed);
        return 1;
    case 3:
        HandleReviewClick(pressed);
        return 1;
    case 4:
        HandleConfigPress(pressed);
        return 1;
    case 5:
        HandleSaveScreenClick(pressed);
        return 1;
    case 6:
        HandleCustomOverlayPress(pressed);
        return 1;
    case 7:
        // Overlay 7 closes on any press: volumes are applied again and its picture is deleted.
        gOverlayMode = 0;
        ApplySoundVolumes();
        DeleteGraphAndForget(gPanicGraph);
        return 1;
    default:
        return 0;
    }
}

// A left press moves the text on by the script's wait state.
int AdvanceByClick(int pressed) {
    if ((pressed & kMouseLeft) == 0) return 0;
    // Wait 0 only finishes revealing. Wait 1 finishes or ends the page. Waits 2 to 5 are released.
    // Wait 7 swallows the press unchanged. Any other wait leaves it unconsumed.
    switch (gScriptWaitState) {
    case 0:
        RevealAllIfBusy();
        return 1;
    case 1:
        AdvanceTextPage();
        return 1;
    case 2:
    case 3:
    case 4:
    case 5:
        gScriptWaitState = 0;
        return 1;
    case 7:
        return 1;
    default:
        return 0;
    }
}

// The order matters. A press while skipping or in auto mode only stops that mode, so it neither
// advances nor hits a quick button. Example: during auto, the first click stops auto and the
// second advances.
int PressAdventure(int pressed) {
    FinishCurrentCommandWait();
    if (PointerBeyondGameArea()) return 0;
    if (gSkipping != 0) {
        gSkipping = 0;
        gSkipRequest = 0;
        gVarS[Skipping] = 0;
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

int PressGameMode(int pressed) {
    switch (gGameMode) {
    case 1:
        return PressAdventure(pressed);
    case 2:
        if (HandleQuickButtonClick(pressed) != 0) return 1;
        // A mode 2 press that no quick button takes goes on into mode 3's handling.
        [[fallthrough]];
    case 3:
        if (gMapHasNoBase != 0 && HandleQuickButtonClick(pressed) != 0) return 1;
        HandleSelectionInput(pressed);
        return 1;
    case 4:
        FinishCurrentCommandWait();
        HandleBattlePress(pressed);
        return 1;
    case 5:
        HandleViewerClick(pressed);
        return 1;
    case 7:
        HandleRollClick(pressed);
        return 1;
    case 9:
        HandleFlowchartClick(pressed);
        return 1;
    case 10:
        HandleCustomModePress(pressed);
        return 1;
    // Modes 0, 6, 8 and above 10 advance text like a plain story click. Every other mode consumes
    // the press.
    default:
        return AdvanceByClick(pressed);
    }
}

void MoveOverGameMode() {
    switch (gGameMode) {
    case 1:
        UpdateQuickButtonHover();
        break;
    case 2:
        UpdateQuickButtonHover();
        UpdateSelectionHover();
        if (gMapHasNoBase != 0) UpdateQuickButtonHover();
        break;
    case 3:
        UpdateSelectionHover();
        if (gMapHasNoBase != 0) UpdateQuickButtonHover();
        break;
    case 4:
        HitTestBattleButtons();
        break;
    case 5:
        UpdateViewerHover();
        break;
    case 9:
        UpdateFlowchartHover();
        break;
    default:
        break;
    }
}

// The wheel over the story: towards the player it reads on, away from the player it looks
// back.
int WheelOverStory() {
    if (PointerBeyondGameArea()) return 0;
    // A negative delta reads on. The voice stops, a page wait advances and wait 2 is released, and
    // the notch is consumed in every wait state.
    if (gWheelDelta < 0) {
        StopVoiceUnlessKept();
        if (gScriptWaitState == 1) {
            AdvanceTextPage();
        } else if (gScriptWaitState == 2) {
            gScriptWaitState = 0;
        }
        return 1;
    }
    // While text is still being revealed, looking back is refused and the notch goes unconsumed.
    if (gTextBusy != 0) return 0;
    if (gVarG[kWheelOpensBacklog] != 0) {
        OpenBacklog();
    } else {
        StartReviewMode();
    }
    return 1;
}

// Up and Down act as wheel notches of +2 and -2 through OnMouseWheel. Its result is ignored, and
// the key always counts as consumed.
int WheelKey(int delta) {
    gWheelDelta = delta;
    OnMouseWheel();
    return 1;
}

// In overlay 1 Space shows the window again. With the window visible it hides it. Otherwise Space
// goes unconsumed.
int SpaceKey() {
    if (gOverlayMode == 1) {
        ShowHiddenWindow();
        return 1;
    }
    if (gVarS[WindowVisible] == 0) return 0;
    ExecuteQuickButton(kActionHideWindow);
    return 1;
}

// In review mode Page Up scrolls back as one +2 notch. In game modes 1 to 3 it opens review mode,
// and elsewhere it is ignored.
int PageUpKey() {
    if (gOverlayMode == 3) {
        gWheelDelta = 2;
        HandleReviewWheel();
        return 1;
    }
    if (gGameMode < 1 || gGameMode > 3) return 0;
    StartReviewMode();
    return 1;
}

int PageDownKey() {
    if (gOverlayMode != 3) return 0;
    gWheelDelta = -2;
    HandleReviewWheel();
    return 1;
}

int QuickButtonKey(int action) {
    ExecuteQuickButton(action);
    return 1;
}

} // namespace

int OnMouseDown(int pressed) {
    // In game modes 1 to 5 with no selection cancel target, the system menus see the press first,
    // even above the game area.
    if (gGameMode >= 1 && gGameMode <= 5 && gSelectCancelTarget == 0 && HandleSystemMenuPress(pressed) != 0)
        return 1;
    // Above the letterboxed game area only the system menus answer.
    if (gMousePos[1] < 0) return 0;
    if (gConfirmPanelType != 0) {
        HandleConfirmPanelPress(pressed);
        return 1;
    }
    // Any press cuts a timed wait short unless the script forbids skipping effects. This, the
    // voice stop and the click-wait mark happen before any overlay takes the press.
    if (gTimedWaitMs != 0 && gVarS[NoSkipEffects] == 0) gTimedWaitMs = 0;
    if ((pressed & kMouseLeft) != 0) StopVoiceUnlessKept();
    // State 2 records that a press arrived during click wait 1.
    if (gClickWaitState == 1) gClickWaitState = 2;
    if (PressOverlay(pressed) != 0) return 1;
    // With forced auto speed or title mode 3, a press that no overlay took is left unconsumed.
    if (gVarS[ForcedAutoSpeed] != 0 || gTitleMode == 3) return 0;
    if (gTransitionCounter == 1) {
        StopFullScreenAnimation();
        return 0;
    }
    // During a transition (counter 2) the press only cancels it, and the game mode never sees it.
    if (gTransitionCounter == 2) {
        CancelTransition();
        return 1;
    }
    if (gManpuWaitMode == 2 && (pressed & kMouseLeft) != 0) {
        FinishManpuOnClick();
        return 1;
    }
    return PressGameMode(pressed);
}

// Overlays 2, 4 and 6 end their drags and consume the release. In battle (4) and the viewer (5)
// the hold ends but the release stays unconsumed. Mode 9 swallows it.
int OnMouseUp(int released) {
    switch (gOverlayMode) {
    case 2:
        EndBacklogDrag();
        return 1;
    case 4:
        StopConfigDrag(released);
        return 1;
    case 6:
        HandleCustomOverlayRelease(released);
        return 1;
    default:
        break;
    }
    switch (gGameMode) {
    case 4:
        StopChargeAndGuard();
        return 0;
    case 5:
        EndViewerScroll();
        return 0;
    case 9:
        return 1;
    default:
        return 0;
    }
}

// The confirm panel takes all movement. Overlays 2, 4, 5 and 6 keep it from the game mode, while
// other overlays let game-mode hover run underneath.
void OnMouseMove() {
    if (gConfirmPanelType != 0) {
        TrackConfirmPanelMouse();
        return;
    }
    switch (gOverlayMode) {
    case 2:
        UpdateBacklogHover();
        return;
    case 4:
        TrackSystemMenuMouse();
        TrackConfigMouse();
        return;
    case 5:
        TrackSystemMenuMouse();
        UpdateSaveScreenHover();
        return;
    case 6:
        UpdateCustomOverlayHover();
        return;
    default:
        break;
    }
    if (gGameMode >= 1 && gGameMode <= 5) TrackSystemMenuMouse();
    MoveOverGameMode();
}

int OnMouseWheel() {
    // A playing JPG sequence ignores the wheel. An open confirm panel swallows it. Viewer mode 5
    // takes it before the in-game test, so it also works outside a game.
    if (gJpgSequenceFps != 0) return 0;
    if (gConfirmPanelType != 0) return 1;
    if (gGameMode == 5) {
        HandleViewerWheel();
        return 1;
    }
    if (!InGame()) return 0;
    switch (gOverlayMode) {
    case 1:
    case 4:
    case 5:
        return 0;
    case 2:
        HandleBacklogWheel();
        return 1;
    case 3:
        HandleReviewWheel();
        return 1;
    case 6:
        HandleCustomOverlayWheel();
        return 1;
    default:
        break;
    }
    if (gGameMode >= 1 && gGameMode <= 3) return WheelOverStory();
    if (gGameMode == 4) {
        HandleBattleWheel();
        return 1;
    }
    return 0;
}

int OnKeyDown(int code) {
    // The name entry takes every key for itself.
    if (gConfirmPanelType == 1) return 1;
    // Code 1 acts as a right press and 28 or 156 as a left press. Each goes through the whole
    // OnMouseDown path and is consumed whatever that returns.
    switch (code) {
    case 1:
        OnMouseDown(kMouseRight);
        return 1;
    case 28:
    case 156:
        OnMouseDown(kMouseLeft);
        return 1;
    // Skipping is held on while either code is down, whatever has been read. OnKeyUp of the same
    // codes turns it off.
    case 29:
    case 157:
        StopVoice();
        gSkipping = 1;
        gCtrlSkip = 1;
        gVarS[Skipping] = 1;
        return 1;
    case 17:
        if (!ShortcutEnabled(kShortcutScreenMode)) return 0;
        // Toggles screen mode 2 against 0. Any setting other than 2 goes to 2.
        SetScreenMode(gScreenModeSetting == 2 ? 0 : 2);
        return 1;
    case 14:
        return InGame() ? QuickButtonKey(kActionBacklog) : 0;
    case 19:
        return ShortcutEnabled(kShortcutReplayVoice) && InGame() ? QuickButtonKey(kActionReplayVoice) : 0;
    case 30:
        return ShortcutEnabled(kShortcutAuto) && InGame() ? QuickButtonKey(kActionAuto) : 0;
    case 31:
        // Quick save needs PlayState exactly 1, which is stricter than InGame.
        return ShortcutEnabled(kShortcutQuickSaveLoad) && gVarS[PlayState] == 1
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
    // Releasing either skip code clears all three skip flags, however skipping was started.
    if (code != 29 && code != 157) return 0;
    gSkipping = 0;
    gCtrlSkip = 0;
    gVarS[Skipping] = 0;
    return 1;
}
