// Full-screen movies and picture sequences between scenes.
#pragma once

#include <string>

// Stops the voice and the one-shot effect and starts the movie or picture sequence `name`
// as the player's movie setting asks; the caller ends the frame's stepping.
void PlayFullScreenAnimation(const std::string& name);

// The digit count of the picture sequence `name` (upper-cased): the first width from 1 to 5
// in which its zero-padded frame 1 loads, with that frame's graph in *firstFrame; 0 (and a
// report) when none does.
int FindSequenceDigits(const std::string& name, int* firstFrame);

// Frees the animation's graphs and forgets it: no movie and no picture sequence run.
void ResetMovieState();

// The animation of the last ANIM: the movie setting then (0 picture sequence, 1 nothing,
// 2 movie), the movie's graph (-1 none) and whether it has ended, and the picture sequence's
// frames per second (0: none runs) with its graph.
extern int gFullMovieMode;
extern int gFullMovieGraph;
extern int gMovieEnded;
extern int gJpgSequenceFps;
extern int gJpgSequenceGraph;
// The sequence's frames are "qv_jpg\" + name + the frame number from 1, zero-padded to
// gAnimDigits digits, + ".JPG"; the clock when it started and the frame on screen (from 0).
extern std::string gJpgSequenceName;
extern int gJpgSequenceStart;
extern int gJpgSequenceFrame;
extern int gAnimDigits;
