#include "kit/KitMovie.h"

// The kit's movie player fills these in; until it does no graph is a movie.
int GetMovieGraphState(int /*graph*/) {
    return -1;
}
int PauseMovieGraph(int /*graph*/, int /*pause*/) {
    return -1;
}
