// Transitions between scenes: the last composed picture of the game area is captured, and for
// the frames that follow the compositor draws it over the new scene, less and less of it, by
// one of the patterns that a transition number selects (cross-fades, fades through a rule
// picture or a built-in mask, blinds, circles, timed cross-fades).
#pragma once

#include <string>

// The running transition: type (0 none), progress, total; and the captured game area.
extern int gTransition[3];
extern int gTransitionSource;

// The entry point of every faded scene change: call it after the layer has changed. 0 shows
// the change at once and lets the script step on; 4 shows it at once and stops stepping for
// this frame; -1 does nothing; 1 to 24 are the patterns; 128 and above fade over
// (n - 127) x 100 milliseconds. Nothing fades while skipping or with fast effects, unless
// the script forbids skipping effects.
void StartTransition(int transition);
// A fade through the rule picture `name` over about speed / 17 frames; a speed of 0 or less
// changes at once.
void StartRuleTransition(int speed, const std::string& name);
// Steps the running transition and draws the captured old scene over the new one; the
// compositor calls it after everything else of the frame.
void DrawTransition();
// A click cancelled the transition: the new scene shows at once and the script may ask
// whether it was skipped.
void CancelTransition();
// Composes and presents frames until no screen effect runs, or the window was closed.
void WaitTransition();
// Builds the built-in mask of `kind` (0 to 9) for the next transition that uses it.
void MakeTransitionMask(int kind);
// The rule picture of the rule transitions, fitted to the game area; "" frees it.
void LoadRuleMask(const std::string& name);
// Back to the start: no transition runs, no rule picture or built-in mask is held.
void ResetTransitionState();
// After every graph was discarded: the captured picture is gone, the masks are made again.
void RemakeTransitionGraphs();
