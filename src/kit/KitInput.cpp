#include "kit/KitInput.h"

#include <algorithm>
#include <cstring>

#include "kit/KitBackend.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"

namespace {

// Short enough that a press feels immediate, long enough not to spin.
const int kWaitPollMilliseconds = 10;

bool AnythingHeld() {
    const KitInputState& input = GetKitInputState();
    return input.buttons != 0 ||
           std::any_of(std::begin(input.keys), std::end(input.keys), [](uint8_t key) { return key != 0; });
}

// Pumps until AnythingHeld() equals held; false when the window was closed meanwhile.
bool WaitUntilHeldIs(bool held) {
    while (ProcessWindowMessages() == 0) {
        if (AnythingHeld() == held) return true;
        Sleep(kWaitPollMilliseconds);
    }
    return false;
}

} // namespace

KitInputState& GetKitInputState() {
    static KitInputState input;
    return input;
}

void ResetKitInputState() {
    GetKitInputState() = KitInputState{};
}

void GetMousePosition(int* x, int* y) {
    *x = GetKitInputState().mouseX;
    *y = GetKitInputState().mouseY;
}

int GetMouseButtons() {
    return GetKitInputState().buttons;
}

int GetMouseWheelSteps(int clear) {
    KitInputState& input = GetKitInputState();
    const int steps = input.wheelSteps;
    if (clear) input.wheelSteps = 0;
    return steps;
}

void GetAllKeyStates(uint8_t states[256]) {
    std::memcpy(states, GetKitInputState().keys, 256);
}

bool IsKeyDown(int code) {
    return code >= 0 && code < 256 && GetKitInputState().keys[code] != 0;
}

void WaitForKeyPress() {
    if (WaitUntilHeldIs(false)) WaitUntilHeldIs(true);
}

int GetDroppedFileCount() {
    return static_cast<int>(GetKitInputState().droppedFiles.size());
}

std::string PopDroppedFilePath() {
    std::deque<std::string>& files = GetKitInputState().droppedFiles;
    if (files.empty()) return {};
    std::string path = std::move(files.back());
    files.pop_back();
    return path;
}

void ClearDroppedFiles() {
    GetKitInputState().droppedFiles.clear();
}
