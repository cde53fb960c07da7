#include "kit/KitSoundDecode.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

// Appends decoded bytes, refusing to grow past the limit.
bool AppendSamples(std::vector<int16_t>* samples, const void* bytes, size_t byteCount) {
    const size_t count = byteCount / sizeof(int16_t);
    if (samples->size() + count > kMaxDecodedSamples) return false;
    const size_t at = samples->size();
    samples->resize(at + count);
    std::memcpy(samples->data() + at, bytes, count * sizeof(int16_t));
    return true;
}

// libvorbisfile reads the Ogg stream through these, from memory.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    MemoryReader& reader = *static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const size_t wanted = std::min(count, (reader.size - reader.at) / size);
    std::memcpy(out, reader.data + reader.at, wanted * size);
    reader.at += wanted * size;
    return wanted;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    MemoryReader& reader = *static_cast<MemoryReader*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(reader.at) : int64_t(reader.size);
    int64_t target = base + offset;
    if (target < 0 || target > int64_t(reader.size)) return -1;
    reader.at = static_cast<size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->at);
}

bool DecodeMp3(const uint8_t* data, size_t size, DecodedSound* sound, std::string* problem) {
    int error = 0;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error),
                                                                    mpg123_delete);
    if (!handle) return Fail(problem, "the MP3 decoder cannot start");
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Whatever rate and layout the file has, as 16-bit samples.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle.get()) != MPG123_OK || mpg123_feed(handle.get(), data, size) != MPG123_OK)
        return Fail(problem, "the MP3 decoder refused the data");
    sound->samples.clear();
    sound->channels = 0;
    unsigned char buffer[16384];
    for (;;) {
        size_t got = 0;
        int result = mpg123_read(handle.get(), buffer, sizeof(buffer), &got);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (sound->channels != 0 && (channels != sound->channels || rate != sound->rate))
                return Fail(problem, "the stream changes its layout");
            sound->channels = channels;
            sound->rate = static_cast<int>(rate);
        }
        if (got > 0 && !AppendSamples(&sound->samples, buffer, got)) return Fail(problem, "sound too long");
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return Fail(problem, "damaged MP3 data");
    }
    if (sound->channels == 0 || sound->samples.empty()) return Fail(problem, "no MP3 frames");
    if (!IsUsableSoundLayout(sound->channels, sound->rate))
        return Fail(problem, "unusable channel count or rate");
    sound->samples.resize(sound->samples.size() - sound->samples.size() % size_t(sound->channels));
    return true;
}

} // namespace

bool DecodeOggVorbis(const uint8_t* data, size_t size, DecodedSound* sound, std::string* problem) {
    MemoryReader reader{data, size, 0};
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return Fail(problem, "not an Ogg Vorbis stream");
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> closer(&file, ov_clear);
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || !IsUsableSoundLayout(info->channels, info->rate))
        return Fail(problem, "unusable channel count or rate");
    sound->channels = info->channels;
    sound->rate = static_cast<int>(info->rate);
    sound->samples.clear();
    char buffer[16384];
    for (;;) {
        int section = 0;
        long got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;
        if (got < 0) return Fail(problem, "damaged Ogg Vorbis data");
        // A chained stream may change its layout; the first link's layout is kept.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != sound->channels || now->rate != sound->rate)
            return Fail(problem, "the stream changes its layout");
        if (!AppendSamples(&sound->samples, buffer, static_cast<size_t>(got)))
            return Fail(problem, "sound too long");
    }
    sound->samples.resize(sound->samples.size() - sound->samples.size() % size_t(sound->channels));
    return true;
}

bool DecodeSoundBytes(const uint8_t* data, size_t size, bool isMp3, DecodedSound* sound,
                      std::string* problem) {
    if (isMp3) return DecodeMp3(data, size, sound, problem);
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return DecodeOggVorbis(data, size, sound, problem);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return DecodeWav(data, size, sound, problem);
    return Fail(problem, "neither Ogg Vorbis nor WAV");
}
