// Drawing the configuration screen: the base picture, the on states copied from the on-state
// picture, the sliders, the hover, the hint and the message-window sample.
#include <algorithm>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitDraw.h"
#include "scene/GraphBackground.h"
#include "scene/Win.h"
#include "screens/Config.h"
#include "screens/ConfigFontChooser.h"
#include "screens/ConfigInternal.h"
#include "screens/SystemDefinitions.h"

namespace {

// The alpha used to draw the on state as the hover when the screen has no hover picture.
constexpr int kHoverWithoutPictureAlpha = 128;
constexpr int kFirstVoiceSlider = 100;
constexpr int kFirstMuteButton = 164;
// The system layout slot whose nonzero value reverses which voice-prefix buttons are lit.
constexpr int kLayoutFilterReverse = 82;

// Takes the control's rectangle from the same coordinates in the source picture. The pictures are
// laid out like the screen, offset only by the screen origin.
void CopyRect(const ScreenPicture& picture, int index) {
    const ConfigButton& b = gConfigButtons[index];
    DrawGraphPart(gScreenOrigin.x + b.x1, gScreenOrigin.y + b.y1, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1,
                  picture.graph, 1);
}

// The on-state, hover and slider drawing of single controls; each draws nothing for a control
// the game does not have.
void DrawConfigButtonOn(int index) {
    if (ConfigButtonExists(index)) CopyRect(ConfigState().on, index);
}

// Draws option first + value, only for a value among the count options.
void DrawOption(int first, int count, int value) {
    // Values outside the range draw nothing; for example, SkipMode 3 with count 3 lights none of
    // 11 to 13.
    if (value >= 0 && value < count) DrawConfigButtonOn(first + value);
}

// A hovered control with a hint shows the hint instead of the hover state.
bool HoveredHasHint() {
    const int hovered = ConfigState().hovered;
    return hovered != 0 && gConfigButtons[hovered - 1].hint != 0;
}

void DrawConfigSlider(int index, int value) {
    if (!ConfigButtonExists(index)) return;
    const ConfigScreenState& s = ConfigState();
    const ConfigButton& b = gConfigButtons[index];
    // A slider the definition marks present but never placed has nowhere to be drawn.
    if (b.x2 <= b.x1 || b.y2 <= b.y1) return;
    const int width = std::max(b.x2 - b.x1, 0);
    value = std::clamp(value, 0, 255);
    // Bar style copies a run of the on picture as wide as the bar. Knob style places the knob
    // value * travel / 256 along the track; width 200 and knob 20 give travel 180, so value 128
    // lands at 90.
    if (gVolumeKnobStep > 0) {
        const int bar = ConfigSliderBarWidth(value, width, gVolumeKnobStep);
        DrawGraphPart(gScreenOrigin.x + b.x1, gScreenOrigin.y + b.y1, b.x1, b.y1, bar, b.y2 - b.y1,
                      s.on.graph, 1);
    } else {
        const int travel = std::max(width - s.knobWidth, 0);
        DrawGraphAt(gScreenOrigin.x + b.x1 + value * travel / 256, gScreenOrigin.y + b.y1, s.knob.graph, 1);
    }
    // The hovered arrow is lit from the on picture at the arrow's rectangle.
    if (s.hovered == index + 1 && s.arrow != kNoArrow) {
        int x = 0, y = 0, w = 0, h = 0;
        ConfigArrowRect(index, s.arrow, &x, &y, &w, &h);
        DrawGraphPart(gScreenOrigin.x + x, gScreenOrigin.y + y, x, y, w, h, s.on.graph, 1);
    }
}

void DrawCharacterControls() {
    for (int n = 0; n < kVoiceFilterCount; ++n) {
        if (ConfigButtonExists(kFirstVoiceSlider + n))
            DrawConfigSlider(kFirstVoiceSlider + n, gVarG[CharacterVoiceVolume + n]);
        // When the second button exists, unmute + muted is lit, so a muted character lights the
        // second button. A single button is lit only while muted.
        const int unmute = kFirstMuteButton + 2 * n;
        const int muted = static_cast<int>(static_cast<uint32_t>(gVarG[VoiceFilterMuteBits]) >> n & 1);
        if (ConfigButtonExists(unmute + 1))
            DrawConfigButtonOn(unmute + muted);
        else if (muted != 0)
            DrawConfigButtonOn(unmute);
    }
}

void DrawSoundSwitches() {
    // Mixer style lights the first (mute) button of a channel when muted, and the second
    // otherwise. Classic switches are lit when their value equals gToggleOnValue.
    if (gSystemLayout[kLayoutMixerStyle] != 0) {
        for (int c = 0; c < kMixerChannelCount; ++c) {
            const bool muted = (static_cast<uint32_t>(gVarG[ChannelMuteBits]) >> c & 1) != 0;
            DrawConfigButtonOn(muted ? 250 + 2 * c : 251 + 2 * c);
        }
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (gVarG[ClassicSoundOff + i] == gToggleOnValue) DrawConfigButtonOn(19 + i);
}

// Redraws the hover after a control's on state. DrawHover runs before the on states, which would
// otherwise cover it.
void DrawConfigButtonHover(int index) {
    const ConfigScreenState& s = ConfigState();
    if (!ConfigButtonExists(index) || s.hovered != index + 1 || HoveredHasHint()) return;
    CopyRect(s.hover.graph != -1 ? s.hover : s.on, index);
}

void DrawSwitchesAndOptions() {
    const int hovered = ConfigState().hovered - 1;
    DrawSoundSwitches();
    if (gVarG[ConfigToggle68] != 0) DrawConfigButtonOn(31);
    const bool reversed = gSystemLayout[kLayoutFilterReverse] != 0;
    for (int i = 0; i < 16; ++i) {
        const bool muted = (static_cast<uint32_t>(gVarG[VoicePrefixMuteBits]) >> i & 1) != 0;
        // Normally a prefix button is lit while its voices are unmuted. With the reversed layout
        // it is lit while muted.
        if (muted == reversed) DrawConfigButtonOn(32 + i);
        if (hovered == 32 + i) DrawConfigButtonHover(32 + i);
    }
    // Button 72 is lit while the second voice archive is not muted.
    if (gVarG[MuteSecondVoiceArchive] == 0) DrawConfigButtonOn(72);
    if (hovered == 72) DrawConfigButtonHover(72);
    for (int g = 0; g < 4; ++g)
        DrawOption(48 + 4 * g, 4, gVarG[OptionGroup + g]);
    DrawOption(73, 2, gVarG[ColourReadText]);
    DrawOption(75, 2, gVarG[KeepSkipAfterChoice]);
    DrawOption(77, 2, gVarG[WheelOpensBacklog]);
    DrawOption(79, 2, gVarG[SoundWhenInactive]);
    if (gVarG[AllSoundOff] == gToggleOnValue) DrawConfigButtonOn(230);
}

// Sample type 1 blends the on picture's sample rectangle at the window opacity. Type 0 draws the
// sample picture, or the background under the window position, then the message window at that
// opacity. Other types draw nothing.
void DrawMessageWindowSample() {
    const ConfigScreenState& s = ConfigState();
    const ConfigButton& b = gConfigButtons[kConfigWindowSampleButton];
    const int w = b.x2 - b.x1, h = b.y2 - b.y1;
    if (w <= 0 || h <= 0) return;
    const int x = gScreenOrigin.x + b.x1, y = gScreenOrigin.y + b.y1;
    if (gWindowSampleType == 1) {
        SetBlendMode(1, std::clamp(gVarG[WindowOpacity], 0, 255));
        CopyRect(s.on, kConfigWindowSampleButton);
    } else if (gWindowSampleType == 0) {
        // Without a sample picture, the window is shown over the piece of the background it lies on.
        if (s.sample.graph != -1)
            DrawGraphPart(x, y, 0, 0, w, h, s.sample.graph, 1);
        else
            DrawGraphPart(x, y, gVarS[WindowX], gVarS[WindowY], w, h, gBgGraph, 1);
        SetBlendMode(1, std::clamp(gVarG[WindowOpacity], 0, 255));
        DrawGraphPart(x, y, 0, 0, w, h, MessageWindowGraph(), 1);
    }
    // Opacity is reset so that whatever is drawn next is opaque.
    SetBlendMode(1, 255);
}

void DrawSlidersAndSample() {
    if (gSystemLayout[kLayoutMixerStyle] != 0) {
        for (int c = 0; c < kMixerChannelCount; ++c)
            DrawConfigSlider(240 + c, gVarG[ChannelVolume + c]);
    } else {
        for (int i = 0; i < 5; ++i)
            DrawConfigSlider(23 + i, gVarG[ClassicVolume + i]);
    }
    // Character controls appear on the main page only when there is no page switch; otherwise the
    // voice page draws them.
    if (!ConfigButtonExists(kConfigPageSwitchButton)) DrawCharacterControls();
    DrawConfigSlider(29, gVarG[WindowOpacity]);
    // Whether the first option button exists decides between five option buttons and a single
    // slider for the same setting.
    if (ConfigButtonExists(95))
        DrawOption(95, 5, gVarG[AutoSpeed]);
    else
        DrawConfigSlider(71, gVarG[AutoSpeed]);
    if (ConfigButtonExists(90))
        DrawOption(90, 5, gVarG[TextSpeed]);
    else
        DrawConfigSlider(81, gVarG[TextSpeed]);
    DrawOption(83, 2, gVarG[WindowTint]);
    // The tint sliders are drawn only when the tint switch exists.
    if (ConfigButtonExists(83)) {
        DrawConfigSlider(84, gVarG[WindowTintRed]);
        DrawConfigSlider(85, gVarG[WindowTintGreen]);
        DrawConfigSlider(86, gVarG[WindowTintBlue]);
    }
    if (ConfigButtonExists(kConfigWindowSampleButton) || gWindowSampleType != 0) DrawMessageWindowSample();
}

void DrawHint() {
    const ConfigScreenState& s = ConfigState();
    if (!HoveredHasHint()) return;
    const ConfigButton& b = gConfigButtons[s.hovered - 1];
    // Hint numbers outside the loaded pictures draw nothing.
    if (b.hint < 1 || b.hint > kConfigHintPictureCount) return;
    DrawGraphAt(gScreenOrigin.x + b.x1 + b.hintDx, gScreenOrigin.y + b.y1 + b.hintDy,
                s.hints[static_cast<size_t>(b.hint - 1)].graph, 1);
}

// Drawn before the on states, so controls that stay lit redraw their hover themselves.
void DrawHover() {
    const ConfigScreenState& s = ConfigState();
    if (s.hovered == 0 || HoveredHasHint()) return;
    if (s.hover.graph != -1) {
        CopyRect(s.hover, s.hovered - 1);
        return;
    }
    SetBlendMode(1, kHoverWithoutPictureAlpha);
    CopyRect(s.on, s.hovered - 1);
    SetBlendMode(1, 255);
}

} // namespace

// Scales value to the width, then rounds down to a multiple of step. A nonzero value shows at
// least 1 pixel. Value 128, width 200, step 8 gives 25600 / 256 = 100, then 96. Value 5, width
// 256, step 10 gives 0, shown as 1.
int ConfigSliderBarWidth(int value, int width, int step) {
    const int bar = value * width / 256 / step * step;
    return bar == 0 && value != 0 ? 1 : bar;
}

int ConfigScreenCover() {
    return ConfigState().base.graph;
}

// Base first. The font chooser, when open, is drawn alone. The voice page draws only the character
// controls. The hint comes last so that it lies above everything.
void DrawConfigScreen() {
    const ConfigScreenState& s = ConfigState();
    SetBlendMode(1, 255);
    DrawGraphAt(gScreenOrigin.x, gScreenOrigin.y, s.base.graph, 1);
    if (FontChooserOpen()) {
        DrawFontChooser();
        return;
    }
    DrawHover();
    if (s.voicePage) {
        DrawCharacterControls();
        return;
    }
    for (size_t i = 0; i < std::size(kScreenModeButtons); ++i)
        if (kScreenModeButtons[i] == gScreenModeSetting) DrawConfigButtonOn(static_cast<int>(i));
    DrawOption(3, 2, gVarG[InstantText]);
    DrawOption(5, 2, gVarG[FastEffects]);
    DrawOption(7, 2, gVarG[KeepVoiceOnClick]);
    DrawOption(9, 2, gVarG[LowMemory]);
    DrawOption(11, 3, gVarG[SkipMode]);
    DrawOption(14, 5, gVarG[RightClickAction]);
    DrawOption(228, 2, gVarG[MoveMouseToDefault]);
    DrawOption(231, 2, gVarG[ConfigOption82]);
    DrawOption(233, 4, gVarG[MovieType]);
    DrawConfigSlider(238, gVarG[VoiceSpeed]);
    DrawConfigSlider(239, gVarG[VoiceSpeedH]);
    DrawSwitchesAndOptions();
    DrawSlidersAndSample();
    DrawHint();
}
