// Movies played into graphs. LoadGraphFile opens a movie file by its content (Ogg Theora with
// an optional Vorbis sound track, or MPEG-1/MPEG-2) as a graph that shows the movie's first
// picture. Once played, every use of the graph shows the last picture whose time is not after
// the clock; after the last picture's time has passed the movie has ended. Deleting the graph
// closes the movie.
#pragma once

// Plays the movie once from where it stands. 0, or -1 for a graph that is no movie.
int PlayMovieGraph(int graph);
// Halts the movie where it stands; PlayMovieGraph goes on from there. 0, or -1 for a graph
// that is no movie.
int PauseMovieGraph(int graph);
// 0 silent to 10000 full (hundredths of a decibel above -100 dB), clamped. 0, or -1 for a
// graph that is no movie.
int SetMovieGraphVolume(int volume, int graph);
// 1 while the movie plays, 0 when it ended or is halted, -1 for a graph that is no movie.
int GetMovieGraphState(int graph);
