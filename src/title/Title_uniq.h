// This title's own additions: the battle mini-game and the per-title hooks.
#pragma once

// Per-frame hook of the battle (game mode 4), after the comic symbols.
void StepBattleLogic();
// Per-frame step of the title's reserved overlay (overlay mode 6).
void StepCustomOverlay();
void CloseCustomOverlay();
void EndBattle();
