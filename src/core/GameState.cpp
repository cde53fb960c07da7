#include "core/GameState.h"

// The game state reset fills these in.
void ResetGameState() {}
void ResetStandingPositions() {}
