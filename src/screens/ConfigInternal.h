// What the configuration screen's files share: its pictures and state.
#pragma once

#include <array>
#include <cstdint>

#include "core/Global.h"
#include "screens/ScreenPicture.h"

constexpr int kConfigHintPictureCount = 10;
constexpr int kConfigInputLockFrames = 10;
constexpr int kConfigPageSwitchButton = 89;
constexpr int kConfigVoicePageFirst = 100;
// The per-character controls end with entry 31's mute button.
constexpr int kConfigVoicePageLast = 227;
constexpr int kConfigWindowSampleButton = 82;
constexpr int kSliderArrowStep = 16;

// The screen-mode buttons, the first three, in their order.
constexpr ScreenMode kScreenModeButtons[] = {kWindowMode, kFullScreenMode, kMaximisedWindowMode};

enum SliderArrow : int { kNoArrow = 0, kMinusArrow = 1, kPlusArrow = 2 };

struct ConfigScreenState {
    ScreenPicture base, on, knob, hover, sample;
    std::array<ScreenPicture, kConfigHintPictureCount> hints;
    int knobWidth = 0;
    int hovered = 0; // index + 1, 0 none
    int arrow = kNoArrow;
    int inputLock = 0;
    bool held = false;
    bool voicePage = false;
    std::array<int32_t, 100> backup{};
    ScreenMode backupScreenMode = kWindowMode;
};
ConfigScreenState& ConfigState();

bool ConfigButtonExists(int index);
// The G setting a slider drives, -1 for a control that is no slider.
int ConfigSliderSetting(int index);
// The minus or plus arrow rectangle of a type-2 slider.
void ConfigArrowRect(int index, int arrow, int* x, int* y, int* w, int* h);

// The bar of a stepped slider: value × width / 256 in whole steps, at least 1 for a value not 0.
int ConfigSliderBarWidth(int value, int width, int step);
