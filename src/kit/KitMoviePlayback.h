// What the kit's graphs and picture loader need of its movie player. Nothing outside src/kit
// includes this.
#pragma once

#include <string>

struct Graph;

// Brings a movie graph's picture up to the clock (a graph that is no movie stays as it is).
void AdvanceMovieGraph(Graph& graph);
// Whether the file's first bytes are those of a movie the kit plays.
bool IsMovieFile(const std::string& path);
// A graph of the movie showing its first picture; -1 when it is damaged (told on stderr).
int LoadMovieGraph(const std::string& path);
