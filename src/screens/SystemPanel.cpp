// The confirmation panel: questions, notices and the name entry, modal over everything.
#include <array>

#include "core/AppServices.h"
#include "core/FilePictures.h"
#include "core/Global.h"
#include "core/InputState.h"
#include "core/ScreenRequests.h"
#include "core/ScriptReporter.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "kit/KitFont.h"
#include "kit/KitSoftImage.h"
#include "kit/KitTextInput.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"
#include "scene/Debug.h"
#include "scene/FrameChange.h"
#include "scene/Graph.h"
#include "scene/GraphSoftOps.h"
#include "scene/GraphTransition.h"
#include "scene/Movie.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/TextAtlas.h"
#include "scene/WindowMenu.h"
#include "screens/Save.h"
#include "screens/ScreenPicture.h"
#include "screens/SystemDefinitions.h"
#include "screens/SystemPanelLayout.h"
#include "screens/View.h"
#include "script/Script.h"

namespace {

enum PanelAnimation : int { kSteady = 0, kOpening = 1, kClosingAfterYes = 2, kGoingToTitle = 3 };
enum PanelPicture : int {
    kBackdrop,
    kPanel,
    kOne,
    kOneHovered,
    kYes,
    kYesHovered,
    kNo,
    kNoHovered,
    kPictureCount
};
// These picture names follow the PanelPicture order.
constexpr std::array<const char*, kPictureCount> kPictureNames = {
    "sys_panel_back", "sys_panel",    "sys_panel_o1", "sys_panel_o2",
    "sys_panel_y1",   "sys_panel_y2", "sys_panel_n1", "sys_panel_n2"};

// The box grows to full height over these frames: its height is 2 × counter × panelHeight / 16,
// which reaches panelHeight at counter 8.
constexpr int kOpeningFrames = 8;
constexpr int kBlinkEndFrame = 20;
// The yes button is hidden whenever bit value 4 of counter is set. After a yes answer the panel
// closes at the first visible frame past 20: frames 21 to 23 are hidden, so it closes at 24.
constexpr int kBlinkHiddenBit = 4;
// 12 bytes is at most six names' worth of full-width characters, since IsAcceptableName accepts
// only two-byte characters.
constexpr int kNameLimitBytes = 12;
constexpr int kTitleBackgroundTransition = 133;
const char kTitleScript[] = "stitle";
constexpr uint32_t kModeNameColour = 0xFFFFFF;
constexpr int kStandInPanelWidth = 480;
constexpr int kStandInPanelHeight = 200;
constexpr int kStandInButtonWidth = 120;
constexpr int kStandInButtonHeight = 40;
constexpr int kStandInLabelX = 8;
constexpr int kDebugGlyphSide = 16;
constexpr uint32_t kStandInPanelColour = 0xE0404040;
constexpr uint32_t kStandInButtonColour = 0xFFC0C0C0;
constexpr uint32_t kStandInFrame = 0xFF000000;
constexpr uint32_t kStandInLabel = 0xFF000000;

// Pictures are indexed by PanelPicture. hovered is 1 for the left (yes) button and 2 for the right
// button, which is the only button on one-button panels. input is -1 when there is no name field.
struct ConfirmPanel {
    std::array<ScreenPicture, kPictureCount> pictures;
    ScreenPicture text; // the lines, or the picture a ">" text names
    bool showsPicture = false;
    ConfirmPanelLayout layout{};
    int hovered = 0;
    int animation = kSteady;
    int counter = 0;
    int input = -1;
};

ConfirmPanel& Panel() {
    static ConfirmPanel panel;
    return panel;
}

// Falls back to another picture when one is absent. For example, a panel with no yes picture draws
// the single-button picture in its place.
int PictureGraph(int picture, int fallback) {
    const ConfirmPanel& p = Panel();
    return p.pictures[picture].graph != -1 ? p.pictures[picture].graph : p.pictures[fallback].graph;
}

// A stand-in for a panel picture the game lacks: the author is told, and the player still
// sees the question and answers it where the buttons belong.
void StandIn(int picture, int width, int height, const char* utf8Label) {
    ReportMissingPicture(kPictureNames[picture]);
    const int image = CreateSoftImageARGB8(width, height);
    FillSoftImageColor(image, 0, 0, width, height,
                       picture == kPanel ? kStandInPanelColour : kStandInButtonColour);
    DrawSoftImageFrame(image, 0, 0, width, height, kStandInFrame);
    DrawDebugText(Utf8ToSjis(utf8Label), kStandInLabelX, (height - kDebugGlyphSide) / 2, kStandInLabel, image,
                  width);
    AdoptScreenPicture(Panel().pictures[picture], image);
}

void StandInForMissingPictures(int type) {
    const ConfirmPanel& p = Panel();
    const auto missing = [&p](int picture) { return p.pictures[picture].soft == -1; };
    if (missing(kPanel)) StandIn(kPanel, kStandInPanelWidth, kStandInPanelHeight, "");
    if (type == kFadingNoticePanel) return;
    if (!HasTwoButtons(type)) {
        if (missing(kOne)) StandIn(kOne, kStandInButtonWidth, kStandInButtonHeight, "OK");
        return;
    }
    if (missing(kNo)) StandIn(kNo, kStandInButtonWidth, kStandInButtonHeight, "いいえ");
    if (missing(kYes) && missing(kOne)) StandIn(kYes, kStandInButtonWidth, kStandInButtonHeight, "はい");
}

void RenderText(const std::string& text) {
    ConfirmPanel& p = Panel();
    // A text starting with '>' loads the picture named by the rest of the text instead of drawing
    // lines.
    if (!text.empty() && text[0] == '>') {
        p.showsPicture = true;
        LoadScreenPicture(p.text, text.substr(1));
        return;
    }
    p.showsPicture = false;
    const int image =
        CreateSoftImageARGB8(std::max(p.layout.panelWidth, 1), std::max(p.layout.panelHeight, 1));
    const std::vector<std::string> lines = SplitConfirmPanelLines(text);
    const int count = static_cast<int>(lines.size());
    const int pitch = gGameConfig[kCfgCharPitch];
    for (int i = 0; i < count; ++i) {
        // Each byte counts as half the character pitch, so a two-byte character takes one full
        // pitch. With pitch 24, a 10-byte line is 120 wide and starts at x 180 on a 480-wide
        // panel.
        const int width = static_cast<int>(lines[i].size()) * pitch / 2;
        DrawTextToImageDefault(lines[i], (p.layout.panelWidth - width) / 2,
                               ConfirmPanelLineY(i, count, p.layout.panelHeight), image, pitch);
    }
    AdoptScreenPicture(p.text, image);
}

void MakeNameInput() {
    ConfirmPanel& p = Panel();
    const ConfirmPanelLayout& l = p.layout;
    // The field has an 80-pixel margin on each side and its top is 20 above three quarters of the
    // panel height. A 480×200 panel at (160, 200) gives a field at x 240, y 330, width 320, before
    // the screen origin is added. DrawConfirmPanel draws it at the same place.
    p.input =
        CreateTextInput(kNameLimitBytes, 1, gScreenOrigin.x + l.panelX + 80,
                        gScreenOrigin.y + l.panelY + 3 * l.panelHeight / 4 - 20, l.panelWidth - 160, 32);
}

// Only full-width characters make a name.
bool IsAcceptableName(const std::string& name) {
    // Steps through the name one character at a time, so any single-byte character rejects the
    // name. An empty string passes, but CompleteNameEntry has already replaced an empty name with
    // the default.
    for (size_t i = 0; i < name.size(); i += static_cast<size_t>(SjisCharLength(name, i)))
        if (SjisCharLength(name, i) != 2) return false;
    return true;
}

void CompleteNameEntry() {
    ConfirmPanel& p = Panel();
    std::string name = GetTextInputText(p.input);
    const int slot = gNameEntrySlot;
    // An empty field takes the slot's default name.
    if (name.empty()) name = gGameConfigText[kCfgDefaultNames + slot];
    if (!IsAcceptableName(name)) {
        // The field starts again empty in the next frame.
        DeleteAllTextInputs();
        p.input = -1;
        return;
    }
    // The name is stored before SavePlayerNames runs, so the changed flag and the settings file
    // both see it.
    gGameConfigText[kCfgPlayerNames + slot] = name;
    SavePlayerNames();
    CloseConfirmPanel();
}

void CancelNameEntry() {
    // Cancelling puts the slot back to its default name and saves that.
    gGameConfigText[kCfgPlayerNames + gNameEntrySlot] = gGameConfigText[kCfgDefaultNames + gNameEntrySlot];
    SavePlayerNames();
    CloseConfirmPanel();
}

void PollNameInput() {
    ConfirmPanel& p = Panel();
    const int state = GetTextInputState(p.input);
    // Nothing happens while the player is still typing.
    if (state == kTextInputEditing) return;
    // The field's end, or the field made again, comes after this frame drew the panel: the next
    // frame shows it.
    MarkFrameChanged();
    switch (state) {
    case kTextInputLost:
        MakeNameInput();
        break;
    case kTextInputEntered:
        CompleteNameEntry();
        break;
    case kTextInputCancelled:
        CancelNameEntry();
        break;
    default:
        break;
    }
}

// The yes answer of a question of this type (the panel itself stays as it is).
void RunConfirmPanelYesAction(int type) {
    switch (type) {
    // The exit answer resets the scene and then sets the quit request.
    case kExitPanel:
        ResetScene();
        gQuitRequested = 1;
        break;
    case kReturnToTitlePanel:
        ReturnToTitle(kTitleBackgroundTransition, true);
        break;
    case kOverwriteSavePanel:
    case kDeleteSavePanel:
    case kLoadPanel:
    case kOverwriteCopyPanel:
        ConfirmSaveScreenAction();
        break;
    case kEndRecollectionPanel:
        ReturnToViewer();
        break;
    default:
        break;
    }
}

// counter restarts at 0 so the blink timing in DrawConfirmPanel counts from the answer.
void AnswerYes() {
    ConfirmPanel& p = Panel();
    const int type = gConfirmPanelType;
    p.counter = 0;
    if (type == kReturnToTitlePanel) {
        // The title's background fades in while the yes button blinks; then the title runs.
        p.animation = kGoingToTitle;
        RunConfirmPanelYesAction(type);
        CloseConfirmPanel();
        return;
    }
    // For the other types the action runs now and the panel stays up while yes blinks.
    // DrawConfirmPanel closes it afterwards.
    p.animation = kClosingAfterYes;
    PlaySystemSound(1);
    RunConfirmPanelYesAction(type);
}

void DrawAt(int x, int y, int graph) {
    // Positions are game-area coordinates, and the screen origin is added here.
    DrawGraphAt(gScreenOrigin.x + x, gScreenOrigin.y + y, graph, 1);
}

void DrawPanelBox() {
    ConfirmPanel& p = Panel();
    const ConfirmPanelLayout& l = p.layout;
    const int box = p.pictures[kPanel].graph;
    if (p.animation == kOpening) {
        // The box is stretched about its vertical centre. With panelHeight 200 at counter 3, it is
        // 75 high and its top is panelY + 62.
        const int height = 2 * p.counter * l.panelHeight / 16;
        const int top = l.panelY + (l.panelHeight - height) / 2;
        DrawGraphStretched(gScreenOrigin.x + l.panelX, gScreenOrigin.y + top,
                           gScreenOrigin.x + l.panelX + l.panelWidth, gScreenOrigin.y + top + height, box, 1);
        return;
    }
    DrawAt(l.panelX, l.panelY, box);
    if (!p.showsPicture) {
        DrawAt(l.panelX, l.panelY, p.text.graph);
        return;
    }
    int x = l.panelX + gConfirmPictureOffset[0];
    // When the switch in gConfirmPictureOffset[2] is set, the picture is centred on the offset x.
    // Fading notices ignore the switch.
    if (gConfirmPictureOffset[2] != 0 && gConfirmPanelType != kFadingNoticePanel) x -= p.text.width / 2;
    DrawAt(x, l.panelY + gConfirmPictureOffset[1], p.text.graph);
}

void DrawButtons() {
    ConfirmPanel& p = Panel();
    const ConfirmPanelLayout& l = p.layout;
    // Two-button panels draw no on the right and yes on the left, with yes hidden on blink frames.
    // One-button panels draw their button at the right position, so it is hovered as 2.
    if (HasTwoButtons(gConfirmPanelType)) {
        DrawAt(l.rightX, l.rightY, PictureGraph(p.hovered == 2 ? kNoHovered : kNo, kNo));
        const bool blinking = p.animation == kClosingAfterYes || p.animation == kGoingToTitle;
        if (!blinking || (p.counter & kBlinkHiddenBit) == 0)
            DrawAt(l.leftX, l.leftY,
                   p.hovered == 1 ? PictureGraph(kYesHovered, kOneHovered) : PictureGraph(kYes, kOne));
        return;
    }
    DrawAt(l.rightX, l.rightY, PictureGraph(p.hovered == 2 ? kOneHovered : kOne, kOne));
}

void DrawFadingNotice() {
    ConfirmPanel& p = Panel();
    // counter goes up by one on each drawn frame, and an alpha of 0 closes the notice.
    const int alpha = FadingNoticeAlpha(++p.counter);
    if (alpha == 0) {
        CloseConfirmPanel();
        return;
    }
    SetBlendMode(1, alpha);
    DrawPanelBox();
    SetBlendMode(1, 255);
}

} // namespace

void ReturnToTitle(int transition, bool wait) {
    // The reset cannot be undone: a title that cannot run must not leave the game half reset.
    if (const std::string problem = ScriptLoadProblem(kTitleScript); !problem.empty()) {
        ReportScriptMessage(kRunTimeMessage,
                            "no return to the title: " + problem + "; the game goes on as it was");
        return;
    }
    // These run only after the title script is known to load.
    ResetScene();
    gVarS[PlayState] = kOutsideGame;
    LoadBackground("S000", transition);
    if (wait) WaitTransition();
    JumpToScript(kTitleScript, 0);
}

void OpenConfirmPanel(const std::string& text, int type) {
    // No panel opens while a JPG sequence is playing. In the title-without-reset mode, the title
    // and end-recollection questions are skipped and their action runs at once.
    if (gJpgSequenceFps != 0) return;
    if (gTitleMode == kTitleWithoutReset && type == kReturnToTitlePanel) {
        ReturnToTitle(kTitleBackgroundTransition, false);
        return;
    }
    if (gTitleMode == kTitleWithoutReset && type == kEndRecollectionPanel) {
        ReturnToViewer();
        return;
    }
    PlaySystemSound(5);
    UpdateWindowMenuState(3);
    RevealAllIfBusy();
    SetSkipping(0);

    ConfirmPanel& p = Panel();
    // All eight pictures are loaded again on each open and freed on each close.
    for (int i = 0; i < kPictureCount; ++i)
        LoadScreenPicture(p.pictures[i], kPictureNames[i]);
    StandInForMissingPictures(type);
    // The no button sets the button size, or the single button when there is no no picture.
    const ScreenPicture& sizing = p.pictures[kNo].soft != -1 ? p.pictures[kNo] : p.pictures[kOne];
    p.layout = ComputeConfirmPanelLayout(type, p.pictures[kPanel].width, p.pictures[kPanel].height,
                                         sizing.width, sizing.height);
    RenderText(text);
    // The pointer is moved one pixel inside the left button when the player asked for it.
    if (gVarG[MoveMouseToDefault] != 0)
        SetMousePosition(gScreenOrigin.x + p.layout.leftX + 1, gScreenOrigin.y + p.layout.leftY + 1);

    gConfirmPanelType = type;
    p.hovered = 0;
    p.counter = 0;
    // Name entry and fading notices appear at full size at once. The other panel types open with
    // the growing box.
    p.animation = type == kNameEntryPanel || type == kFadingNoticePanel ? kSteady : kOpening;
    if (type == kNameEntryPanel) MakeNameInput();
    MarkFrameChanged();
}

void CloseConfirmPanel() {
    ConfirmPanel& p = Panel();
    for (ScreenPicture& picture : p.pictures)
        FreeScreenPicture(picture);
    FreeScreenPicture(p.text);
    if (gConfirmPanelType == kNameEntryPanel) DeleteAllTextInputs();
    p = ConfirmPanel{};
    // The window-menu state is reset only when no overlay is still showing.
    if (gOverlayMode == kNoOverlay) UpdateWindowMenuState(0);
    gConfirmPanelType = kNoPanel;
    MarkFrameChanged();
}

void RecreateConfirmPanelGraphs() {
    ConfirmPanel& p = Panel();
    for (ScreenPicture& picture : p.pictures)
        RemakeScreenGraph(picture);
    RemakeScreenGraph(p.text);
}

void TrackConfirmPanelMouse() {
    ConfirmPanel& p = Panel();
    // The hovered button is not tracked during any animation. The hover sound plays only when the
    // pointer moves onto a button.
    if (p.animation != kSteady) return;
    const int hovered = HitConfirmPanelButton(p.layout, gConfirmPanelType, gMousePos[0], gMousePos[1]);
    if (hovered == p.hovered) return;
    p.hovered = hovered;
    if (hovered != 0) PlaySystemSound(4);
    MarkFrameChanged();
}

void HandleConfirmPanelPress(int pressed) {
    ConfirmPanel& p = Panel();
    // Presses are ignored while yes blinks. Any other press ends the opening animation at once.
    if (p.animation == kClosingAfterYes || p.animation == kGoingToTitle) return;
    p.animation = kSteady;
    // A right press closes every panel type with the cancel sound.
    if ((pressed & kMouseRight) != 0) {
        PlaySystemSound(2);
        CloseConfirmPanel();
        return;
    }
    if ((pressed & kMouseLeft) == 0) return;
    switch (HitConfirmPanelButton(p.layout, gConfirmPanelType, gMousePos[0], gMousePos[1])) {
    case 1:
        AnswerYes();
        break;
    case 2:
        // On the name panel the second button accepts the name instead of cancelling.
        if (gConfirmPanelType == kNameEntryPanel) {
            CompleteNameEntry();
        } else {
            PlaySystemSound(2);
            CloseConfirmPanel();
        }
        break;
    default:
        break;
    }
}

void DrawConfirmPanel() {
    ConfirmPanel& p = Panel();
    // A panel that waits for its answer looks the same in every frame; what is typed into the
    // name field is seen by the frame's own watch.
    if (p.animation != kSteady || gConfirmPanelType == kFadingNoticePanel) MarkFrameChanged();
    if (gConfirmPanelType == kFadingNoticePanel) {
        DrawFadingNotice();
        return;
    }
    SetBlendMode(1, 255);
    if (p.pictures[kBackdrop].graph != -1) DrawAt(0, 0, p.pictures[kBackdrop].graph);
    // counter drives the opening here, and after a yes answer it is increased again for the blink.
    if (p.animation == kOpening && ++p.counter >= kOpeningFrames) p.animation = kSteady;
    DrawPanelBox();
    if (p.animation == kClosingAfterYes || p.animation == kGoingToTitle) {
        ++p.counter;
        if (p.animation == kClosingAfterYes && p.counter > kBlinkEndFrame &&
            (p.counter & kBlinkHiddenBit) == 0) {
            CloseConfirmPanel();
            return;
        }
    }
    DrawButtons();
    // Only the name panel draws its field and the input-method mode name, then checks whether
    // typing has finished.
    if (gConfirmPanelType != kNameEntryPanel) return;
    const ConfirmPanelLayout& l = p.layout;
    DrawTextInput(p.input, gScreenOrigin.x + l.panelX + 80,
                  gScreenOrigin.y + l.panelY + 3 * l.panelHeight / 4 - 20);
    DrawDefaultFontText(gScreenOrigin.x + l.panelX + 30, gScreenOrigin.y + l.panelY + l.panelHeight - 30,
                        GetInputMethodModeName(), kModeNameColour, 0);
    PollNameInput();
}
