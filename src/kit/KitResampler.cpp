#include "kit/KitResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cstring>

#include "kit/KitSoundDecode.h"

namespace {

// The fastest of libsamplerate's band-limited sinc filters: clean to well above 90 dB, at a
// fraction of the mixer's budget for the few streams that convert as they play.
constexpr int kConverterType = SRC_SINC_FASTEST;
// Frames handed to the converter at a time when a whole sound is converted.
constexpr size_t kWholeSoundChunkFrames = 16384;
// libsamplerate refuses a null input pointer even for no frames.
constexpr float kNoInput = 0.0f;

} // namespace

void Resampler::StateDeleter::operator()(SRC_STATE_tag* state) const {
    src_delete(state);
}

bool Resampler::Open(int channels, int inRate, int outRate, std::string* problem) {
    channels_ = channels;
    workChannels_ = std::min(channels, 2);
    ratio_ = double(outRate) / double(inRate);
    Clear();
    state_.reset();
    if (inRate == outRate) return true;
    int error = 0;
    state_.reset(src_new(kConverterType, workChannels_, &error));
    if (!state_) {
        *problem = src_strerror(error);
        return false;
    }
    error = src_set_ratio(state_.get(), ratio_);
    if (error != 0) {
        *problem = src_strerror(error);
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
        src_short_to_float_array(samples, to, static_cast<int>(frames * size_t(channels_)));
        return;
    }
    // Channels 0 and 1 are the front left and right in every layout the decoders hand out;
    // the others go to both sides at half weight, scaled so that full scale cannot clip.
    const float scale = 1.0f / (32768.0f * (1.0f + 0.5f * float(channels_ - 2)));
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
        SRC_DATA data{};
        data.data_in = left > 0 ? input_.data() + used * width : &kNoInput;
        data.input_frames = static_cast<long>(left);
        data.data_out = output_.data();
        data.output_frames = static_cast<long>(room);
        data.end_of_input = endOfInput ? 1 : 0;
        data.src_ratio = ratio_;
        const int error = src_process(state_.get(), &data);
        if (error != 0) {
            *problem = src_strerror(error);
            Clear();
            return false;
        }
        used += size_t(data.input_frames_used);
        AppendReady(output_.data(), size_t(data.output_frames_gen));
        if (data.input_frames_used == 0 && data.output_frames_gen == 0) break;
    }
    input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(used * width));
    return true;
}

bool Resampler::Put(const int16_t* samples, size_t frames, std::string* problem) {
    if (ended_) {
        if (state_) src_reset(state_.get());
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
    if (state_) src_reset(state_.get());
}

bool ResampleWholeSound(const std::vector<int16_t>& samples, int channels, int inRate, int outRate,
                        std::vector<int16_t>* out, std::string* problem) {
    out->clear();
    if (samples.empty()) return true;
    const size_t frames = samples.size() / size_t(channels);
    const uint64_t outFrames = uint64_t(frames) * uint64_t(outRate) / uint64_t(inRate);
    if (outFrames * 2 > kMaxDecodedSamples * 2) {
        *problem = "the converted sound is too long";
        return false;
    }
    Resampler resampler;
    if (!resampler.Open(channels, inRate, outRate, problem)) return false;
    out->reserve(static_cast<size_t>(outFrames) * 2);
    std::vector<float> chunk(2 * kWholeSoundChunkFrames);
    const auto drain = [&] {
        while (const size_t got = resampler.Get(chunk.data(), kWholeSoundChunkFrames)) {
            const size_t at = out->size();
            out->resize(at + 2 * got);
            src_float_to_short_array(chunk.data(), out->data() + at, static_cast<int>(2 * got));
        }
    };
    for (size_t at = 0; at < frames; at += kWholeSoundChunkFrames) {
        const size_t count = std::min(kWholeSoundChunkFrames, frames - at);
        if (!resampler.Put(samples.data() + at * size_t(channels), count, problem)) return false;
        drain();
    }
    if (!resampler.Flush(problem)) return false;
    drain();
    // The filter's tail may run a frame past the sound's own length.
    out->resize(std::min(out->size(), static_cast<size_t>(outFrames) * 2));
    return true;
}
