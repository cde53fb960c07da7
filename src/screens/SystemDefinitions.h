// The system definition files "_sys_mes" and "_system": the confirmation texts, the speed
// options, the voice entries and the mixer layout of the configuration screen.
#pragma once

#include <string>
#include <vector>

#include "scene/Sound.h"
#include "screens/System.h"

// CONFIRM_GRA: x offset, y offset and a switch for the panel's picture texts.
extern int gConfirmPictureOffset[3];
// VOLUME_KNOB: 0 sliders draw a knob picture, n > 0 a bar stepped in n pixels.
extern int gVolumeKnobStep;
extern int gWindowSampleType;
extern int gAutoSpeedOptionCount;
extern int gAutoSpeedValues[kSpeedOptionCapacity];

// The entry whose volume and mute a linked entry follows; 0 when not linked.
extern int gVoiceFilterLink[kVoiceFilterCount];

struct MixerChannelLayout {
    int x, y;             // the bar
    int muteX, muteY;     // the mute button
    int unmuteX, unmuteY; // the unmute button and its size
    int unmuteWidth, unmuteHeight;
};
struct MixerPoint {
    int x, y;
};
// The mixer test buttons: voice, SE, loop SE, system sound, loop voice.
constexpr int kMixerTestCount = 5;
constexpr int kMixerTestSystemSound = 3;
struct MixerLayout {
    MixerPoint barSize, muteSize, buttonSize, plusOffset, minusOffset, testSize;
    MixerChannelLayout channels[kMixerChannelCount];
    MixerPoint tests[kMixerTestCount];
    std::string testNames[kMixerTestCount];
};
extern MixerLayout gMixerLayout;

// Back to the built-in values, as before the files are read.
void ResetSystemDefinitions();
// The lines of each file, as they come from the script slot.
void ApplySystemMessageLines(const std::vector<std::string>& lines);
void ApplySystemLines(const std::vector<std::string>& lines);
