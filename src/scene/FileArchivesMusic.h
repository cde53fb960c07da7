// The music archive's tracks, handed to the streamed-music player.
#pragma once

#include <string>

// The music archive's entry of track n: "M%02d".
std::string ArchiveBgmName(int track);
// Hands music track n to the music stream; 1 when the music archive lacks it.
int PlayArchiveBgm(int track);
