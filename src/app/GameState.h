// Game state reset and the characters' standing positions.
#pragma once

// Back to the state of a new game: clears the play-through variables and reloads the values
// that come from the game definition (colours, window layout, option groups).
void ResetGameState();
// Lays out the default positions of up to five characters (S[55..84], S[170..174]).
void ResetStandingPositions();
