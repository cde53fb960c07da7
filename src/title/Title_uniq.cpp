#include "title/Title_uniq.h"

// The battle area fills this in.
void StartBattle(const std::string& /*name*/) {}

// Hook points that this title leaves empty.
void ExecuteSpecialCommand(int /*n*/) {}
void ExecuteDictCommand(int /*n*/) {}
