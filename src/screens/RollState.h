// The credits roll's state, shared by its logic and its drawing.
#pragma once

#include <string>

constexpr int kRollRingCapacity = 100;
constexpr int kRollDefaultLineHeight = 40;
// Lines enter at this y whatever the screen height.
constexpr int kRollEntryY = 600;
constexpr int kRollAccumulatorPerTick = 166;
constexpr int kRollFastForwardTicks = 30;
constexpr int kGameClearedFlag = 999;

struct RollLine {
    int soft = -1; // -1: the slot is empty
    int graph = -1;
    int x = 0;
    int y = 0;
    int alpha = 0;
};

struct RollBackground {
    // The picture cache owns the picture and may evict it; the name brings it back when the
    // graphs are made again.
    std::string name;
    int soft = -1;
    int graph = -1;
    int alpha = 0;
};

struct RollState {
    int centreX = 0;
    int lineHeight = kRollDefaultLineHeight;
    int threshold = 0;
    int accumulator = 0;
    int ringSize = 0;
    int ringPos = 0;
    RollLine lines[kRollRingCapacity];
    RollBackground backgrounds[2];
    int current = 0;
    bool fastForward = false;
    int ending = 0;
    bool frozen = false;
};
extern RollState gRoll;

// Makes the lines' and backgrounds' graphs again after every graph was thrown away.
void RebuildRollGraphs();
// The background's picture by its name, and its graph.
void LoadRollBackground(RollBackground& background);
