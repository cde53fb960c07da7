// The quick buttons over the message window: hover, drawing, click and their actions.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/Input.h"
#include "core/WindowMenu.h"
#include "kit/KitDraw.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphSoftOps.h"
#include "scene/Movie.h"
#include "scene/Select.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WinInternal.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Save.h"
#include "screens/System.h"
#include "screens/SystemDefinitions.h"
#include "script/ScriptVariables.h"
#include "title/Title_uniq.h"

int gQuickButtonHover = 0;
QuickButton gQuickButtons[kQuickButtonCount];

namespace {

// What "_system" says of the quick buttons: QB_TYPE (1 a shared "on" overlay instead of
// per-button hover pictures) and QB_OM_OFS (offset of the hover picture or overlay).
int gQuickButtonType = 0;
int gQuickButtonHoverOffset[2] = {};

enum QuickButtonPicture : int { kNormalPicture = 0, kHoverPicture = 1, kOnPicture = 2 };
constexpr int kSharedOverlayType = 1;
// The shared "on" overlays of QB_TYPE 1: the second belongs to button 2.
struct OverlayPictures {
    int images[2] = {-1, -1};
    int graphs[2] = {-1, -1};
};
OverlayPictures gOnOverlays;

// gSystemLayout entry of the recollection style of buttons 5 to 8: 1 hidden, 2 half opacity.
constexpr int kRecollectionStyleEntry = 91;
constexpr int kRecollectionHidden = 1;
constexpr int kRecollectionHalfOpacity = 2;
constexpr int kZoomGrowth = 10;
constexpr int kZoomShrink = 5;
constexpr int kHideWindowFadeMs = 1000;
constexpr int kSystemSoundHover = 4;
constexpr int kSystemSoundQuickButton = 9;
// Auto speed = (kAutoSpeedRange - value) / kAutoSpeedDivisor + 1.
constexpr int kAutoSpeedRange = 255;
constexpr int kAutoSpeedDivisor = 16;
constexpr int kAutoWaitAfterTurnOn = 10;

void RefreshQuickButtonStates();

QuickButton& Button(int number) {
    return gQuickButtons[number - 1];
}

bool InRecollection() {
    return gVarS[PlayState] == kRecollection;
}
bool SaveOrLoadButton(int number) {
    return number >= kActionQuickSave && number <= kActionLoadScreen;
}
bool SkipRunningOrAsked() {
    return gSkipping != 0 || gSkipRequest != 0;
}

// The screen position of a button's top left corner, dy lower.
ScreenPoint ButtonOrigin(int number, int dy) {
    ScreenPoint at = {gGameConfig[kCfgQuickButtonX + number - 1], gGameConfig[kCfgQuickButtonY + number - 1] + dy};
    if (gGameConfig[kCfgQuickButtonsAbsolute] == 0) {
        at.x += gVarS[WindowX];
        at.y += gVarS[WindowY];
    }
    return at;
}

bool ButtonEnabled(int number) {
    if (gVarS[ForcedAutoSpeed] != 0) return false;
    const bool playing = gVarS[PlayState] == kPlaying;
    switch (number) {
    case kActionSkip:
        return gVarG[SkipMode] != 0 || gVarS[LineAlreadyRead] != 0;
    case kActionQuickSave:
    case kActionSaveScreen:
        return gVarS[SaveControl] == 0 && playing;
    case kActionQuickLoad:
    case kActionLoadScreen:
        return gVarS[SaveControl] <= 1 && playing;
    default:
        return true;
    }
}

// The present button under the pointer that may be used, 0 none.
int ButtonUnderPointer() {
    for (int number = 1; number <= kQuickButtonCount; ++number) {
        const QuickButton& button = Button(number);
        if (button.state == kButtonAbsent || (InRecollection() && SaveOrLoadButton(number))) continue;
        const ScreenPoint at = ButtonOrigin(number, 0);
        if (gMousePos[0] < at.x || gMousePos[0] >= at.x + button.width || gMousePos[1] < at.y ||
            gMousePos[1] >= at.y + button.height)
            continue;
        return ButtonEnabled(number) ? number : 0;
    }
    return 0;
}

bool HoverFrozen() {
    if (gGameMode == kScriptEndedMode || gGameMode >= kBattleMode) return true;
    if (gGameMode == kClickMapMode && gMapHasNoBase == 0) return true;
    return gTransitionCounter != kNoEffect;
}

// The picture a button shows in its state, falling back to the normal one.
int StatePicture(const QuickButton& button, int state) {
    const int wanted = state == kButtonOn ? kOnPicture : state == kButtonHovered ? kHoverPicture : kNormalPicture;
    return button.graphs[wanted] != -1 ? button.graphs[wanted] : button.graphs[kNormalPicture];
}

int ButtonOpacity(int number) {
    if (!InRecollection() || !SaveOrLoadButton(number)) return 255;
    return gSystemLayout[kRecollectionStyleEntry] == kRecollectionHalfOpacity ? 128 : 255;
}

bool ButtonHidden(int number) {
    if (InRecollection() && SaveOrLoadButton(number) &&
        gSystemLayout[kRecollectionStyleEntry] == kRecollectionHidden)
        return true;
    return number == kActionExit && gVarS[PlayState] == kPlaying;
}

// A zoom on its way to its end draws a new frame each frame.
void StepZoom(QuickButton& button, int number) {
    const int zoom = button.zoom;
    if (number == gQuickButtonHover)
        button.zoom = std::min(button.zoom + kZoomGrowth, gQuickButtonZoomMax);
    else
        button.zoom = std::max(button.zoom - kZoomShrink, 0);
    if (button.zoom != zoom) MarkFrameChanged();
}

void DrawButton(const QuickButton& button, ScreenPoint at) {
    if (button.zoom > 0) {
        const int64_t halfWidth = int64_t{button.width} * (button.zoom + 100) / 200;
        const int64_t halfHeight = int64_t{button.height} * (button.zoom + 100) / 200;
        const int cx = at.x + button.width / 2, cy = at.y + button.height / 2;
        DrawGraphStretched(static_cast<int>(cx - halfWidth), static_cast<int>(cy - halfHeight),
                           static_cast<int>(cx + halfWidth), static_cast<int>(cy + halfHeight),
                           StatePicture(button, button.state), 1);
        return;
    }
    if (gQuickButtonType == kSharedOverlayType) {
        DrawGraphAt(at.x, at.y, StatePicture(button, button.state == kButtonOn ? kButtonOn : kButtonNormal), 1);
        return;
    }
    if (button.state == kButtonHovered && button.graphs[kHoverPicture] != -1) {
        at.x += gQuickButtonHoverOffset[0];
        at.y += gQuickButtonHoverOffset[1];
    }
    DrawGraphAt(at.x, at.y, StatePicture(button, button.state), 1);
}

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
    if (gSkipping != 0) StopVoice();
}

void HideWindow() {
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
    int value = gVarG[AutoSpeed];
    // A setting saved under another set of options names no option of this one.
    if (gAutoSpeedOptionCount != 0)
        value = gAutoSpeedValues[std::clamp(value, 0, std::min(gAutoSpeedOptionCount, kSpeedOptionCapacity) - 1)];
    gAutoMode = (kAutoSpeedRange - value) / kAutoSpeedDivisor + 1;
    if (gScriptWaitState != kWaitNone) ComputeAutoWait(kAutoWaitAfterTurnOn);
}

void OpenPanicPicture() {
    RevealAllIfBusy();
    gOverlayMode = kPanicOverlay;
    ApplySoundVolumes();
    DeleteGraphHandle(gPanicGraph);
    gPanicGraph = LoadGraphFile("PANIC.BMP");
    if (gPanicGraph == -1) gOverlayMode = kNoOverlay;
}

void AskToExit() {
    if (InRecollection())
        OpenConfirmPanel(gConfirmTexts[kConfirmEndRecollectionText], kEndRecollectionPanel);
    else
        OpenConfirmPanel(gConfirmTexts[kConfirmExitText], kExitPanel);
}

void RunAction(int number) {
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
        if (saveControl <= 2) OpenConfigScreen(0);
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
    return gOverlayMode != kNoOverlay || gGameMode == kScriptEndedMode || gGameMode > kBattleMode ||
           gManpuWaitMode != kNoManpuWait || gJpgSequenceFps != 0 || gFullMovieMode == 2 ||
           gConfirmPanelType != kNoPanel;
}

void LoadButton(int number) {
    QuickButton& button = Button(number);
    char name[16];
    for (int picture = kNormalPicture; picture <= kOnPicture; ++picture) {
        FreeSoft(button.images[picture]);
        // The hover pictures give way to the shared overlay in QB_TYPE 1.
        if (picture == kHoverPicture && gQuickButtonType == kSharedOverlayType) continue;
        std::snprintf(name, sizeof name, "SYS_QB%02d%c", number, 'A' + picture);
        button.images[picture] = LoadOptionalImage(name);
    }
    button.zoom = 0;
    button.width = button.height = 0;
    button.state = GetSoftImageDimensions(button.images[kNormalPicture], &button.width, &button.height) == 0
                       ? kButtonNormal
                       : kButtonAbsent;
}

} // namespace

void LoadQuickButtonPictures() {
    for (int number = 1; number <= kQuickButtonCount; ++number)
        LoadButton(number);
    const char* overlayNames[2] = {"SYS_QB_ON", "SYS_QB_ON2"};
    for (int i = 0; i < 2; ++i) {
        DeleteSoftImageHandle(gOnOverlays.images[i]);
        gOnOverlays.images[i] = gQuickButtonType == kSharedOverlayType ? LoadOptionalImage(overlayNames[i]) : -1;
    }
    gQuickButtonHover = 0;
}

void RecreateQuickButtonGraphs() {
    for (QuickButton& button : gQuickButtons)
        for (int picture = kNormalPicture; picture <= kOnPicture; ++picture) {
            DeleteGraphHandle(button.graphs[picture]);
            button.graphs[picture] = button.images[picture] != -1 ? MakeGraphFromSoftImage(button.images[picture]) : -1;
        }
    for (int i = 0; i < 2; ++i) {
        DeleteGraphHandle(gOnOverlays.graphs[i]);
        gOnOverlays.graphs[i] = gOnOverlays.images[i] != -1 ? MakeGraphFromSoftImage(gOnOverlays.images[i]) : -1;
    }
}

void ResetQuickButtons() {
    for (QuickButton& button : gQuickButtons) {
        for (int picture = kNormalPicture; picture <= kOnPicture; ++picture) {
            DeleteSoftImageHandle(button.images[picture]);
            DeleteGraphHandle(button.graphs[picture]);
        }
        button = QuickButton{};
    }
    for (int i = 0; i < 2; ++i) {
        DeleteSoftImageHandle(gOnOverlays.images[i]);
        DeleteGraphHandle(gOnOverlays.graphs[i]);
    }
    gOnOverlays = OverlayPictures{};
    gQuickButtonHover = 0;
}

// The hover is refreshed every few frames under a still pointer; only a change is drawn.
void UpdateQuickButtonHover() {
    if (gOverlayMode >= kReviewOverlay || gVarS[WindowVisible] == 0) return;
    int statesBefore[kQuickButtonCount];
    for (int i = 0; i < kQuickButtonCount; ++i)
        statesBefore[i] = gQuickButtons[i].state;
    const int hoverBefore = gQuickButtonHover;
    RefreshQuickButtonStates();
    bool changed = gQuickButtonHover != hoverBefore;
    for (int i = 0; i < kQuickButtonCount; ++i)
        changed = changed || gQuickButtons[i].state != statesBefore[i];
    if (changed) MarkFrameChanged();
}

namespace {

void RefreshQuickButtonStates() {
    for (int number = 1; number <= kQuickButtonCount; ++number) {
        QuickButton& button = Button(number);
        if (button.state > kButtonNormal) button.state = kButtonNormal;
    }
    if (Button(kActionSkip).state == kButtonNormal && SkipRunningOrAsked()) Button(kActionSkip).state = kButtonOn;
    if (Button(kActionAuto).state == kButtonNormal && gAutoMode != 0) Button(kActionAuto).state = kButtonOn;
    if (HoverFrozen()) return;
    const int hover = ButtonUnderPointer();
    if (hover != 0) Button(hover).state = kButtonHovered;
    if (hover != 0 && hover != gQuickButtonHover) PlaySystemSound(kSystemSoundHover);
    gQuickButtonHover = hover;
}

} // namespace

void DrawQuickButtons(int dy) {
    for (const int number : {kActionSkip, kActionAuto}) {
        QuickButton& button = Button(number);
        if (button.state == kButtonAbsent || number == gQuickButtonHover) continue;
        const bool on = number == kActionSkip ? gSkipping != 0 : gAutoMode != 0;
        button.state = on ? kButtonOn : kButtonNormal;
    }
    for (int number = 1; number <= kQuickButtonCount; ++number) {
        QuickButton& button = Button(number);
        if (button.state == kButtonAbsent || ButtonHidden(number)) continue;
        if (gQuickButtonZoomMax != 0) StepZoom(button, number);
        SetBlendMode(1, ButtonOpacity(number));
        ScreenPoint at = ButtonOrigin(number, dy);
        at.x += gScreenOrigin.x;
        at.y += gScreenOrigin.y;
        DrawButton(button, at);
    }
    if (gQuickButtonType == kSharedOverlayType && gQuickButtonHover != 0) {
        ScreenPoint at = ButtonOrigin(gQuickButtonHover, dy);
        SetBlendMode(1, 255);
        DrawGraphAt(gScreenOrigin.x + at.x + gQuickButtonHoverOffset[0],
                    gScreenOrigin.y + at.y + gQuickButtonHoverOffset[1],
                    gOnOverlays.graphs[gQuickButtonHover == kActionHideWindow ? 1 : 0], 1);
    }
}

int HandleQuickButtonClick(int /*pressed*/) {
    if (gGameMode == kScriptEndedMode || gGameMode >= kBattleMode) return 0;
    if (gGameMode == kClickMapMode && gMapHasNoBase == 0) return 0;
    if (gTransitionCounter == kUncancellableEffect || gVarS[WindowVisible] == 0) return 0;
    UpdateQuickButtonHover();
    const int number = gQuickButtonHover;
    if (number == 0) return 0;
    if (Button(number).images[kOnPicture] != -1) Button(number).state = kButtonOn;
    MarkFrameChanged();
    ExecuteQuickButton(number);
    return 1;
}

void ExecuteQuickButton(int number) {
    if (number < 1 || number > kQuickButtonCount || ActionsBlocked()) return;
    PlaySystemSound(kSystemSoundQuickButton);
    RunAction(number);
    gQuickButtonHover = 0;
    UpdateQuickButtonHover();
}
