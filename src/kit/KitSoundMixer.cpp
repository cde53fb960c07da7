#include "kit/KitSoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kit/KitSay.h"

namespace {

// About five milliseconds at 48 kHz.
constexpr int kRampFrames = 256;
constexpr float kSampleScale = 1.0f / 32768.0f;
// Ring frames handed to a stream's converter at a time: few, so the play position that the
// engine refills behind stays close to what is heard.
constexpr size_t kStreamChunkFrames = 512;

// Adds frames of float stereo from a converter, scaled by the ramped gain.
void AddConverted(Resampler& converter, GainRamp& gain, float* out, int frames, std::vector<float>& scratch) {
    scratch.resize(static_cast<size_t>(frames) * 2);
    const size_t gotFrames = converter.Get(scratch.data(), size_t(frames));
    for (size_t i = 0; i < gotFrames; ++i) {
        if (gain.left > 0) {
            gain.gain += gain.step;
            if (--gain.left == 0) gain.gain = gain.target;
        }
        out[2 * i] += scratch[2 * i] * gain.gain;
        out[2 * i + 1] += scratch[2 * i + 1] * gain.gain;
    }
}

void MixStream(MixerStream& stream, float* out, int frames, std::vector<float>& scratch) {
    const size_t frameBytes = size_t(stream.channels) * 2;
    // The ring is raw bytes that the engine writes; frames are copied out of it whole.
    int16_t chunk[kStreamChunkFrames * 2];
    std::string problem;
    while (stream.playing && stream.converter.Available() < size_t(frames)) {
        const size_t count =
            std::min(kStreamChunkFrames, (stream.ring.size() - stream.readPosition) / frameBytes);
        std::memcpy(chunk, stream.ring.data() + stream.readPosition, count * frameBytes);
        if (count > 0 && !stream.converter.Put(chunk, count, &problem)) break;
        stream.readPosition += count * frameBytes;
        if (stream.ring.size() - stream.readPosition < frameBytes) {
            if (stream.looping) {
                stream.readPosition = 0;
            } else {
                stream.playing = false;
                stream.converter.Flush(&problem);
            }
        }
    }
    AddConverted(stream.converter, stream.gain, out, frames, scratch);
}

// The sound converted up to frame `end`; false when the converter failed or the sound's data
// turned out damaged as it was decoded, which ends the sound where the conversion got to.
bool ConvertSoundUpTo(MixerSound& sound, size_t end) {
    if (sound.pcm.size() / 2 >= end) return true;
    std::string problem;
    if (sound.conversion.ConvertUpTo(end, &sound.pcm, &problem)) return true;
    SayLine("a sound ends early: " + problem);
    sound.frames = sound.pcm.size() / 2;
    return false;
}

// Adds one sound's next frames; ends or wraps it at its end.
void MixSoundInto(MixerSound& sound, float* out, int frames) {
    int done = 0;
    while (done < frames && sound.playing) {
        if (sound.position >= sound.frames) {
            if (sound.looping && sound.loopStart < sound.frames) {
                sound.position = sound.loopStart;
            } else {
                sound.playing = false;
                sound.position = 0;
                break;
            }
        }
        const int run =
            static_cast<int>(std::min<size_t>(size_t(frames - done), sound.frames - sound.position));
        if (!ConvertSoundUpTo(sound, sound.position + size_t(run))) continue;
        const int16_t* in = sound.pcm.data() + 2 * sound.position;
        float* to = out + 2 * done;
        int i = 0;
        for (; i < run && sound.gain.left > 0; ++i) {
            sound.gain.gain += sound.gain.step;
            if (--sound.gain.left == 0) sound.gain.gain = sound.gain.target;
            to[2 * i] += in[2 * i] * kSampleScale * sound.gain.gain;
            to[2 * i + 1] += in[2 * i + 1] * kSampleScale * sound.gain.gain;
        }
        // The steady part: one multiply-add per sample, which the compiler vectorises.
        const float scale = kSampleScale * sound.gain.gain;
        for (int k = 2 * i; k < 2 * run; ++k)
            to[k] += in[k] * scale;
        sound.position += size_t(run);
        done += run;
    }
}

} // namespace

void GainRamp::SlideTo(float value) {
    target = value;
    step = (target - gain) / kRampFrames;
    left = kRampFrames;
}

// Process state: the kit's devices live from their first use to the exit.
SoundMixer& GetSoundMixer() {
    static SoundMixer mixer;
    return mixer;
}

float GainForVolume(int volume) {
    if (volume <= 0) return 0.0f;
    if (volume >= 255) return 1.0f;
    const double decibels = -54.2 * (1.0 - volume / 255.0);
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

void MixSoundFramesLocked(SoundMixer& mixer, float* out, int frames) {
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    mixer.sounds.ForEach([&](MixerSound& sound) { MixSoundInto(sound, out, frames); });
    mixer.streams.ForEach([&](MixerStream& stream) { MixStream(stream, out, frames, mixer.scratch); });
    mixer.feeds.ForEach(
        [&](MixerFeed& feed) { AddConverted(feed.converter, feed.gain, out, frames, mixer.scratch); });
    for (size_t k = 0; k < 2 * size_t(frames); ++k)
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

void MixSoundFrames(float* out, int frames) {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard<std::mutex> hold(mixer.lock);
    MixSoundFramesLocked(mixer, out, frames);
}
