/*
 * Decides whether the compositor must compose the next frame. A frame is needed when a unit called
 * MarkFrameChanged since the last check, or when a fresh snapshot of watched globals differs byte
 * for byte from the snapshot taken after the last composed frame. MarkFrameChanged sets a flag and
 * bumps a counter. FrameNeedsComposing takes the flag, clears it and compares the snapshots.
 * NoteFrameComposed stores the snapshot the next comparison uses.
 */
#include "scene/FrameChange.h"

#include <cstdint>
#include <cstring>

#include "core/Global.h"
#include "core/InputState.h"
#include "core/MessageState.h"
#include "kit/KitTextInput.h"
#include "scene/GraphTransition.h"
#include "scene/Movie.h"
#include "scene/Text.h"

namespace {

// Everything the compositor reads that many units write: compared as plain bytes, so it
// holds only ints.
struct WatchedState {
    int modes[10];
    int screen[9];
    int pointer[4];
    int media[4];
    int textInputChanges;
    // decltype gives these arrays the exact shape of the globals, so the memcpy sizes always match
    // them.
    decltype(gTransition) transition;
    int shake[kShakeSize];
    decltype(gVarS) s;
    decltype(gVarG) g;
};

struct FrameChange {
    // Nothing is on screen yet.
    bool marked = true;
    // Only counts up; nothing resets it, so callers compare two readings and never rely on the
    // value itself.
    uint64_t marks = 0;
    // Zeroed at start; the first frame is composed anyway because marked starts true.
    WatchedState shown{};
};
FrameChange gFrameChange;

void ReadWatchedState(WatchedState& w) {
    const int modes[] = {gGameMode,         gOverlayMode,    gScriptWaitState, gTransitionCounter,
                         gConfirmPanelType, gSystemMenuType, gManpuWaitMode,   gClickWaitState,
                         gSkipping,         gTextBusy};
    // Catches a value added to the list without widening the field, which would make memcpy
    // overrun or leave bytes stale.
    static_assert(sizeof modes == sizeof w.modes);
    std::memcpy(w.modes, modes, sizeof modes);
    const int screenMode = ScreenModeNumber(gScreenModeSetting);
    const int screen[] = {gScreenSize.width, gScreenSize.height, gScreenOrigin.x,
                          gScreenOrigin.y,   gDisplayMode.width, gDisplayMode.height,
                          gLetterboxFlags,   screenMode,         static_cast<int>(gWindowScale * 4096)};
    static_assert(sizeof screen == sizeof w.screen);
    std::memcpy(w.screen, screen, sizeof screen);
    const int pointer[] = {gMouseRawPos[0], gMouseRawPos[1], gMouseButtons, gWheelDelta};
    static_assert(sizeof pointer == sizeof w.pointer);
    std::memcpy(w.pointer, pointer, sizeof pointer);
    const int media[] = {gFullMovieMode, gFullMovieGraph, gMovieEnded, gJpgSequenceFps};
    static_assert(sizeof media == sizeof w.media);
    std::memcpy(w.media, media, sizeof media);
    w.textInputChanges = TextInputChangeCount();
    std::memcpy(w.transition, gTransition, sizeof w.transition);
    std::memcpy(w.shake, gShake, sizeof w.shake);
    std::memcpy(w.s, gVarS, sizeof w.s);
    std::memcpy(w.g, gVarG, sizeof w.g);
}

} // namespace

void MarkFrameChanged() {
    gFrameChange.marked = true;
    ++gFrameChange.marks;
}

uint64_t FrameMarkCount() {
    return gFrameChange.marks;
}

bool FrameNeedsComposing() {
    // Left uninitialised because ReadWatchedState writes every field before memcmp reads it.
    WatchedState now;
    ReadWatchedState(now);
    // The flag alone is enough; the snapshot comparison catches changes made without a mark.
    const bool needed = gFrameChange.marked || std::memcmp(&now, &gFrameChange.shown, sizeof now) != 0;
    gFrameChange.marked = false;
    return needed;
}

void NoteFrameComposed() {
    // The next FrameNeedsComposing compares against this state.
    ReadWatchedState(gFrameChange.shown);
}
