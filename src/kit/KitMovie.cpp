#include "kit/KitMovie.h"

// The movie player fills these in; until then no graph is a movie.
int GetMovieGraphState(int /*graph*/) {
    return -1;
}
int PauseMovieGraph(int /*graph*/) {
    return -1;
}
