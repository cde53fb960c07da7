// This title's own additions: the battle mini-game and the per-title hooks.
#pragma once

#include <string>

// Reads the battle definition `name` and starts the battle (game mode 4).
void StartBattle(const std::string& name);
// Hooks of the script commands SPECIAL and DICT; this title gives them nothing to do.
void ExecuteSpecialCommand(int n);
void ExecuteDictCommand(int n);
