// What the comic-symbol files share with each other and with their tests: the slot record
// and the interpreter's single steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/Manpu.h"
#include "scene/ManpuCode.h"

constexpr int kManpuFrameLimit = 255;
constexpr int kManpuTableCount = 10;
constexpr int kManpuTableCapacity = 200;
constexpr int kManpuRegisterCount = 10;
constexpr int kManpuSubSpriteCount = 10;
constexpr int kManpuSeLimit = 10;

enum ManpuState : int { kManpuStopped = 0, kManpuRunning = 1, kManpuHalted = 2 };
// What one operation asks of the stepping pass.
enum ManpuStepResult : int { kManpuGoOn = 0, kManpuWaits = 1, kManpuPassEnds = 2, kManpuEnded = 3 };

// A frame's picture; with load on demand only the name until it is shown.
struct ManpuFrame {
    std::string name;
    int soft = -1;
    int graph = -1;
    int width = 0;
    int height = 0;
};

// Values that the code reads in turn; a stopping table stays on its last value.
struct ManpuTable {
    std::array<int32_t, kManpuTableCapacity> values{};
    int position = 0;
    int length = 0;
    bool stops = false;
};

// A pattern of 0 draws nothing.
struct ManpuSubSprite {
    int pattern = 0;
    int x = 0;
    int y = 0;
    int alpha = 255;
    int zoom = 1000;
    int rotation = 0;
};

// Angles take 256 steps per turn; zoom is in thousandths.
struct ManpuSlot {
    std::string definition;
    int state = kManpuStopped;
    int pattern = 0; // 1-based
    int x = 0;
    int y = 0;
    int zoom = 1000;
    int rotation = 0;
    int rotationY = 0;
    int rotationX = 0;
    int depth = 1000;
    int alpha = 255;
    int wait = 0;
    int frameTime = 2;
    int layer = 1;
    // The screen point x and y count from; kept by a reset.
    int anchorX = 0;
    int anchorY = 0;
    int absoluteSubs = 0;
    int loadOnDemand = 0;
    int loadedFrame = 0;
    std::vector<ManpuFrame> frames;
    ManpuCode code;
    int pc = 0;
    int loopCount = 0;
    int blockCount = 0;
    std::array<ManpuTable, kManpuTableCount> tables{};
    std::array<int32_t, kManpuRegisterCount> registers{};
    std::array<ManpuSubSprite, kManpuSubSpriteCount> subSprites{};
    std::vector<std::string> seNames;
    std::string chain;
};
extern ManpuSlot gManpuSlots[kManpuSlotCount];
// How many chains the ends of animations have started so far (it wraps), and the last one's name.
extern uint32_t gManpuChainStarts;
extern std::string gManpuLastChain;

// Where StartManpuAt moved the main pictures to; every stop puts it back to (0, 0).
struct ManpuOffset {
    int x = 0;
    int y = 0;
};
extern ManpuOffset gManpuDrawOffset;

// Executes the operation at the slot's run position.
int ExecuteManpuOp(int slot);
// Frees every frame's graph and soft image and forgets the frames.
void FreeManpuFrames(ManpuSlot& slot);
// Loads a frame's picture by its name: soft image, size and graph (-1 when missing).
void LoadManpuFrame(ManpuFrame& frame);
