// The battle mini-game (game mode 4): bullets fly along seven lanes towards the player, who
// throws blockers into their path, attacks, charges, guards and fires specials. The result goes
// to V[100] (1 won, 2 lost) and the script goes on after its MAP command.
#pragma once

#include <string>

// The MAP command: reads the battle `name` from "mapctrl" and starts it. Without the file or
// the battle's section nothing starts.
void StartBattle(const std::string& name);
// Frees everything of the battle and hands the game back to the adventure (game mode 1).
void EndBattle();
// One frame of the battle: runs its ticks (1 + gFramesBehind) and draws it.
void DrawBattleFrame();
// Input in game mode 4: a press (the pressed buttons), a release, a pointer move.
void HandleBattlePress(int pressed);
void StopChargeAndGuard();
void HitTestBattleButtons();
// Makes every graph of the battle again from its soft images.
void RecreateBattleGraphs();
// A decimal of the definition in hundredths: "1.5" 150, "-0.25" -25, "3." 300, "1.234" 1234.
int ParseFixed100(const std::string& text);
