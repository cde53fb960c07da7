// Comic symbols: sweat drops, anger marks, sparkles and other small animations over the
// characters, in five slots, one per standing position. Each animation is a section of the
// definition list "_object" (or "_manpu"), compiled into byte code when it starts.
#pragma once

#include <string>

constexpr int kManpuSlotCount = 5;

// Per slot, the definition running and the last one started without CONT; saved with games.
extern std::string gManpuRunning[kManpuSlotCount];
extern std::string gManpuChained[kManpuSlotCount];

// Loads the definition `name` into `slot` (0 to 4; any other slot is ignored); "" stops the
// slot, the name already running there changes nothing. With runToEnd a DEVOTE or CLICK
// animation is run through at once (a game load).
void StartManpu(const std::string& name, int slot, int runToEnd);
// Starts `name` in slot 0 with its main picture moved by (x, y).
void StartManpuAt(const std::string& name, int x, int y);
// Every slot, and the saved names (a game load, a run's start).
void ResetAllManpuSlots();
// Re-makes the graphs of a running or halted slot's frames from their soft images; -1 for
// every slot.
void RebuildManpuGraphs(int slot);

// Advances every running slot by 1 + gFramesBehind passes.
void StepManpu();
// Stops and frees one slot, then starts its chain there; -1 stops every slot. Ends a comic-
// symbol wait and a screen shake.
void StopManpu(int slot);
// A left click during a CLICK wait: runs the animations on until the wait ends (at most 1000
// steps; the next click goes on with one that is still running).
void FinishManpuOnClick();
// Draws the slots of one layer: 0 behind the characters, 1 in front of them.
void DrawManpu(int layer);
