// The quick buttons' actions: skipping, auto mode, hiding the window, and the screens and panels
// that the buttons open.
#include <algorithm>

#include "core/AppServices.h"
#include "core/ConfirmTexts.h"
#include "core/Global.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "core/TitleServices.h"
#include "kit/KitDraw.h"
#include "kit/KitPictureLoad.h"
#include "scene/Movie.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "screens/System.h"
#include "screens/SystemDefinitions.h"

namespace {

constexpr int kHideWindowFadeMs = 1000;
constexpr int kSystemSoundQuickButton = 9;
// Auto speed = (kAutoSpeedRange - value) / kAutoSpeedDivisor + 1.
constexpr int kAutoSpeedRange = 255;
constexpr int kAutoSpeedDivisor = 16;
constexpr int kAutoWaitAfterTurnOn = 10;

// Every skip toggle ends auto mode. Skip mode 0 skips only lines already read and turns skipping
// off on unread ones. Mode 1 keeps a pending request on unread lines instead. Any other mode
// toggles regardless.
void ToggleSkip() {
    gAutoMode = 0;
    const bool read = gVarS[LineAlreadyRead] != 0;
    switch (gVarG[SkipMode]) {
    case 0:
        SetSkipping(read ? !gSkipping : 0);
        gSkipRequest = 0;
        break;
    case 1:
        if (read) {
            SetSkipping(!gSkipping);
            gSkipRequest = gSkipping;
        } else {
            gSkipRequest = !gSkipRequest;
            SetSkipping(0);
        }
        break;
    default:
        SetSkipping(!gSkipping);
        gSkipRequest = 0;
        break;
    }
    // The voice stops whenever skipping ends up on.
    if (gSkipping != 0) StopVoice();
}

void HideWindow() {
    // A window already hidden stays as it is, and no overlay opens.
    if (gVarS[WindowVisible] == 0) return;
    UpdateWindowMenuState(3);
    StartWindowFadeOut(kHideWindowFadeMs);
    gOverlayMode = kWindowHiddenOverlay;
}

void ToggleAuto() {
    SetSkipping(0);
    gSkipRequest = 0;
    if (gAutoMode != 0) {
        gAutoCountdown = 0;
        gAutoMode = 0;
        if (gTextBusy == 1) gTextBusy = 2;
        return;
    }
    // With an option table, the setting is an index clamped to the last option and to
    // kSpeedOptionCapacity; for example, 7 with three options picks entry 2. Without a table the
    // raw value is used.
    int value = gVarG[AutoSpeed];
    // A setting saved under another set of options names no option of this one.
    if (gAutoSpeedOptionCount != 0)
        value =
            gAutoSpeedValues[std::clamp(value, 0, std::min(gAutoSpeedOptionCount, kSpeedOptionCapacity) - 1)];
    // The value 255 gives (255 - 255) / 16 + 1 = 1, and 0 gives 255 / 16 + 1 = 16.
    gAutoMode = (kAutoSpeedRange - value) / kAutoSpeedDivisor + 1;
    // A wait already pending gets its auto wait at once, so it can end without a click.
    if (gScriptWaitState != kWaitNone) ComputeAutoWait(kAutoWaitAfterTurnOn);
}

void OpenPanicPicture() {
    RevealAllIfBusy();
    gOverlayMode = kPanicOverlay;
    ApplySoundVolumes();
    DeleteGraphHandle(gPanicGraph);
    gPanicGraph = LoadGraphFile("PANIC.BMP");
    // When the picture cannot be loaded, the overlay is cleared again, so no panic screen stays
    // open.
    if (gPanicGraph == -1) gOverlayMode = kNoOverlay;
}

void AskToExit() {
    // Recollection asks a question of its own and opens a different panel type.
    if (gVarS[PlayState] == kRecollection)
        OpenConfirmPanel(gConfirmTexts[kConfirmEndRecollectionText], kEndRecollectionPanel);
    else
        OpenConfirmPanel(gConfirmTexts[kConfirmExitText], kExitPanel);
}

void RunAction(int number) {
    // SaveControl grades the limits. At 0 everything is allowed. At 1 saving is refused but
    // loading is allowed. At 2 loading is refused too. At 3 or more the configuration is refused
    // as well.
    const int saveControl = gVarS[SaveControl];
    switch (number) {
    case kActionSkip:
        ToggleSkip();
        break;
    case kActionHideWindow:
        HideWindow();
        break;
    case kActionBacklog:
        RevealAllIfBusy();
        OpenBacklog();
        break;
    case kActionAuto:
        ToggleAuto();
        break;
    case kActionQuickSave:
        if (saveControl != 0 || gVarS[PlayState] != kPlaying) break;
        RevealAllIfBusy();
        if (QuickSave() == 0) OpenConfirmPanel(gConfirmTexts[kConfirmQuickSavedText], kFadingNoticePanel);
        break;
    case kActionQuickLoad:
        if (saveControl > 1) break;
        RevealAllIfBusy();
        QuickLoad();
        break;
    case kActionSaveScreen:
        if (saveControl == 0) OpenSaveLoadScreen(1, 0);
        break;
    case kActionLoadScreen:
        RevealAllIfBusy();
        if (saveControl <= 1) OpenSaveLoadScreen(0, 0);
        break;
    case kActionConfig:
        if (saveControl <= 2) OpenConfigScreen(1);
        break;
    case kActionReplayVoice:
        PlayVoice(gLastVoiceName);
        break;
    case kActionExit:
    case kActionExit14:
    case kActionExit15:
        AskToExit();
        break;
    case kActionTitleHook12:
    case kActionTitleHook13:
        RevealAllIfBusy();
        ExecuteCustomQuickButton();
        break;
    case kActionPanic:
        OpenPanicPicture();
        break;
    default:
        break;
    }
}

bool ActionsBlocked() {
    // Any open overlay, panel, pending manpu wait, picture sequence or full movie blocks the
    // buttons. So do the script-ended mode and game modes numbered above kBattleMode.
    return gOverlayMode != kNoOverlay || gGameMode == kScriptEndedMode || gGameMode > kBattleMode ||
           gManpuWaitMode != kNoManpuWait || gJpgSequenceFps != 0 || gFullMovieMode == 2 ||
           gConfirmPanelType != kNoPanel;
}

} // namespace

void ExecuteQuickButton(int number) {
    // Buttons are numbered from 1 to kQuickButtonCount. A number outside that range, or a blocked
    // state, does nothing, and no sound plays.
    if (number < 1 || number > kQuickButtonCount || ActionsBlocked()) return;
    PlaySystemSound(kSystemSoundQuickButton);
    RunAction(number);
    // The hover is cleared before it is computed again, so the one the action leaves behind
    // reflects the state after the action.
    gQuickButtonHover = 0;
    UpdateQuickButtonHover();
}
