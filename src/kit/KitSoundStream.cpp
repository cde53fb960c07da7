// The streaming buffer that the engine refills behind its play position, and the PCM feeds
// that a movie decoder pushes into.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/KitProblemLines.h"
#include "kit/KitSound.h"
#include "kit/KitSoundMixer.h"

namespace {

// Highest sample rate accepted for both streaming buffers and feeds.
constexpr int kMaxStreamRate = 192000;
// 64 << 20 is 67,108,864 bytes. It caps the size of a streaming buffer's ring and the size of one
// push into a feed.
constexpr int kMaxStreamBytes = 64 << 20;

// Opens the resampler from the source's channels and rate to the device rate. On failure it
// reports the problem once, prefixed with `what`, and returns false so the creating call can give
// -1.
bool OpenConverter(Resampler& converter, int channels, int rate, const char* what) {
    std::string problem;
    if (converter.Open(channels, rate, GetSoundDeviceRate(), &problem)) return true;
    SayFileProblemOnce(std::string(what) + ": cannot convert the sound: " + problem);
    return false;
}

// Runs f on the stream that `handle` names in SoundMixer::streams; WithMixerSource decides the
// result, including for a handle it cannot find.
template <typename F> int WithStream(int handle, F f) {
    return WithMixerSource(&SoundMixer::streams, handle, f);
}

template <typename F> int WithFeed(int handle, F f) {
    return WithMixerSource(&SoundMixer::feeds, handle, f);
}

} // namespace

// Needs 1 or 2 channels, a rate from 1 to 192000, and at least one 16-bit frame of bytes (4 for
// stereo), up to 64 MiB. A ring that comes back empty counts as failure. The result is the handle
// from AddMixerSource.
int CreateStreamBuffer(int channels, int rate, int bytes) {
    if (channels < 1 || channels > 2 || rate < 1 || rate > kMaxStreamRate || bytes < channels * 2 ||
        bytes > kMaxStreamBytes)
        return -1;
    MixerStream stream;
    stream.channels = channels;
    stream.rate = rate;
    stream.ring = LazyZeroMemory(static_cast<size_t>(bytes));
    if (stream.ring.size() == 0) return -1;
    // The converter opens last, so a failure drops the stream before it is ever added to the
    // mixer.
    if (!OpenConverter(stream.converter, channels, rate, "a streaming buffer")) return -1;
    return AddMixerSource(&SoundMixer::streams, std::move(stream));
}

// Copies straight into the ring without wrapping. An offset past the end is refused, but an offset
// equal to the size is not. A count that runs past the end is cut: ring 100, offset 90, count 20
// copies 10 bytes and still returns 0.
int WriteStreamBuffer(int handle, int offset, const uint8_t* data, int count) {
    return WithStream(handle, [&](MixerStream& stream) {
        if (offset < 0 || count < 0 || size_t(offset) > stream.ring.size()) return -1;
        const size_t length = std::min(size_t(count), stream.ring.size() - size_t(offset));
        std::memcpy(stream.ring.data() + offset, data, length);
        return 0;
    });
}

// Without an open sound device, play gives -1 and leaves the stream's flags as they were. On
// success the gain takes its current target at once instead of sliding to it.
int PlayStreamBuffer(int handle, int loop) {
    const bool deviceOpen = IsSoundDeviceOpen();
    return WithStream(handle, [&](MixerStream& stream) {
        if (!deviceOpen) return -1;
        stream.looping = loop != 0;
        stream.playing = true;
        stream.gain.Jump();
        return 0;
    });
}

// Only playing and the converter's pending samples are reset; the read position stays, so a later
// play continues from there.
int StopStreamBuffer(int handle) {
    return WithStream(handle, [](MixerStream& stream) {
        stream.playing = false;
        stream.converter.Clear();
        return 0;
    });
}

// A negative offset becomes 0 and one past the end becomes the ring size. The result is then
// rounded down to a whole frame: stereo (4-byte frames) with offset 10 gives 8. The converter is
// cleared so no samples from the old position are heard.
int SetStreamPlayPosition(int handle, int offset) {
    return WithStream(handle, [&](MixerStream& stream) {
        const size_t frameBytes = size_t(stream.channels) * 2;
        const size_t at = std::min(size_t(std::max(offset, 0)), stream.ring.size());
        stream.readPosition = at - at % frameBytes;
        stream.converter.Clear();
        return 0;
    });
}

int GetStreamPlayPosition(int handle) {
    return WithStream(handle, [](MixerStream& stream) { return static_cast<int>(stream.readPosition); });
}

int IsStreamPlaying(int handle) {
    return WithStream(handle, [](MixerStream& stream) { return stream.playing ? 1 : 0; });
}

// The volume is in hundredths of a decibel, so gain = 10^(h/2000). -600 gives about 0.501, -10000
// or below is silence, and anything above 0 is held at 1.
int SetStreamVolume(int handle, int hundredthsOfDb) {
    const float gain = hundredthsOfDb <= -10000
                           ? 0.0f
                           : static_cast<float>(std::pow(10.0, std::min(hundredthsOfDb, 0) / 2000.0));
    return WithStream(handle, [&](MixerStream& stream) {
        stream.gain.SlideTo(gain);
        return 0;
    });
}

int DeleteStreamBuffer(int handle) {
    return DeleteMixerSource(&SoundMixer::streams, handle);
}

// A feed has no ring; pushed samples go straight into its converter, with up to 8 channels.
int CreateSoundFeed(int channels, int rate) {
    if (channels < 1 || channels > 8 || rate < 1 || rate > kMaxStreamRate) return -1;
    MixerFeed feed;
    feed.channels = channels;
    if (!OpenConverter(feed.converter, channels, rate, "a movie's sound")) return -1;
    return AddMixerSource(&SoundMixer::feeds, std::move(feed));
}

// A push of zero frames with null samples is accepted. The byte size is computed in 64 bits before
// the 64 MiB check, so a large frame count cannot overflow it. The converter's problem text is
// dropped, leaving only -1.
int PushSoundFeed(int handle, const int16_t* samples, int frames) {
    return WithFeed(handle, [&](MixerFeed& feed) {
        if (frames < 0 || (frames > 0 && !samples)) return -1;
        const int64_t bytes = int64_t(frames) * feed.channels * 2;
        if (bytes > kMaxStreamBytes) return -1;
        std::string problem;
        return feed.converter.Put(samples, size_t(frames), &problem) ? 0 : -1;
    });
}

// The count is the frames still waiting in the converter.
int GetSoundFeedQueuedFrames(int handle) {
    return WithFeed(handle, [](MixerFeed& feed) { return static_cast<int>(feed.converter.Available()); });
}

// The volume comes before the handle here, unlike SetStreamVolume.
int SetSoundFeedVolume(int volume, int handle) {
    return WithFeed(handle, [&](MixerFeed& feed) {
        // A feed with nothing to play takes its volume at once, so its first sound does not
        // slide in from the last volume.
        feed.gain.SlideTo(GainForVolume(volume));
        if (feed.converter.Available() == 0) feed.gain.Jump();
        return 0;
    });
}

// Drops what is queued; the feed and its gain remain.
int ClearSoundFeed(int handle) {
    return WithFeed(handle, [](MixerFeed& feed) {
        feed.converter.Clear();
        return 0;
    });
}

int DeleteSoundFeed(int handle) {
    return DeleteMixerSource(&SoundMixer::feeds, handle);
}
