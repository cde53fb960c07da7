// Game state reset and the characters' standing positions.
#pragma once

// Back to the state of a new game: variables, flags, layers and modes.
void ResetGameState();
// Lays out the default positions of up to five characters (S[55..84], S[170..174]).
void ResetStandingPositions();
