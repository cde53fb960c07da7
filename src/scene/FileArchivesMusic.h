// The music archive's tracks, handed to the streamed-music player.
#pragma once

// Hands music track n (entry "M%02d") to the music stream; 1 when the music archive lacks it.
int PlayArchiveBgm(int track);
