/*
 * Keeps one process-wide input state that window message handling feeds through NoteButtonChange
 * and NoteKeyChange and that the getters read. Each pump begins with BeginInputPump, which clears
 * the per-pump change marks and replays changes held back from the previous pump. A button or key
 * changes at most once per pump, so a press and a release that arrive together are seen over two
 * pumps instead of cancelling out. WaitForKeyPress pumps messages itself until nothing is held and
 * then until something is.
 */
#include "kit/KitInput.h"

#include <algorithm>
#include <cstring>

#include "kit/KitBackend.h"
#include "kit/KitClock.h"
#include "kit/KitWindow.h"

namespace {

// Short enough that a press feels immediate, long enough not to spin.
const int kWaitPollMilliseconds = 10;

// Any set mouse-button bit or any nonzero entry among the 256 keys counts as held.
bool AnythingHeld() {
    const KitInputState& input = GetKitInputState();
    return input.buttons != 0 ||
           std::any_of(std::begin(input.keys), std::end(input.keys), [](uint8_t key) { return key != 0; });
}

// Pumps until AnythingHeld() equals held; false when the window was closed meanwhile.
bool WaitUntilHeldIs(bool held) {
    // A nonzero result from ProcessWindowMessages ends the wait with false; otherwise the state is
    // polled every kWaitPollMilliseconds.
    while (ProcessWindowMessages() == 0) {
        if (AnythingHeld() == held) return true;
        Sleep(kWaitPollMilliseconds);
    }
    return false;
}

bool ChangedThisPump(const KitInputState& input, bool key, int code) {
    return key ? input.keysChangedThisPump[code] != 0 : (input.buttonsChangedThisPump & code) != 0;
}

bool IsDown(const KitInputState& input, bool key, int code) {
    return key ? input.keys[code] != 0 : (input.buttons & code) != 0;
}

void Apply(KitInputState& input, bool key, int code, bool down) {
    if (key) {
        input.keys[code] = down ? 1 : 0;
        input.keysChangedThisPump[code] = 1;
    } else {
        input.buttons = down ? input.buttons | code : input.buttons & ~code;
        input.buttonsChangedThisPump |= code;
    }
}

// Once a change waits, every later change of the same button or key waits behind it.
void NoteChange(KitInputState& input, bool key, int code, bool down) {
    // Example: key 28 is pressed and released in one pump. The press is applied and marked, and
    // the release finds the mark and is queued. The next BeginInputPump clears the mark and
    // applies the release.
    if (ChangedThisPump(input, key, code)) {
        input.heldBack.push_back({key, code, down});
    } else if (IsDown(input, key, code) != down) {
        Apply(input, key, code, down);
    }
}

} // namespace

void BeginInputPump() {
    KitInputState& input = GetKitInputState();
    input.buttonsChangedThisPump = 0;
    std::fill(std::begin(input.keysChangedThisPump), std::end(input.keysChangedThisPump), 0);
    // Replaying from a local copy lets NoteChange push re-held changes into a fresh heldBack
    // instead of the deque being iterated.
    std::deque<KitInputState::InputChange> waiting;
    waiting.swap(input.heldBack);
    for (const KitInputState::InputChange& change : waiting)
        NoteChange(input, change.key, change.code, change.down);
}

void NoteButtonChange(int bit, bool down) {
    if (bit != 0) NoteChange(GetKitInputState(), false, bit, down);
}

void NoteKeyChange(int code, bool down) {
    if (code > 0 && code < 256) NoteChange(GetKitInputState(), true, code, down);
}

KitInputState& GetKitInputState() {
    static KitInputState input;
    return input;
}

void ResetKitInputState() {
    // Assigning to the static in place keeps references from GetKitInputState valid.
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
    // A zero clear reads the count and leaves it to accumulate.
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
    // Waiting for a release first keeps a key already held at the call from counting as the press.
    // If the first wait ends by closing, the second is not started.
    if (WaitUntilHeldIs(false)) WaitUntilHeldIs(true);
}

int GetDroppedFileCount() {
    return static_cast<int>(GetKitInputState().droppedFiles.size());
}

std::string PopDroppedFilePath() {
    std::deque<std::string>& files = GetKitInputState().droppedFiles;
    if (files.empty()) return {};
    // back() is the path pushed last, so paths come out newest first.
    std::string path = std::move(files.back());
    files.pop_back();
    return path;
}

void ClearDroppedFiles() {
    GetKitInputState().droppedFiles.clear();
}
