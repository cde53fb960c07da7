#include "scene/Movie.h"

// The movie and picture-sequence area fills this in.
void PlayFullScreenAnimation(const std::string& /*name*/) {}

int gFullMovieMode = 0;
int gFullMovieGraph = -1;
int gMovieEnded = 0;
int gJpgSequenceFps = 0;
int gJpgSequenceGraph = -1;
std::string gJpgSequenceName;
int gJpgSequenceStart = 0;
int gJpgSequenceFrame = 0;
int gAnimDigits = 0;
