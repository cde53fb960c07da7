// Game state reset and the characters' standing positions.
#pragma once

// Lays out the default positions of up to five characters (S[55..84], S[170..174]).
void ResetStandingPositions();
