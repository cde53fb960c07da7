// The frame dispatcher: one logic frame by game mode, overlay mode and script wait state,
// the short frame of blocking effect loops, and the scene-wide resets (those two are services
// of core/AppServices.h).
#pragma once

// One logic frame: sound, input, the modes' logic, then the composition of the frame.
void RunFrame();
// Every mode and wait variable back to its start value: no story, no screen, nothing waited
// for. Start-up and test fixtures begin from here.
void ResetModes();

// Everything a run starts from, so that a run after another in the same process (the soak's,
// the tests') starts as the first did: the modes above, and no variable, interpreter call or
// block, key or button held, pointer position, text mode or page, backlog page, open screen,
// gallery, flowchart, choice, movie, message window picture, speaker's name or screen capture
// of the last run; the frame count that sets the blinks' phases at 0. Test fixtures begin here.
void ResetRunState();

// Runs after every composition (RunFrame, RunBlockingFrame); tests use it to model the time
// a frame's work takes. nullptr for none.
void SetFrameWorkHook(void (*hook)());
