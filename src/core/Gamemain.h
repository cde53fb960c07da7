// The frame dispatcher: one logic frame by game mode, overlay mode and script wait state,
// the short frame of blocking effect loops, and the scene-wide resets.
#pragma once

// One logic frame: sound, input, the modes' logic, then the composition of the frame.
void RunFrame();
// One frame inside a blocking effect loop, presented; the frames behind that the caller's
// animation must step by.
int RunBlockingFrame();
// Closes every open screen and clears the scene to an empty adventure in wait state 0.
void ResetScene();
// Every mode and wait variable back to its start value: no story, no screen, nothing waited
// for. Start-up and test fixtures begin from here.
void ResetModes();
// Flushes every picture cache and stops the loop voices; 0 is the only mode in use.
void ReleaseSceneResources(int mode);

// Runs after every composition (RunFrame, RunBlockingFrame); tests use it to model the time
// a frame's work takes. nullptr for none.
void SetFrameWorkHook(void (*hook)());
