// Movies played into graphs.
#pragma once

// pause 0 stops the movie, 1 pauses it. 0, or -1 for a graph that is not a movie.
int PauseMovieGraph(int graph, int pause);
