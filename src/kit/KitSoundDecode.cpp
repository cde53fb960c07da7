/*
 * Turns a sound file's bytes into interleaved 16-bit samples that SoundSamples hands out.
 * OpenSoundBytes picks the decoder from the leading bytes, or from the MP3 flag. WAV and MP3 are
 * decoded whole when they load and kept in one vector. Ogg Vorbis keeps only the file's bytes: it
 * reads the headers and the total length, then closes the decoder, and SoundSamples::Next reopens
 * it and decodes only the frames asked for. Each decoder refuses to pass kMaxDecodedSamples and
 * fails when the layout changes mid-stream, with the reason written through problem.
 */
#include "kit/KitSoundDecode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "kit/KitMpg123.h"

namespace {

// The most that one call of libvorbisfile is asked to decode, in bytes; it returns a whole
// number of frames, and the largest frame is 16 bytes.
constexpr size_t kOggReadBytes = 65536;

// Writes the reason and returns false, so each failure path is a single return; problem must not
// be null.
bool Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

// Appends decoded bytes, refusing to grow past the limit.
bool AppendSamples(std::vector<int16_t>* samples, const void* bytes, size_t byteCount) {
    // An odd trailing byte is dropped by the division.
    const size_t count = byteCount / sizeof(int16_t);
    // The check comes before the resize, so a sound that is too long fails without a large
    // allocation and nothing is appended.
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

// Behaves like fread: it returns whole items copied, fewer near the end of the data, and 0 once at
// reaches size.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    MemoryReader& reader = *static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    const size_t wanted = std::min(count, (reader.size - reader.at) / size);
    std::memcpy(out, reader.data + reader.at, wanted * size);
    reader.at += wanted * size;
    return wanted;
}

// SEEK_END counts from size. A target before 0 or past the end gives -1 and leaves the position as
// it was; for example, size 100, at 40, SEEK_CUR +70 gives 110 and is refused.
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
    std::string missing;
    const Mpg123* const mpg = LoadMpg123(&missing);
    if (mpg == nullptr) return Fail(problem, "the MP3 decoder cannot start: " + missing);
    int error = 0;
    // The unique_ptr with mpg123_delete frees the handle on every return path below.
    std::unique_ptr<mpg123_handle, decltype(mpg->mpg123_delete)> handle(mpg->mpg123_new(nullptr, &error),
                                                                        mpg->mpg123_delete);
    if (!handle) return Fail(problem, "the MP3 decoder cannot start");
    mpg->mpg123_param2(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Whatever rate and layout the file has, as 16-bit samples.
    mpg->mpg123_format_none(handle.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg->mpg123_rates(&rates, &rateCount);
    // After format_none has cleared every format, this re-allows each supported rate in mono or
    // stereo, but only as signed 16-bit.
    for (size_t i = 0; i < rateCount; ++i)
        mpg->mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg->mpg123_open_feed(handle.get()) != MPG123_OK ||
        mpg->mpg123_feed(handle.get(), data, size) != MPG123_OK)
        return Fail(problem, "the MP3 decoder refused the data");
    // channels 0 means no format has been seen yet, so the first NEW_FORMAT sets the layout and
    // any later, different one fails.
    sound->samples.clear();
    sound->channels = 0;
    unsigned char buffer[16384];
    for (;;) {
        size_t got = 0;
        int result = mpg->mpg123_read(handle.get(), buffer, sizeof(buffer), &got);
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg->mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            if (sound->channels != 0 && (channels != sound->channels || rate != sound->rate))
                return Fail(problem, "the stream changes its layout");
            sound->channels = channels;
            sound->rate = static_cast<int>(rate);
        }
        // Samples from a read that also reported NEW_FORMAT are still kept.
        if (got > 0 && !AppendSamples(&sound->samples, buffer, got)) return Fail(problem, "sound too long");
        // The whole file was fed at once, so NEED_MORE means the data is used up and is treated as
        // the end, like DONE.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) return Fail(problem, "damaged MP3 data");
    }
    if (sound->channels == 0 || sound->samples.empty()) return Fail(problem, "no MP3 frames");
    if (!IsUsableSoundLayout(sound->channels, sound->rate))
        return Fail(problem, "unusable channel count or rate");
    // Drops a trailing partial frame; for example, 10001 stereo samples keep 10000.
    sound->samples.resize(sound->samples.size() - sound->samples.size() % size_t(sound->channels));
    return true;
}

} // namespace

// The file's bytes and libvorbisfile's state over them; it holds a pointer to the reader, so
// the three stay where they were made. The state is there only while the sound is being
// decoded: a game loads many sounds ahead, and each decoder holds its codebooks.
struct OggVorbisPieces {
    // bytes must not change after Open, because reader points into its storage.
    std::vector<uint8_t> bytes;
    MemoryReader reader{nullptr, 0, 0};
    OggVorbis_File file{};
    bool open = false;

    bool Open() {
        // Rewinds the reader each time, so a reopened decoder starts again from the first frame.
        reader = MemoryReader{bytes.data(), bytes.size(), 0};
        // There is no close callback, because the bytes belong to this struct rather than to
        // libvorbisfile.
        const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
        open = ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) == 0;
        return open;
    }
    void Close() {
        // ov_clear runs only when the decoder is open, so Close may be called again, as the
        // destructor does.
        if (open) ov_clear(&file);
        open = false;
    }
    ~OggVorbisPieces() { Close(); }
};

// These are defined here, where OggVorbisPieces is complete, because unique_ptr needs the complete
// type to destroy it.
SoundSamples::SoundSamples() = default;
SoundSamples::SoundSamples(SoundSamples&& other) noexcept = default;
SoundSamples& SoundSamples::operator=(SoundSamples&& other) noexcept = default;
SoundSamples::~SoundSamples() = default;

// frames_ reads the parameter before samples_ takes it; this works because samples_ is declared
// after frames_.
SoundSamples::SoundSamples(std::vector<int16_t> samples, int channels, int rate)
    : channels_(channels), rate_(rate), frames_(channels > 0 ? samples.size() / size_t(channels) : 0),
      samples_(std::move(samples)) {}

bool SoundSamples::Next(size_t frames, const int16_t** piece, size_t* got, std::string* problem) {
    // Clamped to the frames not yet handed out, so past the end got is 0. Held sounds return a
    // pointer into samples_ with no copy.
    frames = std::min(frames, frames_ - handedOut_);
    *got = 0;
    if (!ogg_) {
        *piece = samples_.data() + handedOut_ * size_t(channels_);
        handedOut_ += frames;
        *got = frames;
        return true;
    }
    // The decoder that OpenOggVorbis closed is reopened on the first call.
    if (!ogg_->open && !ogg_->Open()) return Fail(problem, "not an Ogg Vorbis stream");
    const size_t frameBytes = 2 * size_t(channels_);
    // For Ogg, samples_ is reused as the one-piece buffer, so the previous piece's pointer is no
    // longer valid.
    samples_.resize(frames * size_t(channels_));
    size_t filled = 0;
    while (filled < frames) {
        int section = 0;
        // Each read is capped at kOggReadBytes and fits an int. For example, 10000 stereo frames
        // ask for 40000 bytes, while 50000 frames (200000 bytes) are read 65536 bytes at a time.
        const int room = static_cast<int>(std::min<size_t>((frames - filled) * frameBytes, kOggReadBytes));
        const long bytes =
            ov_read(&ogg_->file, reinterpret_cast<char*>(samples_.data() + filled * size_t(channels_)), room,
                    0, 2, 1, &section);
        // 0 is the end of the stream, so a damaged stream can leave filled below frames.
        if (bytes == 0) break;
        // OV_HOLE marks a gap in the data; decoding goes on past it.
        if (bytes == OV_HOLE) continue;
        if (bytes < 0) return Fail(problem, "damaged Ogg Vorbis data");
        // A chained stream may change its layout; the first link's layout is kept.
        const vorbis_info* now = ov_info(&ogg_->file, section);
        if (!now || now->channels != channels_ || now->rate != rate_)
            return Fail(problem, "the stream changes its layout");
        filled += static_cast<size_t>(bytes) / frameBytes;
    }
    // Counts the frames actually decoded, not the frames that were asked for.
    handedOut_ += filled;
    *piece = samples_.data();
    *got = filled;
    return true;
}

bool OpenOggVorbis(std::vector<uint8_t> bytes, SoundSamples* sound, std::string* problem) {
    auto ogg = std::make_unique<OggVorbisPieces>();
    ogg->bytes = std::move(bytes);
    if (!ogg->Open()) return Fail(problem, "not an Ogg Vorbis stream");
    const vorbis_info* info = ov_info(&ogg->file, -1);
    if (!info || !IsUsableSoundLayout(info->channels, info->rate))
        return Fail(problem, "unusable channel count or rate");
    // -1 totals every link of a chained stream; a negative result means the length cannot be
    // known.
    const ogg_int64_t frames = ov_pcm_total(&ogg->file, -1);
    if (frames < 0) return Fail(problem, "damaged Ogg Vorbis data");
    // Multiplied in 64 bits so a huge announced length cannot wrap past the limit.
    if (uint64_t(frames) * uint64_t(info->channels) > kMaxDecodedSamples)
        return Fail(problem, "sound too long");
    *sound = SoundSamples();
    sound->channels_ = info->channels;
    sound->rate_ = static_cast<int>(info->rate);
    sound->frames_ = static_cast<size_t>(frames);
    // The struct lives on the heap, so moving the unique_ptr keeps reader's pointer into bytes
    // valid.
    ogg->Close();
    sound->ogg_ = std::move(ogg);
    return true;
}

bool OpenSoundBytes(std::vector<uint8_t> bytes, bool isMp3, SoundSamples* sound, std::string* problem) {
    // The MP3 flag wins even over bytes that begin with "OggS".
    const bool isOgg = !isMp3 && bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    if (isOgg) return OpenOggVorbis(std::move(bytes), sound, problem);
    DecodedSound decoded;
    if (isMp3) {
        if (!DecodeMp3(bytes.data(), bytes.size(), &decoded, problem)) return false;
    } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        if (!DecodeWav(bytes.data(), bytes.size(), &decoded, problem)) return false;
    } else {
        return Fail(problem, "neither Ogg Vorbis nor WAV");
    }
    *sound = SoundSamples(std::move(decoded.samples), decoded.channels, decoded.rate);
    return true;
}
