#include "scene/Movie.h"

// The movie and picture-sequence area fills this in.
void PlayFullScreenAnimation(const std::string& /*name*/) {}
