// The screen shake: this frame's offsets, counted down step by step.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/Global.h"
#include "core/ScriptRandom.h"
#include "scene/FrameChange.h"
#include "scene/Makescr.h"

// Four offsets, indexed by kShakeSceneX, kShakeSceneY, kShakeBackgroundX and kShakeBackgroundY,
// rebuilt from zero on each call to UpdateScreenShake.
int gShakeOffset[4] = {};

namespace {

// Each shake step lasts this many composed frames.
constexpr int kShakeFramesPerStep = 3;

// A random offset from -amplitude to amplitude - 1.
int RandomOffset(int amplitude) {
    // Called only when amplitude is above zero, so the modulus is never zero.
    return NextRandom() % (2 * amplitude) - amplitude;
}

} // namespace

void UpdateScreenShake() {
    for (int& offset : gShakeOffset)
        offset = 0;
    const int amplitude = gShake[kShakeAmplitude];
    int& count = gShake[kShakeCount];
    const int divisor = gShake[kShakeDivisor] != 0 ? gShake[kShakeDivisor] : 1;
    // The offset shrinks with the steps left.
    auto fading = [&](int64_t offset) { return static_cast<int>(offset * count / divisor); };
    if (amplitude > 0) {
        switch (gShake[kShakeMode]) {
        case 1:
            // Modes 1 and 2 flip sides as count changes parity, so each step swings the scene the
            // other way.
            gShakeOffset[kShakeSceneX] = fading(count % 2 != 0 ? -amplitude : amplitude);
            break;
        case 2:
            gShakeOffset[kShakeSceneY] = fading(count % 2 != 0 ? -amplitude : amplitude);
            break;
        case 3:
            gShakeOffset[kShakeSceneX] = fading(RandomOffset(amplitude));
            gShakeOffset[kShakeSceneY] = fading(RandomOffset(amplitude));
            break;
        case 4:
            // Mode 4 moves only the background and does not fade.
            gShakeOffset[kShakeBackgroundX] = RandomOffset(amplitude);
            gShakeOffset[kShakeBackgroundY] = RandomOffset(amplitude);
            break;
        default:
            break;
        }
    }
    // Marks the frame changed while a shake runs or steps remain, so it is redrawn even when
    // nothing else changes.
    if ((amplitude > 0 && gShake[kShakeMode] != 0) || count > 0) MarkFrameChanged();
    if (count > 0) {
        int& frame = gShake[kShakeFrame];
        // The frame counter runs 0, 1, 2; on the third composed frame it wraps and one step is
        // spent, and the last step ends the shake and resets the transition counter.
        if (frame++ >= kShakeFramesPerStep - 1) {
            frame = 0;
            if (--count == 0) {
                gShake[kShakeMode] = 0;
                gTransitionCounter = 0;
            }
        }
    }
}

void ResetScreenShake() {
    std::fill(std::begin(gShake), std::end(gShake), 0);
    std::fill(std::begin(gShakeOffset), std::end(gShakeOffset), 0);
}
