// Inside the kit: the mixer that the audio device pulls from. Sounds are held as stereo
// 16-bit at the device's rate; the streaming buffers and the PCM feeds convert through SDL's
// audio stream as they play. One lock guards all of it against the device's thread.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "kit/HandleTable.h"

// A gain that slides to a new value over a few milliseconds, so a change makes no click.
struct GainRamp {
    float gain = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int left = 0;
    void SlideTo(float value);
    void Jump() {
        gain = target;
        left = 0;
    }
};

struct MixerSound {
    std::vector<int16_t> pcm; // stereo, device rate
    size_t frames = 0;
    size_t position = 0;
    size_t loopStart = 0;
    double rateFactor = 1.0;
    bool playing = false;
    bool looping = false;
    GainRamp gain;
};

struct MixerStream {
    int channels = 0;
    int rate = 0;
    std::vector<uint8_t> ring;
    size_t readPosition = 0;
    bool playing = false;
    bool looping = false;
    SDL_AudioStream* converter = nullptr;
    GainRamp gain;
};

struct MixerFeed {
    int channels = 0;
    SDL_AudioStream* converter = nullptr;
    GainRamp gain;
};

struct SoundMixer {
    std::mutex lock;
    HandleTable<MixerSound> sounds;
    HandleTable<MixerStream> streams;
    HandleTable<MixerFeed> feeds;
    int rate = 48000;
    bool deviceOpen = false;
    double newSoundRateFactor = 1.0;
    std::vector<float> scratch;
};

SoundMixer& GetSoundMixer();

// Runs f on one source of the mixer under its lock: f's result, or -1 for a dead handle.
template <typename T, typename F> int WithMixerSource(HandleTable<T> SoundMixer::*table, int handle, F f) {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard<std::mutex> hold(mixer.lock);
    T* source = (mixer.*table).Get(handle);
    return source ? f(*source) : -1;
}

// Adds a stream or a feed whose converter is made; its handle, or -1 (the converter freed).
template <typename T> int AddConvertingSource(HandleTable<T> SoundMixer::*table, T source) {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard<std::mutex> hold(mixer.lock);
    SDL_AudioStream* converter = source.converter;
    const int handle = (mixer.*table).Add(std::move(source));
    if (handle < 0) SDL_FreeAudioStream(converter);
    return handle;
}

// Frees a stream or a feed with its converter; -1 for a dead handle.
template <typename T> int DeleteConvertingSource(HandleTable<T> SoundMixer::*table, int handle) {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard<std::mutex> hold(mixer.lock);
    T* source = (mixer.*table).Get(handle);
    if (!source) return -1;
    SDL_FreeAudioStream(source->converter);
    (mixer.*table).Remove(handle);
    return 0;
}
// Sums every playing source into out (interleaved stereo floats, cleared first), clipped to
// -1..1. Takes the lock.
void MixSoundFrames(float* out, int frames);
// The same with the lock already held (the benchmark mixes without a device).
void MixSoundFramesLocked(SoundMixer& mixer, float* out, int frames);
// The volume law: 0 silent, 255 full, -54.2 dB x (1 - v / 255) between.
float GainForVolume(int volume);
// Closes the device and frees every source (ShutdownKit).
void CloseSoundDevice();

// The backends' devices.
int OpenSdlAudioDevice(int* rate);
void CloseSdlAudioDevice();
int OpenHeadlessAudioDevice(int* rate);
void CloseHeadlessAudioDevice();
// The headless device consumes the frames of the virtual time up to clockMs.
void AdvanceHeadlessAudio(uint64_t clockMs);
