// Full-screen movies and picture sequences between scenes.
#pragma once

#include <string>

// Stops the voice and the one-shot effect and starts the movie or picture sequence `name`
// as the player's movie setting asks; the caller ends the frame's stepping.
void PlayFullScreenAnimation(const std::string& name);
