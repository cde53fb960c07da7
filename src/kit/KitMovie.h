// Movies played into graphs.
#pragma once

// 1 while the movie graph plays, 0 when it ended or was paused, -1 for a graph that is no movie.
int GetMovieGraphState(int graph);
// pause 0 stops the movie, 1 pauses it. 0, or -1 for a graph that is not a movie.
int PauseMovieGraph(int graph, int pause);
