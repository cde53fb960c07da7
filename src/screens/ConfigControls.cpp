// What each control of the configuration screen does to the user settings.
#include <algorithm>

#include "core/AppServices.h"
#include "core/ConfirmTexts.h"
#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "scene/FrameChange.h"
#include "scene/Sound.h"
#include "scene/Win.h"
#include "scene/WindowMenu.h"
#include "screens/Config.h"
#include "screens/ConfigFontChooser.h"
#include "screens/ConfigInternal.h"
#include "screens/Save.h"
#include "screens/SystemDefinitions.h"

namespace {

// Which apply step must run after a setting changes, so that the change takes effect beyond G.
enum Follow : int { kNothing, kVolumes, kSwitches, kTint };

// Controls that each set one setting to (index - first).
struct OptionRun {
    int first, last, setting;
};
// A press stores index - first; for example, control 12 sets SkipMode to 1. TextSpeed and
// AutoSpeed also have sliders (81 and 71), which drive the same setting in another layout.
constexpr OptionRun kOptions[] = {{3, 4, InstantText},
                                  {5, 6, FastEffects},
                                  {7, 8, KeepVoiceOnClick},
                                  {9, 10, LowMemory},
                                  {11, 13, SkipMode},
                                  {14, 18, RightClickAction},
                                  {73, 74, ColourReadText},
                                  {75, 76, KeepSkipAfterChoice},
                                  {77, 78, WheelOpensBacklog},
                                  {79, 80, SoundWhenInactive},
                                  {90, 94, TextSpeed},
                                  {95, 99, AutoSpeed},
                                  {228, 229, MoveMouseToDefault},
                                  {231, 232, ConfigOption82},
                                  {233, 236, MovieType}};

// Controls that flip one setting between 0 and 1.
struct Switch {
    int index, setting;
    Follow follow;
};
// A switch stores 1 - value. A value of 1 becomes 0, and any value other than 0 or 1 also moves
// off its current state.
constexpr Switch kSwitchControls[] = {{19, ClassicSoundOff + 0, kSwitches},
                                      {20, ClassicSoundOff + 1, kSwitches},
                                      {21, ClassicSoundOff + 2, kSwitches},
                                      {22, ClassicSoundOff + 3, kSwitches},
                                      {31, ConfigToggle68, kNothing},
                                      {72, MuteSecondVoiceArchive, kNothing},
                                      {83, WindowTint, kTint},
                                      {230, AllSoundOff, kSwitches}};

struct Slider {
    int first, last, setting;
    Follow follow;
};
// A control's setting is setting + (index - first). For example, control 102 is
// CharacterVoiceVolume + 2, and 240 to 249 are the ten channel volumes.
constexpr Slider kSliders[] = {{23, 27, ClassicVolume, kVolumes},  {29, 29, WindowOpacity, kNothing},
                               {71, 71, AutoSpeed, kNothing},      {81, 81, TextSpeed, kNothing},
                               {84, 84, WindowTintRed, kTint},     {85, 85, WindowTintGreen, kTint},
                               {86, 86, WindowTintBlue, kTint},    {100, 131, CharacterVoiceVolume, kVolumes},
                               {238, 238, VoiceSpeed, kNothing},   {239, 239, VoiceSpeedH, kNothing},
                               {240, 249, ChannelVolume, kVolumes}};

// Returns the first range that contains index, or null when the control is no slider.
const Slider* FindSlider(int index) {
    for (const Slider& s : kSliders)
        if (index >= s.first && index <= s.last) return &s;
    return nullptr;
}

void RunFollowUp(Follow follow) {
    switch (follow) {
    case kVolumes:
        ApplySoundVolumes();
        break;
    case kSwitches:
        ApplySoundSwitches();
        break;
    case kTint:
        LoadMessageWindowImage(1);
        break;
    default:
        break;
    }
}

// The XOR is done in unsigned arithmetic so that flipping bit 31 is well defined.
void FlipBit(int setting, int bit) {
    gVarG[setting] = static_cast<int32_t>(static_cast<uint32_t>(gVarG[setting]) ^ (1u << bit));
}
void PutBit(int setting, int bit, bool on) {
    const uint32_t mask = 1u << bit;
    const uint32_t value = static_cast<uint32_t>(gVarG[setting]);
    gVarG[setting] = static_cast<int32_t>(on ? value | mask : value & ~mask);
}

// A pair of buttons (the unmute one first, or the mute one first) over one bit; a pair
// without its second button toggles.
void PressMutePair(int index, int first, int setting, bool firstMutes) {
    // Each pair covers one bit. With first = 164 and index = 169, n = 2 and the offset is odd, so
    // this is the second button.
    const int n = (index - first) / 2;
    const bool isFirst = (index - first) % 2 == 0;
    // When the second button is missing, a single button toggles the bit.
    if (!ConfigButtonExists(first + 2 * n + 1)) {
        FlipBit(setting, n);
        return;
    }
    // The bit is set when the pressed button is the muting one. For voice filters (firstMutes
    // false) that is the second button; for channels it is the first. DrawCharacterControls and
    // DrawSoundSwitches light buttons by the same rule.
    PutBit(setting, n, isFirst == firstMutes);
}

// Test 28 falls back to CV_TEST when the first voice filter has no name. 132 to 163 test each
// character's voice, and 270 to 274 use the mixer's test names. Any other index plays nothing.
void PlayTest(int index) {
    if (index == 28) {
        PlayVoice(gVoiceFilterNames[0].empty() ? "CV_TEST" : gVoiceFilterNames[0] + "_TEST");
    } else if (index >= 132 && index <= 163) {
        PlayVoice(gVoiceFilterNames[index - 132] + "_TEST");
    } else if (index == 87) {
        PlayOneShotSe("SE_TEST");
    } else if (index == 88) {
        PlaySeSlot("LPSE_TEST", 0);
    } else if (index == 270) {
        PlayVoice(gMixerLayout.testNames[0]);
    } else if (index == 271) {
        PlayOneShotSe(gMixerLayout.testNames[1]);
    } else if (index == 272) {
        PlaySeSlot(gMixerLayout.testNames[2], 0);
    } else if (index == 273) {
        PlaySystemSound(1);
    } else if (index == 274) {
        PlayLoopVoices(gMixerLayout.testNames[4]);
    }
}

// The screen closes with its changes kept before the next panel or screen opens, since both would
// otherwise share the overlay.
void CloseThen(int index) {
    CloseConfigScreen(0);
    switch (index) {
    case 67:
        OpenConfirmPanel(gConfirmTexts[kConfirmTitleText], kReturnToTitlePanel);
        break;
    case 68:
        OpenConfirmPanel(gConfirmTexts[kConfirmExitText], kExitPanel);
        break;
    case 69:
        OpenSaveLoadScreen(1, 0);
        break;
    case 70:
        OpenSaveLoadScreen(0, 0);
        break;
    default:
        break;
    }
}

// Clamps the channel volume, so a step that would pass an end stops at 0 or 255.
void StepChannel(int channel, int delta) {
    int& volume = gVarG[ChannelVolume + channel];
    volume = std::clamp(volume + delta, 0, 255);
    ApplySoundVolumes();
}

void ApplyPreset() {
    gVarG[WindowTint] = 1;
    gVarG[FastEffects] = 1;
    gVarG[KeepSkipAfterChoice] = 1;
    gVarG[SkipMode] = 1;
    gVarG[TextSpeed] = 255;
}

// The buttons that are no option, switch or slider.
void PressButton(int index) {
    // Indices below the size of kScreenModeButtons are the screen-mode buttons, and they are
    // checked before everything else.
    if (index >= 0 && index < static_cast<int>(std::size(kScreenModeButtons))) {
        // The screen stores the mode it closes in.
        SetScreenMode(kScreenModeButtons[index]);
        // A window's menu is built afresh for the game; the screen greys it again as it does
        // when it opens.
        UpdateWindowMenuState(kWindowMenuSystemScreen);
        // Input is ignored for a few frames after the mode change.
        ConfigState().inputLock = kConfigInputLockFrames;
    } else if (index == 30) {
        OpenFontChooser();
    } else if (index >= 32 && index <= 47) {
        FlipBit(VoicePrefixMuteBits, index - 32);
    } else if (index >= 48 && index <= 63) {
        // 16 buttons form four groups of four. For example, control 53 sets group 1 to value 1.
        gVarG[OptionGroup + (index - 48) / 4] = (index - 48) % 4;
    } else if (index == 64) {
        CloseConfigScreen(0);
    } else if (index == 65) {
        CloseConfigScreen(1);
    } else if (index == 66) {
        ResetConfigToDefaults();
    } else if (index >= 67 && index <= 70) {
        CloseThen(index);
    } else if (index == kConfigPageSwitchButton) {
        SwitchConfigPage();
    } else if (index >= 164 && index <= 227) {
        PressMutePair(index, 164, VoiceFilterMuteBits, false);
    } else if (index == 237) {
        gVarG[WindowOpacity] = 0;
    } else if (index >= 250 && index <= 269) {
        // Channel mutes are applied at once; voice filter mutes are not applied here.
        PressMutePair(index, 250, ChannelMuteBits, true);
        ApplySoundSwitches();
    } else if (index == 275) {
        ApplyPreset();
    } else if (index >= 280 && index <= 289) {
        StepChannel(index - 280, kSliderArrowStep);
    } else if (index >= 290 && index <= 299) {
        StepChannel(index - 290, -kSliderArrowStep);
    } else {
        PlayTest(index);
    }
}

// Controls below 87 play the confirm sound, except test 28 and close buttons 64 and 65, which play
// their own sounds. So do 164 to 269, which cover the mute pairs and channel sliders.
bool PlaysConfirmSound(int index) {
    return (index < 87 && index != 28 && index != 64 && index != 65) || (index >= 164 && index <= 269);
}

} // namespace

// -1 for a control that is no slider. DragHeldSlider checks for it before indexing G.
int ConfigSliderSetting(int index) {
    const Slider* slider = FindSlider(index);
    return slider ? slider->setting + (index - slider->first) : -1;
}

void SetConfigSlider(int index, int value) {
    const Slider* slider = FindSlider(index);
    if (!slider) return;
    gVarG[slider->setting + (index - slider->first)] = value;
    RunFollowUp(slider->follow);
    MarkFrameChanged();
}

// Dispatches in a fixed order: option runs, then switches, then sliders, then the remaining
// buttons. The first table that matches wins. Indices out of range are ignored.
void PressConfigControl(int index) {
    if (index < 0 || index >= kConfigButtonCount) return;
    if (PlaysConfirmSound(index)) PlaySystemSound(1);
    for (const OptionRun& run : kOptions)
        if (index >= run.first && index <= run.last) {
            gVarG[run.setting] = index - run.first;
            MarkFrameChanged();
            return;
        }
    for (const Switch& s : kSwitchControls)
        if (index == s.index) {
            gVarG[s.setting] = 1 - gVarG[s.setting];
            RunFollowUp(s.follow);
            MarkFrameChanged();
            return;
        }
    if (FindSlider(index) != nullptr) {
        // Pressing a slider moves it straight to the pointer, or one step when over an arrow.
        SetConfigSlider(index, ReadConfigSliderValue(index, gVarG[ConfigSliderSetting(index)]));
        return;
    }
    PressButton(index);
    MarkFrameChanged();
}
