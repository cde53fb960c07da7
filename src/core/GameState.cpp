#include "core/GameState.h"

// The game state reset fills this in.
void ResetStandingPositions() {}
