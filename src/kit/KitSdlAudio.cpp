// The SDL backend's audio device: float stereo at whatever rate the device prefers, pulled
// from the mixer on SDL's audio thread.
#include <cstdio>

#include "kit/KitSdl.h"
#include "kit/KitSoundMixer.h"

namespace {

SDL_AudioDeviceID gSdlAudioDevice = 0;

void PullMix(void* /*user*/, Uint8* stream, int bytes) {
    MixSoundFrames(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace

int OpenSdlAudioDevice(int* rate) {
    if (!LoadSdl()) return -1;
    if (Sdl2().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tolv: no audio: %s\n", Sdl2().SDL_GetError());
        return -1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = PullMix;
    SDL_AudioSpec obtained{};
    gSdlAudioDevice =
        Sdl2().SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (gSdlAudioDevice == 0) {
        std::fprintf(stderr, "tolv: cannot open the audio device: %s\n", Sdl2().SDL_GetError());
        Sdl2().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    *rate = obtained.freq;
    Sdl2().SDL_PauseAudioDevice(gSdlAudioDevice, 0);
    return 0;
}

void CloseSdlAudioDevice() {
    if (gSdlAudioDevice == 0) return;
    Sdl2().SDL_CloseAudioDevice(gSdlAudioDevice);
    gSdlAudioDevice = 0;
    Sdl2().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
