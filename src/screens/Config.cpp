// The configuration screen: opening, closing, the pointer and the presses.
#include "screens/Config.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/Global.h"
#include "core/Init.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "core/ScriptVariables.h"
#include "kit/KitSettings.h"
#include "scene/FrameChange.h"
#include "scene/GraphTransition.h"
#include "scene/Movie.h"
#include "scene/Sound.h"
#include "scene/Text.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/ConfigFontChooser.h"
#include "screens/ConfigInternal.h"
#include "screens/Save.h"
#include "screens/SystemDefinitions.h"

namespace {

// The slider controls that become type 2 (sliders with arrows) when the arrow geometry has a
// nonzero width. These match the slider indices in ConfigControls: 23 to 27, 29, 71, 81, 238 and
// 239.
constexpr int kTypeTwoSliders[] = {23, 24, 25, 26, 27, 29, 71, 81, 238, 239};

// The three pictures that differ between the main page and the voice page. SwitchConfigPage
// reloads just these. LoadPictures relies on base and on being the first two entries.
std::vector<NamedScreenPicture> PagePictures() {
    ConfigScreenState& s = ConfigState();
    const bool voice = s.voicePage;
    return {{&s.base, voice ? "sys_pv1" : "sys_cfg1"},
            {&s.on, voice ? "sys_pv2" : "sys_cfg2"},
            {&s.hover, voice ? "sys_pv4" : "sys_cfg4"}};
}

void LoadPictures() {
    ConfigScreenState& s = ConfigState();
    std::vector<NamedScreenPicture> pictures = PagePictures();
    pictures.push_back({&s.knob, "sys_cfg3"});
    pictures.push_back({&s.sample, "sys_cfg_sample"});
    // Hint pictures are named from 1 upward. A button's hint number is 1-based, and DrawHint
    // subtracts 1 to reach the array.
    for (int i = 0; i < kConfigHintPictureCount; ++i)
        pictures.push_back({&s.hints[static_cast<size_t>(i)], "CFG_OM" + std::to_string(i + 1)});
    LoadScreenPictures(pictures);
    // The page and its on-state page: without them the screen shows nothing to press.
    for (size_t i = 0; i < 2; ++i)
        ReportIfMissing(*pictures[i].picture, pictures[i].name);
    // Cached because ReadConfigSliderValue and DrawConfigSlider both need the knob width while the
    // picture itself is only reached through the state.
    s.knobWidth = s.knob.width;
}

// Visits every picture the screen owns, including every hint. Closing uses it to free them and
// RecreateConfigGraphs uses it to remake them.
template <typename Action> void ForEachPicture(Action action) {
    ConfigScreenState& s = ConfigState();
    for (ScreenPicture* p : {&s.base, &s.on, &s.knob, &s.hover, &s.sample})
        action(*p);
    for (ScreenPicture& p : s.hints)
        action(p);
}

// Half-open rectangle: x1 and y1 are inside, x2 and y2 are not. With x1 = 10 and x2 = 20, x = 19
// hits and x = 20 misses.
bool Inside(int index, int x, int y) {
    const ConfigButton& b = gConfigButtons[index];
    return x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2;
}

// The control under the pointer, and which arrow of it: index + 1, 0 none.
int HitControl(int first, int x, int y, int* arrow) {
    *arrow = kNoArrow;
    // Scans upward from first and returns the first match, so where rectangles overlap the lower
    // index wins. Type 0 marks a control the game does not have.
    for (int i = first; i < kConfigButtonCount; ++i) {
        if (gConfigButtons[i].type == 0) continue;
        if (Inside(i, x, y)) return i + 1;
        // Arrows are tested only for type-2 sliders, after the body misses, because an arrow's
        // rectangle may lie outside the slider's own rectangle.
        if (gConfigButtons[i].type != 2) continue;
        for (int a : {kMinusArrow, kPlusArrow}) {
            int ax = 0, ay = 0, aw = 0, ah = 0;
            ConfigArrowRect(i, a, &ax, &ay, &aw, &ah);
            if (PointInRect(x, y, ax, ay, aw, ah)) {
                *arrow = a;
                return i + 1;
            }
        }
    }
    return 0;
}

// The page switch belongs to both pages.
bool OnVoicePageOnly(int index) {
    return index >= kConfigVoicePageFirst && index <= kConfigVoicePageLast;
}

// Called on each pointer move while the button is held. For a control that is not a slider,
// ConfigSliderSetting gives -1, so holding on a button repeats nothing.
void DragHeldSlider() {
    ConfigScreenState& s = ConfigState();
    const int index = s.hovered - 1;
    const int setting = ConfigSliderSetting(index);
    if (setting < 0) return;
    const bool voiceSlider = index >= 100 && index <= 131;
    // Voice sliders 100 to 131 belong to the voice page when a page switch exists, so they are not
    // dragged from the main page.
    if (voiceSlider && !s.voicePage && ConfigButtonExists(kConfigPageSwitchButton)) return;
    // With an arrow hovered, this moves one step from the current value. Otherwise it follows the
    // pointer.
    SetConfigSlider(index, ReadConfigSliderValue(index, gVarG[setting]));
}

// Copies the four script variables bound to option groups into their G slots. A variable number of
// 0 means the group has no binding. This runs before the backup, so cancelling restores these too.
void ReadOptionGroups() {
    for (int i = 0; i < 4; ++i)
        if (gOptionGroupVars[i] != 0) gVarG[OptionGroup + i] = GetVariableValue(gOptionGroupVars[i]);
}

// Reverse of ReadOptionGroups, run on close after any restore, so restored values reach the script
// variables.
void WriteOptionGroups() {
    for (int i = 0; i < 4; ++i)
        if (gOptionGroupVars[i] != 0) SetVariableValue(gOptionGroupVars[i], gVarG[OptionGroup + i]);
}

} // namespace

// One function-local state for the whole program. Opening and closing each reset it by assigning a
// fresh ConfigScreenState.
ConfigScreenState& ConfigState() {
    static ConfigScreenState state;
    return state;
}

// Indices out of range count as absent, as does type 0, so callers may pass any index.
bool ConfigButtonExists(int index) {
    return index >= 0 && index < kConfigButtonCount && gConfigButtons[index].type != 0;
}

// g[0] and g[1] are the minus arrow's offset, g[2] and g[3] the plus arrow's, and g[4] and g[5]
// the size both share. For a slider at (100, 50) with g = {0, 0, 200, 0, 16, 16}, minus covers
// (100, 50) and plus (300, 50), each 16 by 16.
void ConfigArrowRect(int index, int arrow, int* x, int* y, int* w, int* h) {
    const ConfigButton& b = gConfigButtons[index];
    const int* g = gSliderArrowGeometry;
    *x = b.x1 + (arrow == kMinusArrow ? g[0] : g[2]);
    *y = b.y1 + (arrow == kMinusArrow ? g[1] : g[3]);
    *w = g[4];
    *h = g[5];
}

void OpenConfigScreen(int noTransition) {
    // Does nothing while a JPEG sequence plays, or when the screen is already open.
    if (gJpgSequenceFps != 0 || gOverlayMode == kConfigOverlay) return;
    if (gOverlayMode == kWindowHiddenOverlay) ShowHiddenWindow();
    RevealAllIfBusy();
    if (noTransition == 0) StartTransition(1);
    PlaySystemSound(5);

    ConfigScreenState& s = ConfigState();
    // The state is cleared before the pictures load so that no graph handle from an earlier
    // opening is reused.
    s = ConfigScreenState{};
    LoadPictures();
    ReadOptionGroups();
    // The backup holds G[0] to G[99] and the screen mode. Cancelling copies them back.
    std::copy_n(gVarG, 100, s.backup.begin());
    s.backupScreenMode = gScreenModeSetting;
    // The upgrade to type 2 is written into gConfigButtons itself and stays there after the screen
    // closes.
    if (gSliderArrowGeometry[4] != 0)
        for (int index : kTypeTwoSliders)
            if (ConfigButtonExists(index)) gConfigButtons[index].type = 2;
    gOverlayMode = kConfigOverlay;
    // Once the overlay is set, which greys end game while the screen is open.
    UpdateWindowMenuState(kWindowMenuSystemScreen);
    MarkFrameChanged();
}

void CloseConfigScreen(int restore) {
    ConfigScreenState& s = ConfigState();
    CloseFontChooser();
    ForEachPicture(FreeScreenPicture);
    // The overlay is cleared first so that the menu state is computed as if no screen were open.
    gOverlayMode = kNoOverlay;
    UpdateWindowMenuState(kWindowMenuNormal);
    {
        // What the screen stores is one write of the settings file.
        SettingsWriteBatch batch;
        WriteGameSetting("SOUND_GLOBAL", gVarG[SoundWhenInactive]);
        if (restore != 0) {
            PlaySystemSound(2);
            // Copying G back is not enough on its own. Screen mode, sound switches, volumes and
            // the message window image all have effects outside G, so each is re-applied.
            std::copy(s.backup.begin(), s.backup.end(), gVarG);
            SetScreenMode(s.backupScreenMode);
            ApplySoundSwitches();
            ApplySoundVolumes();
            LoadMessageWindowImage(1);
        } else {
            PlaySystemSound(3);
            // The movie type is stored only when the changes are kept.
            WriteGameSetting("MOVIE_TYPE", gVarG[MovieType]);
        }
        // The mode buttons only switch: the mode the screen closes in is the player's choice.
        WriteScreenModeSetting(gScreenModeSetting);
    }
    WriteOptionGroups();
    // Resumes the looping voices and looping sound effect of the scene, then stops any test voice
    // or one-shot effect the test buttons started.
    PlayLoopVoices(gLoopVoiceName);
    if (!gLoopSeName.empty()) PlaySeSlot(gLoopSeName, 0);
    UpdateRevealSpeed();
    StopVoice();
    StopOneShotSe();
    SaveGame(0);
    s = ConfigScreenState{};
    MarkFrameChanged();
}

// Values come from three sources: the game definition, zero, and the mixer defaults. The mixer
// defaults apply only when the layout uses the mixer style. Screen mode and movie type are not
// touched.
void ResetConfigToDefaults() {
    struct Default {
        int setting;
        int config;
    };
    static constexpr Default kFromDefinition[] = {{ColourReadText, kCfgDefaultColourReadText},
                                                  {KeepSkipAfterChoice, kCfgDefaultKeepSkipAfterChoice},
                                                  {WheelOpensBacklog, kCfgDefaultWheelOpensBacklog},
                                                  {SoundWhenInactive, kCfgDefaultSoundWhenInactive},
                                                  {TextSpeed, kCfgDefaultTextSpeed},
                                                  {KeepVoiceOnClick, kCfgDefaultKeepVoiceOnClick},
                                                  {SkipMode, kCfgDefaultSkipMode},
                                                  {RightClickAction, kCfgDefaultRightClickAction},
                                                  {WindowOpacity, kCfgDefaultWindowOpacity},
                                                  {AutoSpeed, kCfgDefaultAutoSpeed},
                                                  {WindowTintBlue, kCfgDefaultTintBlue},
                                                  {WindowTintGreen, kCfgDefaultTintGreen},
                                                  {WindowTintRed, kCfgDefaultTintRed}};
    for (const Default& d : kFromDefinition)
        gVarG[d.setting] = gGameConfig[d.config];
    for (int i = 0; i < kVoiceFilterCount; ++i)
        gVarG[CharacterVoiceVolume + i] = gGameConfig[kCfgDefaultVoiceVolumes + i];
    for (int i = 0; i < 5; ++i)
        gVarG[ClassicVolume + i] = gGameConfig[kCfgDefaultClassicVolumes + i];
    for (int setting : {InstantText, FastEffects, LowMemory, ConfigToggle68, AllSoundOff, VoiceFilterMuteBits,
                        VoicePrefixMuteBits})
        gVarG[setting] = 0;
    // Clears the four classic sound switches and all four option groups.
    std::fill_n(&gVarG[ClassicSoundOff], 4, 0);
    std::fill_n(&gVarG[OptionGroup], 4, 0);
    if (gSystemLayout[kLayoutMixerStyle] != 0) {
        for (int c = 0; c < kMixerChannelCount; ++c)
            gVarG[ChannelVolume + c] = gMixerDefaultVolume[c];
        gVarG[ChannelMuteBits] = 0;
    }
    ApplySoundVolumes();
    ResumeBgmAndLoopSe();
    MarkFrameChanged();
}

// An arrow steps from value and clamps to 0 to 255. Otherwise pointer x is mapped across the track
// less one knob. The knob counts as 0 in bar style, when gVolumeKnobStep is set. Example: x1 =
// 100, x2 = 356, knob 0 gives span 256; x = 228 gives 128 * 255 / 256 = 127. With a knob of 16,
// the span is 240, and x = 108 already gives 0.
int ReadConfigSliderValue(int index, int value) {
    if (!ConfigButtonExists(index)) return 0;
    const ConfigScreenState& s = ConfigState();
    if (s.hovered == index + 1 && s.arrow == kMinusArrow) return std::max(value - kSliderArrowStep, 0);
    if (s.hovered == index + 1 && s.arrow == kPlusArrow) return std::min(value + kSliderArrowStep, 255);
    const ConfigButton& b = gConfigButtons[index];
    const int knob = gVolumeKnobStep != 0 ? 0 : s.knobWidth;
    const int x = gMousePos[0];
    if (x < b.x1 + knob / 2) return 0;
    if (x >= b.x2 - knob / 2) return 255;
    const int span = b.x2 - b.x1 - knob;
    if (span <= 0) return 255;
    // The product is formed in 64 bits so that wide tracks cannot overflow the multiplication by
    // 255.
    return static_cast<int>(int64_t{x - b.x1 - knob / 2} * 255 / span);
}

// Ignored while the input lock counts down. While the font chooser is open, it receives the
// pointer instead.
void TrackConfigMouse() {
    ConfigScreenState& s = ConfigState();
    if (s.inputLock > 0) return;
    if (FontChooserOpen()) {
        TrackFontChooserMouse();
        return;
    }
    const int x = gMousePos[0], y = gMousePos[1];
    int arrow = kNoArrow;
    int hovered = 0;
    // The switch is tested on its own because on the voice page HitControl starts at
    // kConfigVoicePageFirst.
    if (s.voicePage && ConfigButtonExists(kConfigPageSwitchButton) && Inside(kConfigPageSwitchButton, x, y))
        hovered = kConfigPageSwitchButton + 1;
    else
        hovered = HitControl(s.voicePage ? kConfigVoicePageFirst : 0, x, y, &arrow);
    // When a page switch exists, a hit on a control of the other page is dropped. Without a
    // switch, both pages' controls share one screen.
    if (hovered != 0 && hovered - 1 != kConfigPageSwitchButton &&
        ConfigButtonExists(kConfigPageSwitchButton) && OnVoicePageOnly(hovered - 1) != s.voicePage)
        hovered = 0;
    if (hovered != s.hovered || arrow != s.arrow) {
        // The hover sound plays only on entering a different control, not on moving between arrows
        // or leaving.
        if (hovered != 0 && hovered != s.hovered) PlaySystemSound(4);
        s.hovered = hovered;
        s.arrow = hovered != 0 ? arrow : kNoArrow;
        MarkFrameChanged();
    }
    // The drag runs after the hover update so that it uses the current arrow.
    if (s.held) DragHeldSlider();
}

void HandleConfigPress(int pressed) {
    ConfigScreenState& s = ConfigState();
    if (s.inputLock > 0) return;
    if (FontChooserOpen()) {
        HandleFontChooserPress(pressed);
        return;
    }
    // A right click on the voice page returns to the main page. On the main page it closes the
    // screen, restoring the old settings only if the cancel button (65) exists.
    if ((pressed & kMouseRight) != 0) {
        if (s.voicePage) {
            PlaySystemSound(2);
            SwitchConfigPage();
        } else {
            CloseConfigScreen(ConfigButtonExists(65) ? 1 : 0);
        }
        return;
    }
    // A left press counts only over a control. Setting held makes later pointer moves drag the
    // slider.
    if ((pressed & kMouseLeft) == 0 || s.hovered == 0) return;
    s.held = true;
    PressConfigControl(s.hovered - 1);
}

// Any release ends the drag. Which button was released is not checked.
void StopConfigDrag(int /*released*/) {
    ConfigState().held = false;
}

// Counts frames after a screen-mode change, during which pointer moves and presses are ignored.
void TickConfigInputLock() {
    ConfigScreenState& s = ConfigState();
    if (s.inputLock > 0) --s.inputLock;
}

// Clears the hover because the control indices differ between pages. Only the page pictures
// reload; the knob, sample and hints stay.
void SwitchConfigPage() {
    ConfigScreenState& s = ConfigState();
    s.voicePage = !s.voicePage;
    s.hovered = 0;
    s.arrow = kNoArrow;
    LoadScreenPictures(PagePictures());
    CloseFontChooser();
    MarkFrameChanged();
}

// Remakes every graph and closes the font chooser rather than remaking its pictures.
void RecreateConfigGraphs() {
    ForEachPicture(RemakeScreenGraph);
    CloseFontChooser();
}
