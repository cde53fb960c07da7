// Inside the kit: the mixer that the audio device pulls from. Sounds are held as stereo
// 16-bit at the device's rate, converted to it a piece ahead of where they play, as the
// streaming buffers and the PCM feeds are. One lock guards all of it against the device's thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "kit/HandleTable.h"
#include "kit/KitFiles.h"
#include "kit/KitResampler.h"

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
    std::vector<int16_t> pcm; // stereo, device rate, converted as far as it has been played
    SoundConversion conversion;
    size_t frames = 0; // the whole sound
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
    // Silent until written; the engine writes the first seconds at once, so the pages are
    // cleared only by the system, once, as they are written.
    LazyZeroMemory ring;
    size_t readPosition = 0;
    bool playing = false;
    bool looping = false;
    Resampler converter;
    GainRamp gain;
};

struct MixerFeed {
    int channels = 0;
    Resampler converter;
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

// Adds a source under the lock: its handle, or -1 when the table is full.
template <typename T> int AddMixerSource(HandleTable<T> SoundMixer::*table, T source) {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard<std::mutex> hold(mixer.lock);
    return (mixer.*table).Add(std::move(source));
}

// Frees a source under the lock; -1 for a dead handle.
template <typename T> int DeleteMixerSource(HandleTable<T> SoundMixer::*table, int handle) {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard<std::mutex> hold(mixer.lock);
    return (mixer.*table).Remove(handle) ? 0 : -1;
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
