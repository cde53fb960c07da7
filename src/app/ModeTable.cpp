/*
 * Builds two constant tables of ModeHandlers rows when the program starts: one indexed by game
 * mode and one by overlay mode. The routers and the frame code fetch a row by number, and a number
 * out of range gets a fallback row. Screen handlers of differing shapes fit the rows' function
 * pointers through small templates. These templates pass the event value only to a handler that
 * takes one, and they fix whether the event counts as consumed. A row built here never changes
 * afterwards, so the mode variables alone choose which handlers run.
 */
#include "app/ModeTable.h"

#include <array>
#include <type_traits>

#include "core/Global.h"
#include "core/TitleServices.h"
#include "scene/FrameChange.h"
#include "scene/Manpu.h"
#include "scene/Select.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "screens/Config.h"
#include "screens/Log.h"
#include "screens/Roll.h"
#include "screens/Save.h"
#include "screens/Seltree.h"
#include "screens/System.h"
#include "screens/View.h"
#include "script/Script.h"
#include "title/Battle.h"

namespace {

// Adapters from the screens' own handlers to the table's shapes.
template <auto Handler> void Call(int value) {
    // A handler that accepts an int gets the event value; any other is called bare. For example,
    // Consumed<Nothing> calls Nothing() and returns 1.
    if constexpr (std::is_invocable_v<decltype(Handler), int>) {
        Handler(value);
    } else {
        Handler();
    }
}
template <auto Handler> int Consumed(int value) {
    Call<Handler>(value);
    return 1;
}
template <auto Handler> int NotConsumed(int value) {
    Call<Handler>(value);
    return 0;
}
void Nothing() {}
// Not consumed, and not left to the game mode either.
int Ignored(int) {
    return 0;
}

// Modes that end by handing the story back to the adventure.
template <auto End> void BackToAdventure() {
    // The end handler runs while gGameMode still names the closing mode; the adventure takes over
    // only after it.
    End();
    gGameMode = kAdventureMode;
}

int PressClickMap(int pressed) {
    // The quick buttons share the click only on a map without a base. Any other press goes to the
    // selection, and the press is always consumed.
    if (gMapHasNoBase != 0 && HandleQuickButtonClick(pressed) != 0) return 1;
    HandleSelectionInput(pressed);
    return 1;
}
int PressChoices(int pressed) {
    // Choices always offer the quick buttons first; an unanswered press then takes the click map's
    // path.
    if (HandleQuickButtonClick(pressed) != 0) return 1;
    return PressClickMap(pressed);
}
void HoverClickMap() {
    UpdateSelectionHover();
    if (gMapHasNoBase != 0) UpdateQuickButtonHover();
}
void HoverChoices() {
    UpdateQuickButtonHover();
    HoverClickMap();
}
// The battle and the credits roll move in every frame.
void StepBattle() {
    StepManpu();
    StepBattleLogic();
    MarkFrameChanged();
}
int PressBattle(int pressed) {
    FinishCurrentCommandWait();
    HandleBattlePress(pressed);
    return 1;
}
void StepRollingText() {
    // The script advances during the roll only when gRollStepScript is set.
    if (gRollStepScript != 0) StepScript(0);
    StepRoll();
    MarkFrameChanged();
}
// The scene reset leaves the configuration as it was before the screen opened.
void CloseConfigRestoringSettings() {
    CloseConfigScreen(1);
}
void HoverConfig() {
    TrackSystemMenuMouse();
    TrackConfigMouse();
}
void HoverSaveScreen() {
    TrackSystemMenuMouse();
    UpdateSaveScreenHover();
}
void CloseHiddenWindow() {
    gOverlayMode = kNoOverlay;
}

using ModeRows = std::array<ModeHandlers, kGameModeCount>;
using OverlayRows = std::array<ModeHandlers, kOverlayModeCount>;

// One row per mode, one line per row.
// clang-format off
ModeRows MakeGameModeRows() {
    // Modes not assigned below keep an all-null row with systemMenus false, kScriptEndedMode among
    // them. A press there therefore falls to AdvanceByClick, and no step or hover runs.
    ModeRows r{};
    // The adventure is the only game mode without a close, since the other modes' closes return to
    // it.
    r[kAdventureMode] = {.step = RunAdventureLogic, .press = PressAdventure, .wheel = WheelOverStory, .hover = UpdateQuickButtonHover, .systemMenus = true};
    r[kChoiceMode] = {.step = StepManpu, .press = PressChoices, .wheel = WheelOverStory, .hover = HoverChoices, .close = BackToAdventure<EndChoices>, .systemMenus = true};
    r[kClickMapMode] = {.draw = DrawClickMap, .press = PressClickMap, .wheel = WheelOverStory, .hover = HoverClickMap, .close = BackToAdventure<EndClickMap>, .systemMenus = true};
    // The battle's release handler runs but reports the release as not consumed.
    r[kBattleMode] = {.step = StepBattle, .draw = DrawBattleFrame, .press = PressBattle, .release = NotConsumed<StopChargeAndGuard>, .wheel = Consumed<HandleBattleWheel>, .hover = HitTestBattleButtons, .close = BackToAdventure<EndBattle>, .systemMenus = true};
    r[kViewerMode] = {.step = StepViewerScroll, .draw = DrawViewer, .press = Consumed<HandleViewerClick>, .release = NotConsumed<EndViewerScroll>, .hover = UpdateViewerHover, .close = BackToAdventure<CloseViewer>, .systemMenus = true};
    // Rolling text has no systemMenus flag, so the system menus and right-click actions do not
    // answer there, and pointer moves are ignored.
    r[kRollingTextMode] = {.step = StepRollingText, .draw = DrawRoll, .press = Consumed<HandleRollClick>, .close = AbortRollMode};
    // Releases in the flowchart are swallowed rather than left unhandled.
    r[kFlowchartMode] = {.draw = DrawFlowchart, .press = Consumed<HandleFlowchartClick>, .release = Consumed<Nothing>, .hover = UpdateFlowchartHover, .close = CloseFlowchart};
    r[kCustomGameMode] = {.draw = DrawCustomMode, .press = Consumed<HandleCustomModePress>};
    return r;
}

OverlayRows MakeOverlayRows() {
    OverlayRows r{};
    // Its step of Nothing holds the game's logic while the window is hidden. Any press brings the
    // window back.
    r[kWindowHiddenOverlay] = {.step = Nothing, .press = Consumed<ShowHiddenWindow>, .wheel = Ignored, .close = CloseHiddenWindow};
    r[kBacklogOverlay] = {.step = RepeatBacklogArrowScroll, .draw = DrawBacklog, .drawUnder = DrawBacklogBackdrop, .press = Consumed<HandleBacklogClick>, .release = Consumed<EndBacklogDrag>, .wheel = Consumed<HandleBacklogWheel>, .hover = UpdateBacklogHover, .close = CloseBacklog};
    // Review has no draw, hover or release handler, so pointer moves and releases still reach the
    // game mode's row.
    r[kReviewOverlay] = {.step = Nothing, .press = Consumed<HandleReviewClick>, .wheel = Consumed<HandleReviewWheel>, .close = EndReviewMode};
    r[kConfigOverlay] = {.step = TickConfigInputLock, .draw = DrawConfigScreen, .cover = ConfigScreenCover, .press = Consumed<HandleConfigPress>, .release = Consumed<StopConfigDrag>, .wheel = Ignored, .hover = HoverConfig, .close = CloseConfigRestoringSettings};
    r[kSaveLoadOverlay] = {.step = StepSaveLoadScreen, .draw = DrawSaveLoadScreen, .cover = SaveLoadScreenCover, .press = Consumed<HandleSaveScreenClick>, .wheel = Ignored, .hover = HoverSaveScreen, .close = CloseSaveLoadScreen};
    r[kCustomOverlay] = {.step = StepCustomOverlay, .draw = DrawCustomOverlay, .press = Consumed<HandleCustomOverlayPress>, .release = Consumed<HandleCustomOverlayRelease>, .wheel = Consumed<HandleCustomOverlayWheel>, .hover = UpdateCustomOverlayHover, .close = CloseCustomOverlay};
    // The panic picture stays through ResetScene; the game goes on behind it.
    r[kPanicOverlay] = {.press = Consumed<ClosePanicPicture>};
    return r;
}
// clang-format on

const ModeRows kGameModeRows = MakeGameModeRows();
const OverlayRows kOverlayRows = MakeOverlayRows();
// Only the step is set, so an unknown overlay freezes the game's logic while each input falls
// through to the game mode.
const ModeHandlers kUnknownOverlay = {.step = Nothing};

} // namespace

const ModeHandlers& GameModeHandlers(int mode) {
    // A negative mode, or one at kGameModeCount or above, gets the script-ended row; for example,
    // -1 behaves as kScriptEndedMode.
    if (mode < 0 || mode >= kGameModeCount) return kGameModeRows[kScriptEndedMode];
    return kGameModeRows[static_cast<size_t>(mode)];
}

const ModeHandlers& OverlayHandlers(int overlay) {
    // An overlay number outside 0 to kOverlayModeCount - 1 gets the shared unknown row instead of
    // indexing past the table.
    if (overlay < 0 || overlay >= kOverlayModeCount) return kUnknownOverlay;
    return kOverlayRows[static_cast<size_t>(overlay)];
}
