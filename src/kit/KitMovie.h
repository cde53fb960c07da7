// Movies played into graphs.
#pragma once

// 1 while the movie graph plays, 0 when it ended or was paused, -1 for a graph that is no movie.
int GetMovieGraphState(int graph);
// Holds the movie at its current frame; 0, or -1 for a graph that is no movie.
int PauseMovieGraph(int graph);
