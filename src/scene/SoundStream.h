// Streamed music: tracks of the music archive decoded by the engine and fed, a second at a
// time, into the kit's four-second streaming buffer.
#pragma once

#include <cstdint>
#include <string>

enum WadyState : int { kWadyStopped = 0, kWadyPlaying = 1, kWadyPaused = 2 };
extern int gWadyState;

// Opens the sound device; sets gDirectSoundReady when it plays.
void InitDirectSound();
// Opens the track whose entry starts at `offset` of the archive `path` (a game path) and is
// `size` bytes long, fills the ring with its first four seconds and starts it. A refused
// track is reported on stderr and leaves the music off; callers use no result.
void OpenWadyStream(const std::string& path, uint32_t offset, uint32_t size);
// Once per frame: advances the fade and refills the ring blocks that have been played.
void PumpWadyStream();
void StopWadyStream();
// The attenuation from the master and music volumes, the fade and the focus.
void ApplyWadyVolume();
// A fade-out that ends the track once its level passes 1000; the step is at least 1.
void SetWadyFadeStep(int step);
bool HasWadyBuffer();
void PauseWadyStream();
void ResumeWadyStream();
