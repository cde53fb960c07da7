// Inside the kit: 16-bit sound of one to eight interleaved channels at any rate, converted to
// the mixer's float stereo at the device's rate through libsoxr. Everything converts as it
// plays: the streaming buffers, the PCM feeds and the loaded sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/KitSoundDecode.h"

struct soxr;

class Resampler {
  public:
    // false with the reason when the rates cannot be converted between.
    bool Open(int channels, int inRate, int outRate, std::string* problem);
    // Takes frames of the input layout; false with the reason when the converter fails.
    bool Put(const int16_t* samples, size_t frames, std::string* problem);
    // The input has ended: converts what the filter still holds back. Input put afterwards
    // starts a new sound.
    bool Flush(std::string* problem);
    // Converted stereo frames waiting to be taken.
    size_t Available() const { return (ready_.size() - readyStart_) / 2; }
    // Moves up to frames converted frames (interleaved stereo) to out; how many it moved.
    size_t Get(float* out, size_t frames);
    // Drops everything taken in and not yet taken out.
    void Clear();

  private:
    struct StateDeleter {
        void operator()(soxr* state) const;
    };
    void TakeInput(const int16_t* samples, size_t frames);
    bool Convert(bool endOfInput, std::string* problem);
    void AppendReady(const float* frames, size_t count);

    int channels_ = 0;
    // The converter works on mono or stereo; more channels are folded to stereo first.
    int workChannels_ = 0;
    double ratio_ = 1.0;
    // None when the rates are equal: the frames pass through unchanged.
    std::unique_ptr<soxr, StateDeleter> state_;
    bool ended_ = false;
    std::vector<float> input_; // taken in, not yet read by the converter (workChannels_)
    std::vector<float> output_;
    std::vector<float> ready_; // stereo, from readyStart_ on
    size_t readyStart_ = 0;
};

// A loaded sound as stereo 16-bit at the device's rate, decoded and converted a piece at a
// time as far as it has been played: decoding and converting whole sounds when they load made
// the game wait for all of them, most of which is never heard before the next frame. Holds
// the sound's samples (or its file, for the formats decoded as they play) until the last
// piece is converted.
class SoundConversion {
  public:
    // Takes the sound, played as if it ran at inRate; false with the reason when a rate or
    // the channels are missing or the converted sound would be too long.
    bool Open(SoundSamples samples, int inRate, int outRate, std::string* problem);
    // The whole converted sound's length in frames.
    size_t Frames() const { return frames_; }
    // Appends converted frames to out until it holds at least `frames` of them (never more than
    // the whole sound); false with the reason when the converter cannot be made, the sound's
    // data is damaged or it ends early.
    bool ConvertUpTo(size_t frames, std::vector<int16_t>* out, std::string* problem);

  private:
    bool PutNextPiece(std::string* problem);

    Resampler resampler_;
    SoundSamples samples_;
    int inRate_ = 0;
    int outRate_ = 0;
    bool started_ = false;
    bool flushed_ = false;
    size_t frames_ = 0;
    std::vector<float> taken_;
};
