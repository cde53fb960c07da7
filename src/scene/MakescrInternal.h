// What the compositor's files share: the kept scene's and the click-wait icon's parts of a
// frame's start and end, which the frame steps in Makescr.cpp put in their order.
#pragma once

#include <cstdint>

// The kept scene (MakescrKeptScene.cpp).
void ReleaseKeptScene();
// At a frame's start: lets the kept scene go when the last frame was composed without it, and
// says whether the last frame drew over it only inside the areas it noted, with nothing drawn
// since.
bool StartKeptSceneFrame();
// Whether this frame puts back only the areas the last one drew over, instead of a clear.
bool ChooseToPutBackKeptSceneAreas(bool lastFrameStands);
// At a frame's end, with the back buffer's draw count then.
void NoteKeptSceneFrameEnd(uint64_t drawsAtFrameEnd);

// The game under a system menu (MakescrCapture.cpp). At a frame's start: what the last frame's
// menu covered no longer stands for the game.
void StartGameUnderMenuFrame();

// The click-wait icon (MakescrClickIcon.cpp).
void DrawClickWaitIcon();
// In a frame that nothing else changed the icon still counts its frames; true when a new cell
// makes the frame worth drawing.
bool StepClickWaitIconOfUnchangedFrame();
// The icon's next cell over the pixels kept under it, in a frame where nothing else changed:
// the same pixels a whole compose would leave. False where that cannot be known, and the
// frame is composed whole instead.
bool RedrawClickWaitIconAlone();
// The checking mode's compose of a frame that was skipped, as composing it would have gone: the
// click icon has counted this frame already.
void ComposeSkippedFrame();
// A frame composed whole keeps the pixels under the icon afresh, when it draws the icon.
void ForgetPixelsUnderClickIcon();
// Before the letterbox, at a frame's end: a draw after the icon may have covered it.
void ForgetPixelsUnderClickIconIfDrawnOver();
void NoteClickIconFrameEnd(uint64_t drawsAtFrameEnd);
