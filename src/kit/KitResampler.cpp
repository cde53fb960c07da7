#include "kit/KitResampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "kit/KitSoundDecode.h"

namespace {

// libsoxr's high quality: a clean result to well above 90 dB at a few times less work than
// the sinc converters that come close to it.
constexpr unsigned long kConverterQuality = SOXR_HQ;
// Frames of a loaded sound handed to the converter at a time: a few hundred milliseconds, so
// that the mixer's thread converts a little now and then.
constexpr size_t kPieceFrames = 4096;
constexpr float kSixteenBitScale = 32768.0f;

int16_t ToSixteenBits(float sample) {
    const float scaled = std::round(sample * kSixteenBitScale);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

void Resampler::StateDeleter::operator()(soxr* state) const {
    soxr_delete(state);
}

bool Resampler::Open(int channels, int inRate, int outRate, std::string* problem) {
    channels_ = channels;
    workChannels_ = std::min(channels, 2);
    ratio_ = double(outRate) / double(inRate);
    Clear();
    state_.reset();
    if (inRate == outRate) return true;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(kConverterQuality, 0);
    // One thread: the mixer converts a few milliseconds at a time, where threads cost more
    // than they win.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    state_.reset(soxr_create(inRate, outRate, unsigned(workChannels_), &error, &io, &quality, &runtime));
    if (error != nullptr || !state_) {
        *problem = error != nullptr ? error : "the converter cannot be made";
        state_.reset();
        return false;
    }
    return true;
}

void Resampler::TakeInput(const int16_t* samples, size_t frames) {
    const size_t at = input_.size();
    input_.resize(at + frames * size_t(workChannels_));
    float* to = input_.data() + at;
    if (channels_ == workChannels_) {
        for (size_t i = 0; i < frames * size_t(channels_); ++i)
            to[i] = samples[i] / kSixteenBitScale;
        return;
    }
    // Channels 0 and 1 are the front left and right in every layout the decoders hand out;
    // the others go to both sides at half weight, scaled so that full scale cannot clip.
    const float scale = 1.0f / (kSixteenBitScale * (1.0f + 0.5f * float(channels_ - 2)));
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* frame = samples + f * size_t(channels_);
        float shared = 0.0f;
        for (int c = 2; c < channels_; ++c)
            shared += 0.5f * frame[c];
        to[2 * f] = (frame[0] + shared) * scale;
        to[2 * f + 1] = (frame[1] + shared) * scale;
    }
}

void Resampler::AppendReady(const float* frames, size_t count) {
    if (count == 0) return;
    // What was taken out is dropped once it is the larger part, so the queue does not grow.
    if (readyStart_ > 0 && 2 * readyStart_ >= ready_.size()) {
        ready_.erase(ready_.begin(), ready_.begin() + std::ptrdiff_t(readyStart_));
        readyStart_ = 0;
    }
    const size_t at = ready_.size();
    ready_.resize(at + 2 * count);
    float* to = ready_.data() + at;
    if (workChannels_ == 2) {
        std::memcpy(to, frames, 2 * count * sizeof(float));
        return;
    }
    for (size_t f = 0; f < count; ++f)
        to[2 * f] = to[2 * f + 1] = frames[f];
}

bool Resampler::Convert(bool endOfInput, std::string* problem) {
    const size_t width = size_t(workChannels_);
    const size_t frames = input_.size() / width;
    if (!state_) {
        AppendReady(input_.data(), frames);
        input_.clear();
        return true;
    }
    size_t used = 0;
    for (;;) {
        const size_t left = frames - used;
        const size_t room = size_t(double(left) * ratio_) + 64;
        output_.resize(room * width);
        size_t taken = 0, made = 0;
        // No input at all tells the converter the sound has ended, so it gives what it holds.
        const bool draining = endOfInput && left == 0;
        const soxr_error_t error =
            soxr_process(state_.get(), draining ? nullptr : input_.data() + used * width, left, &taken,
                         output_.data(), room, &made);
        if (error != nullptr) {
            *problem = error;
            Clear();
            return false;
        }
        used += taken;
        AppendReady(output_.data(), made);
        if (taken == 0 && made == 0) break;
    }
    input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(used * width));
    return true;
}

bool Resampler::Put(const int16_t* samples, size_t frames, std::string* problem) {
    if (ended_) {
        if (state_) soxr_clear(state_.get());
        ended_ = false;
    }
    TakeInput(samples, frames);
    return Convert(false, problem);
}

bool Resampler::Flush(std::string* problem) {
    const bool ok = Convert(true, problem);
    ended_ = true;
    return ok;
}

size_t Resampler::Get(float* out, size_t frames) {
    const size_t count = std::min(frames, Available());
    if (count == 0) return 0;
    std::memcpy(out, ready_.data() + readyStart_, 2 * count * sizeof(float));
    readyStart_ += 2 * count;
    if (readyStart_ == ready_.size()) {
        ready_.clear();
        readyStart_ = 0;
    }
    return count;
}

void Resampler::Clear() {
    input_.clear();
    ready_.clear();
    readyStart_ = 0;
    ended_ = false;
    if (state_) soxr_clear(state_.get());
}

bool SoundConversion::Open(SoundSamples samples, int inRate, int outRate, std::string* problem) {
    // The converter itself is made when the sound first plays: a game loads many sounds
    // ahead, and each converter holds its filter.
    if (samples.Channels() < 1 || inRate < 1 || outRate < 1) {
        *problem = "the sound has no channels or no rate";
        return false;
    }
    const uint64_t outFrames = uint64_t(samples.Frames()) * uint64_t(outRate) / uint64_t(inRate);
    if (outFrames * 2 > kMaxDecodedSamples * 2) {
        *problem = "the converted sound is too long";
        return false;
    }
    samples_ = std::move(samples);
    inRate_ = inRate;
    outRate_ = outRate;
    flushed_ = false;
    started_ = false;
    frames_ = static_cast<size_t>(outFrames);
    return true;
}

bool SoundConversion::PutNextPiece(std::string* problem) {
    const int16_t* piece = nullptr;
    size_t count = 0;
    if (!samples_.Next(kPieceFrames, &piece, &count, problem)) return false;
    if (count > 0) return resampler_.Put(piece, count, problem);
    if (flushed_) {
        *problem = "its data holds fewer samples than it announced";
        return false;
    }
    flushed_ = true;
    return resampler_.Flush(problem);
}

bool SoundConversion::ConvertUpTo(size_t frames, std::vector<int16_t>* out, std::string* problem) {
    frames = std::min(frames, frames_);
    if (out->size() / 2 >= frames) return true;
    if (!started_ && !resampler_.Open(samples_.Channels(), inRate_, outRate_, problem)) return false;
    started_ = true;
    // The whole sound's room at once, so that it is never copied as it grows; its pages are
    // only touched as they are filled.
    if (out->capacity() < frames_ * 2) out->reserve(frames_ * 2);
    taken_.resize(2 * kPieceFrames);
    while (out->size() / 2 < frames) {
        if (resampler_.Available() == 0 && !PutNextPiece(problem)) return false;
        const size_t got = resampler_.Get(taken_.data(), std::min(kPieceFrames, frames_ - out->size() / 2));
        for (size_t i = 0; i < 2 * got; ++i)
            out->push_back(ToSixteenBits(taken_[i]));
    }
    if (out->size() / 2 == frames_) {
        // All of it is converted: the samples, the decoder and the filter are no longer needed.
        samples_ = SoundSamples();
        taken_ = {};
        resampler_ = Resampler();
    }
    return true;
}
