// A checking mode for tests: every frame the compositor skips as unchanged is composed anyway
// and compared with what the window shows. A difference means some unit changed what it draws
// without MarkFrameChanged, so a player would see a stale picture: it is reported on stderr with
// the frame and the modes, and the process aborts so that the test running it fails.
// Off for players; TOLV_CHECK_REDRAW=1 in the environment turns it on at start.
#pragma once

#include <string>

struct BackBufferPatch;

bool SkippedFramesChecked();
void CheckSkippedFrames(bool on);
// For the compositor, at a frame it skips: compose draws the frame whole into the back buffer.
void CheckSkippedFrame(void (*compose)());
// For the compositor, where a frame could have started from the kept picture of the scene but
// made it again to check it: the back buffer must hold the kept pixels. what names how it was
// made.
void CheckKeptScene(const BackBufferPatch& kept, const char* what);
// For a screen that took a picture it composed at an earlier opening from the picture cache and
// composed it again to check it: the two must hold the same pixels. what names the picture.
void CheckKeptPicture(int kept, int composed, const char* what);
// For the compositor, where the scene was drawn under a screen's cover although its pixels
// could have been held back: the cover drawn over the scene must give the same pixels as drawn
// over a cleared frame. The back buffer is left as the scene left it.
void CheckCoverHidesScene(int cover);
// Says the fault, after "frame N (game mode G, overlay mode O): ", and aborts. lead goes before
// the frame ("stale " or empty).
[[noreturn]] void EndOnFrameFault(const std::string& lead, const std::string& fault);
