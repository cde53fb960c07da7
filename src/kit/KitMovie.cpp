#include "kit/KitMovie.h"

// The kit's movie player fills this in; until it does no graph is a movie.
int PauseMovieGraph(int /*graph*/, int /*pause*/) {
    return -1;
}
