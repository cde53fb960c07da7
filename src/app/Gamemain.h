// The frame dispatcher: one logic frame by game mode, overlay mode and script wait state,
// the short frame of blocking effect loops, and the scene-wide resets (those two are services
// of core/AppServices.h).
#pragma once

// One logic frame: sound, input, the modes' logic, then the composition of the frame.
void RunFrame();
// Every mode and wait variable back to its start value: no story, no screen, nothing waited
// for.
void ResetModes();

// Runs after every composition (RunFrame, RunBlockingFrame); tests use it to model the time
// a frame's work takes. nullptr for none.
void SetFrameWorkHook(void (*hook)());
