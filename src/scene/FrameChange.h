// Whether the next frame would differ from the one on screen. A frame that would not is
// neither composed nor presented; the main loop only keeps its pace.
//
// The rule for every unit that draws: call MarkFrameChanged() whenever anything you draw
// changes (a picture, a position, an opacity, a text, a screen opening, closing or reacting
// to the pointer). Something that moves by itself while it runs (a transition, a movie, a
// fade, the reveal, the shake, a zoom, a picture sequence, anything timed by the clock or the
// frame count) calls it in every frame it runs, from its step or its draw. When in doubt,
// call it: a frame composed for nothing costs time, a frame not composed shows stale pixels.
// Changes to the modes, the screen geometry, the pointer and buttons, gTransition, gShake and
// the S and G values and the name field's text are seen without a call.
#pragma once

#include <cstdint>

void MarkFrameChanged();
// Grows with every MarkFrameChanged: equal counts around a draw mean that it marked nothing,
// so what it drew does not move by itself.
uint64_t FrameMarkCount();
// For the compositor, at the start of a frame: true when it must be composed. Marks made from
// here on count for the next frame.
bool FrameNeedsComposing();
// For the compositor, at the end of a composed frame.
void NoteFrameComposed();
