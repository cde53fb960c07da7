// Sound handles: loading, playing, volume and loop start, and the device itself.
#include "kit/KitSound.h"
#include "kit/KitProblemLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/KitBackend.h"
#include "kit/KitFileLayer.h"
#include "kit/KitSoundDecode.h"
#include "kit/KitSoundMixer.h"
#include "kit/KitWindow.h"
#include "kit/Sjis.h"

namespace {

constexpr double kMinRateFactor = 0.05;
// SetNewSoundRateFactor clamps to these bounds, so a factor of 50 is stored as 20.
constexpr double kMaxRateFactor = 20.0;

bool NameSaysMp3(const std::string& path) {
    // The match is case-insensitive and may fall anywhere in the path, not only at its end.
    return SjisUpper(path).find(".MP3") != std::string::npos;
}

// Decodes the bytes, then declares the source rate as the decoded rate times the factor. At factor
// 0.5, a 44100 Hz sound is converted as if it were 22050 Hz, which gives twice the frames at the
// device rate, so it plays slower and longer. Any failure is reported once, under the name in
// what.
int LoadSoundBytes(std::vector<uint8_t> bytes, bool isMp3, const std::string& what) {
    SoundSamples samples;
    std::string problem;
    if (!OpenSoundBytes(std::move(bytes), isMp3, &samples, &problem)) {
        SayFileProblemOnce(what + ": " + problem);
        return -1;
    }
    SoundMixer& mixer = GetSoundMixer();
    MixerSound sound;
    sound.rateFactor = mixer.newSoundRateFactor;
    // max(1, ...) keeps the declared rate positive even when rounding gives 0.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(samples.Rate() * sound.rateFactor)));
    if (!sound.conversion.Open(std::move(samples), sourceRate, mixer.rate, &problem)) {
        SayFileProblemOnce(what + ": cannot convert the sound: " + problem);
        return -1;
    }
    sound.frames = sound.conversion.Frames();
    return AddMixerSource(&SoundMixer::sounds, std::move(sound));
}

template <typename F> int WithSound(int handle, F f) {
    return WithMixerSource(&SoundMixer::sounds, handle, f);
}

// Frees every sound, stream and feed.
void DeleteAllSounds() {
    SoundMixer& mixer = GetSoundMixer();
    // The lists are cleared under the mixer's lock.
    std::lock_guard<std::mutex> hold(mixer.lock);
    mixer.sounds.Clear();
    mixer.streams.Clear();
    mixer.feeds.Clear();
}

} // namespace

int OpenSoundDevice() {
    SoundMixer& mixer = GetSoundMixer();
    // Opening twice is harmless. The backend is asked outside the lock, and the lock is taken only
    // to publish the rate together with the open flag.
    if (mixer.deviceOpen) return 0;
    if (!IsKitRunning()) return -1;
    int rate = 0;
    if (GetActiveKitBackend().openAudio(&rate) != 0) return -1;
    std::lock_guard<std::mutex> hold(mixer.lock);
    mixer.rate = rate;
    mixer.deviceOpen = true;
    return 0;
}

bool IsSoundDeviceOpen() {
    return GetSoundMixer().deviceOpen;
}

int GetSoundDeviceRate() {
    return GetSoundMixer().rate;
}

void CloseSoundDevice() {
    SoundMixer& mixer = GetSoundMixer();
    if (mixer.deviceOpen) GetActiveKitBackend().closeAudio();
    mixer.deviceOpen = false;
    DeleteAllSounds();
    // Closing also drops every loaded sound and returns the factor for new sounds to 1.
    mixer.newSoundRateFactor = 1.0;
}

int LoadSoundFile(const std::string& path, int /*buffers*/, int /*unionHandle*/) {
    std::vector<uint8_t> bytes;
    if (!ReadKitFile(path, bytes)) return -1;
    return LoadSoundBytes(std::move(bytes), NameSaysMp3(path), SjisToUtf8(path));
}

int LoadSoundMemory(const uint8_t* data, size_t size, bool isMp3) {
    // The bytes are copied, so the caller's buffer may go as soon as this returns.
    return LoadSoundBytes(std::vector<uint8_t>(data, data + size), isMp3, "a sound in memory");
}

void SetNewSoundRateFactor(double factor) {
    // The negated test also catches NaN, so NaN, zero and negative factors all become 1; 0.01 is
    // then raised to 0.05.
    if (!(factor > 0.0)) factor = 1.0;
    GetSoundMixer().newSoundRateFactor = std::clamp(factor, kMinRateFactor, kMaxRateFactor);
}

int PlaySoundHandle(int handle, int playType, int restart) {
    const bool deviceOpen = IsSoundDeviceOpen();
    return WithSound(handle, [&](MixerSound& sound) {
        if (!deviceOpen) return -1;
        if (restart != 0) sound.position = 0;
        sound.looping = playType == kPlayLoop;
        // A sound with no frames is never marked as playing.
        sound.playing = sound.frames > 0;
        sound.gain.Jump();
        return 0;
    });
}

int IsSoundPlaying(int handle) {
    return WithSound(handle, [](MixerSound& sound) { return sound.playing ? 1 : 0; });
}

int StopSoundHandle(int handle) {
    return WithSound(handle, [](MixerSound& sound) {
        sound.playing = false;
        return 0;
    });
}

int DeleteSoundHandle(int handle) {
    return DeleteMixerSource(&SoundMixer::sounds, handle);
}

int SetSoundVolume(int volume, int handle) {
    return WithSound(handle, [&](MixerSound& sound) {
        const float gain = GainForVolume(volume);
        // A playing sound slides to the new gain; a stopped one takes it at once, so it starts at
        // that gain.
        if (sound.playing)
            sound.gain.SlideTo(gain);
        else
            sound.gain = GainRamp{gain, gain};
        return 0;
    });
}

int SetSoundLoopStart(int milliseconds, int handle) {
    const int rate = GetSoundDeviceRate();
    return WithSound(handle, [&](MixerSound& sound) {
        // The sound was stretched by its rate factor when it was converted.
        const double frame = std::max(0, milliseconds) / 1000.0 * rate / sound.rateFactor;
        sound.loopStart = static_cast<size_t>(std::min<double>(frame, double(sound.frames)));
        return 0;
    });
}

int GetSoundLengthMs(int handle) {
    const int rate = GetSoundDeviceRate();
    return WithSound(handle, [&](MixerSound& sound) {
        // Multiplying by the factor undoes the stretch: 96000 frames × 1000 × 0.5 / 48000 gives
        // 1000 ms, the sound's length before stretching.
        return static_cast<int>(std::lround(double(sound.frames) * 1000.0 * sound.rateFactor / rate));
    });
}
