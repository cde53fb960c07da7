// The quick buttons over the message window: hover, drawing and the click; what each button
// does is app/QuickButtonActions.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/AppServices.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitPictureLoad.h"
#include "kit/KitSoftImage.h"
#include "scene/FrameChange.h"
#include "scene/GraphSoftOps.h"
#include "scene/Select.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WinInternal.h"

// The number (1 to 16) of the button under the pointer, or 0. Only RefreshQuickButtonStates sets
// it to a button; loading and reset clear it.
int gQuickButtonHover = 0;
QuickButton gQuickButtons[kQuickButtonCount];

namespace {

// What "_system" says of the quick buttons: QB_TYPE (1 a shared "on" overlay instead of
// per-button hover pictures) and QB_OM_OFS (offset of the hover picture or overlay).
int gQuickButtonType = 0;
// The x and y added to a button's position when its hover picture, or the shared overlay, is
// drawn.
int gQuickButtonHoverOffset[2] = {};

// Indexes images and graphs; LoadButtonPicture turns it into the name's letter, so 0, 1 and 2
// become "A", "B" and "C".
enum QuickButtonPicture : int { kNormalPicture = 0, kHoverPicture = 1, kOnPicture = 2 };
constexpr int kSharedOverlayType = 1;
// The shared "on" overlays of QB_TYPE 1: the second belongs to button 2.
struct OverlayPictures {
    int images[2] = {-1, -1};
    int graphs[2] = {-1, -1};
};
// Filled only when QB_TYPE is 1; DrawQuickButtons uses graphs[1] over button 2 and graphs[0] over
// every other button.
OverlayPictures gOnOverlays;

// gSystemLayout entry of the recollection style of buttons 5 to 8: 1 hidden, 2 half opacity.
constexpr int kRecollectionStyleEntry = 91;
constexpr int kRecollectionHidden = 1;
constexpr int kRecollectionHalfOpacity = 2;
constexpr int kZoomGrowth = 10;
constexpr int kZoomShrink = 5;
constexpr int kSystemSoundHover = 4;

// UpdateQuickButtonHover is defined outside this namespace and calls it before its definition.
void RefreshQuickButtonStates();

// Buttons are numbered 1 to 16 and stored from index 0; callers check for 0 ("none") before
// calling.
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
    ScreenPoint at = {gGameConfig[kCfgQuickButtonX + number - 1],
                      gGameConfig[kCfgQuickButtonY + number - 1] + dy};
    // Unless the game sets absolute positions, a button's position is relative to the window's
    // layout position.
    if (gGameConfig[kCfgQuickButtonsAbsolute] == 0) {
        at.x += gVarS[WindowX];
        at.y += gVarS[WindowY];
    }
    return at;
}

bool ButtonEnabled(int number) {
    // A forced auto speed disables every button.
    if (gVarS[ForcedAutoSpeed] != 0) return false;
    const bool playing = gVarS[PlayState] == kPlaying;
    switch (number) {
    case kActionSkip:
        return gVarG[SkipMode] != 0 || gVarS[LineAlreadyRead] != 0;
    case kActionQuickSave:
    case kActionSaveScreen:
        // Saving needs SaveControl 0 and loading accepts up to 1, and both need normal play.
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
        // The first button in number order that contains the pointer decides. If that button is
        // disabled, the result is 0 even if a later button also contains the pointer.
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
    // Script end, battle and later modes, a click map with a base, or a running transition all
    // freeze the hover.
    if (gGameMode == kScriptEndedMode || gGameMode >= kBattleMode) return true;
    if (gGameMode == kClickMapMode && gMapHasNoBase == 0) return true;
    return gTransitionCounter != kNoEffect;
}

// The picture a button shows in its state, falling back to the normal one.
int StatePicture(const QuickButton& button, int state) {
    const int wanted = state == kButtonOn        ? kOnPicture
                       : state == kButtonHovered ? kHoverPicture
                                                 : kNormalPicture;
    return button.graphs[wanted] != -1 ? button.graphs[wanted] : button.graphs[kNormalPicture];
}

int ButtonOpacity(int number) {
    if (!InRecollection() || !SaveOrLoadButton(number)) return 255;
    // 128 is about half of 255.
    return gSystemLayout[kRecollectionStyleEntry] == kRecollectionHalfOpacity ? 128 : 255;
}

bool ButtonHidden(int number) {
    if (InRecollection() && SaveOrLoadButton(number) &&
        gSystemLayout[kRecollectionStyleEntry] == kRecollectionHidden)
        return true;
    // The exit button is hidden during normal play.
    return number == kActionExit && gVarS[PlayState] == kPlaying;
}

// A zoom on its way to its end draws a new frame each frame.
void StepZoom(QuickButton& button, int number) {
    // The zoom grows by 10 per frame up to gQuickButtonZoomMax and shrinks by 5 down to 0. With a
    // maximum of 30 it reaches 30 in three frames and needs six to return.
    const int zoom = button.zoom;
    if (number == gQuickButtonHover)
        button.zoom = std::min(button.zoom + kZoomGrowth, gQuickButtonZoomMax);
    else
        button.zoom = std::max(button.zoom - kZoomShrink, 0);
    if (button.zoom != zoom) MarkFrameChanged();
}

int LoadButtonPicture(int number, int picture) {
    char name[16];
    // For example, button 3 with picture 1 gives "SYS_QB03B".
    std::snprintf(name, sizeof name, "SYS_QB%02d%c", number, 'A' + picture);
    return LoadOptionalImage(name);
}

void LoadStatePictures(QuickButton& button, int number) {
    if (button.statePicturesLoaded) return;
    // The flag is set before loading, so a missing picture is not looked for again on every frame.
    button.statePicturesLoaded = true;
    for (int picture = kHoverPicture; picture <= kOnPicture; ++picture) {
        // The hover pictures give way to the shared overlay in QB_TYPE 1.
        if (picture == kHoverPicture && gQuickButtonType == kSharedOverlayType) continue;
        button.images[picture] = LoadButtonPicture(number, picture);
        RemakeGraph(button.graphs[picture], button.images[picture]);
    }
}

void DrawButton(const QuickButton& button, ScreenPoint at) {
    if (button.zoom > 0) {
        // Half the drawn size is size × (zoom + 100) / 200. A 40-pixel button at zoom 20 gives 24,
        // so it is drawn 48 wide around the same centre. The 64-bit product keeps large sizes from
        // overflowing.
        const int64_t halfWidth = int64_t{button.width} * (button.zoom + 100) / 200;
        const int64_t halfHeight = int64_t{button.height} * (button.zoom + 100) / 200;
        const int cx = at.x + button.width / 2, cy = at.y + button.height / 2;
        DrawGraphStretched(static_cast<int>(cx - halfWidth), static_cast<int>(cy - halfHeight),
                           static_cast<int>(cx + halfWidth), static_cast<int>(cy + halfHeight),
                           StatePicture(button, button.state), 1);
        return;
    }
    // In QB_TYPE 1 a button shows only its normal or "on" picture; the hover is shown by the
    // overlay DrawQuickButtons draws afterwards.
    if (gQuickButtonType == kSharedOverlayType) {
        DrawGraphAt(at.x, at.y, StatePicture(button, button.state == kButtonOn ? kButtonOn : kButtonNormal),
                    1);
        return;
    }
    // The offset applies only when a real hover picture exists, not when drawing falls back to the
    // normal one.
    if (button.state == kButtonHovered && button.graphs[kHoverPicture] != -1) {
        at.x += gQuickButtonHoverOffset[0];
        at.y += gQuickButtonHoverOffset[1];
    }
    DrawGraphAt(at.x, at.y, StatePicture(button, button.state), 1);
}

// Only the normal picture is decoded with the window: it gives the button's size. The hover
// and "on" pictures wait until the button first shows or uses them.
void LoadButton(int number) {
    QuickButton& button = Button(number);
    // Only the soft images are freed here; the graphs stay until RecreateQuickButtonGraphs remakes
    // them.
    for (int picture = kNormalPicture; picture <= kOnPicture; ++picture)
        FreeSoft(button.images[picture]);
    button.images[kNormalPicture] = LoadButtonPicture(number, kNormalPicture);
    button.statePicturesLoaded = false;
    button.zoom = 0;
    button.width = button.height = 0;
    // A normal picture whose size cannot be read marks the button absent, and absent buttons are
    // skipped everywhere.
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
        // Without QB_TYPE 1 the overlays stay at -1.
        gOnOverlays.images[i] =
            gQuickButtonType == kSharedOverlayType ? LoadOptionalImage(overlayNames[i]) : -1;
    }
    gQuickButtonHover = 0;
}

void RecreateQuickButtonGraphs() {
    for (QuickButton& button : gQuickButtons)
        for (int picture = kNormalPicture; picture <= kOnPicture; ++picture) {
            DeleteGraphHandle(button.graphs[picture]);
            // Each graph is remade from its soft image; a picture not yet decoded, or one missing,
            // leaves its graph at -1.
            button.graphs[picture] =
                button.images[picture] != -1 ? MakeGraphFromSoftImage(button.images[picture]) : -1;
        }
    for (int i = 0; i < 2; ++i) {
        DeleteGraphHandle(gOnOverlays.graphs[i]);
        gOnOverlays.graphs[i] =
            gOnOverlays.images[i] != -1 ? MakeGraphFromSoftImage(gOnOverlays.images[i]) : -1;
    }
}

void ResetQuickButtons() {
    for (QuickButton& button : gQuickButtons) {
        for (int picture = kNormalPicture; picture <= kOnPicture; ++picture) {
            DeleteSoftImageHandle(button.images[picture]);
            DeleteGraphHandle(button.graphs[picture]);
        }
        // Restores every field to its default, leaving the button absent.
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
    // The hover is not updated under a review overlay or a higher one, or while the window is
    // hidden.
    if (gOverlayMode >= kReviewOverlay || gVarS[WindowVisible] == 0) return;
    int statesBefore[kQuickButtonCount];
    for (int i = 0; i < kQuickButtonCount; ++i)
        statesBefore[i] = gQuickButtons[i].state;
    const int hoverBefore = gQuickButtonHover;
    RefreshQuickButtonStates();
    // A frame is marked only when the hover number or some button's state differs from before.
    bool changed = gQuickButtonHover != hoverBefore;
    for (int i = 0; i < kQuickButtonCount; ++i)
        changed = changed || gQuickButtons[i].state != statesBefore[i];
    if (changed) MarkFrameChanged();
}

namespace {

void RefreshQuickButtonStates() {
    for (int number = 1; number <= kQuickButtonCount; ++number) {
        QuickButton& button = Button(number);
        // Hovered and "on" buttons drop back to normal. Absent buttons (-1) are not above normal,
        // so they stay absent.
        if (button.state > kButtonNormal) button.state = kButtonNormal;
    }
    // Skip shows "on" while skipping runs or is requested, and Auto shows "on" in auto mode; both
    // keep that state even while the hover is frozen.
    if (Button(kActionSkip).state == kButtonNormal && SkipRunningOrAsked())
        Button(kActionSkip).state = kButtonOn;
    if (Button(kActionAuto).state == kButtonNormal && gAutoMode != 0) Button(kActionAuto).state = kButtonOn;
    // While the hover is frozen, gQuickButtonHover keeps its last value.
    if (HoverFrozen()) return;
    const int hover = ButtonUnderPointer();
    if (hover != 0) Button(hover).state = kButtonHovered;
    // The sound plays only on entering a different button, not on each refresh over the same one.
    if (hover != 0 && hover != gQuickButtonHover) PlaySystemSound(kSystemSoundHover);
    gQuickButtonHover = hover;
}

} // namespace

void DrawQuickButtons(int dy) {
    // Skip and Auto follow gSkipping and gAutoMode here, without the skip request that
    // RefreshQuickButtonStates also counts; a hovered one keeps its hover state.
    for (const int number : {kActionSkip, kActionAuto}) {
        QuickButton& button = Button(number);
        if (button.state == kButtonAbsent || number == gQuickButtonHover) continue;
        const bool on = number == kActionSkip ? gSkipping != 0 : gAutoMode != 0;
        button.state = on ? kButtonOn : kButtonNormal;
    }
    for (int number = 1; number <= kQuickButtonCount; ++number) {
        QuickButton& button = Button(number);
        if (button.state == kButtonAbsent || ButtonHidden(number)) continue;
        // Zoom steps only when the game sets a maximum zoom.
        if (gQuickButtonZoomMax != 0) StepZoom(button, number);
        // A button's hover or "on" pictures are decoded the first time it is drawn in that state.
        if (button.state != kButtonNormal) LoadStatePictures(button, number);
        SetBlendMode(1, ButtonOpacity(number));
        ScreenPoint at = ButtonOrigin(number, dy);
        // ButtonOrigin gives layout coordinates; the screen origin moves them onto the screen.
        at.x += gScreenOrigin.x;
        at.y += gScreenOrigin.y;
        DrawButton(button, at);
    }
    // The shared overlay is drawn at full opacity over the hovered button, whatever that button's
    // own opacity.
    if (gQuickButtonType == kSharedOverlayType && gQuickButtonHover != 0) {
        ScreenPoint at = ButtonOrigin(gQuickButtonHover, dy);
        SetBlendMode(1, 255);
        DrawGraphAt(gScreenOrigin.x + at.x + gQuickButtonHoverOffset[0],
                    gScreenOrigin.y + at.y + gQuickButtonHoverOffset[1],
                    gOnOverlays.graphs[gQuickButtonHover == kActionHideWindow ? 1 : 0], 1);
    }
}

int HandleQuickButtonClick(int /*pressed*/) {
    // These are the same checks as HoverFrozen, except that only an uncancellable effect blocks a
    // click, where any running effect freezes the hover.
    if (gGameMode == kScriptEndedMode || gGameMode >= kBattleMode) return 0;
    if (gGameMode == kClickMapMode && gMapHasNoBase == 0) return 0;
    if (gTransitionCounter == kUncancellableEffect || gVarS[WindowVisible] == 0) return 0;
    // The hover is refreshed first, so the click acts on the button under the pointer now.
    UpdateQuickButtonHover();
    const int number = gQuickButtonHover;
    if (number == 0) return 0;
    LoadStatePictures(Button(number), number);
    // The button shows "on" only when it has a "C" picture.
    if (Button(number).images[kOnPicture] != -1) Button(number).state = kButtonOn;
    MarkFrameChanged();
    ExecuteQuickButton(number);
    // The press is consumed once a button was hit, whatever the action then does.
    return 1;
}
