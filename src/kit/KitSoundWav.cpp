// The WAV reader: 8- and 16-bit PCM, chunk by chunk through the bounds-checked reader.
#include <algorithm>
#include <cstring>

#include "kit/KitSoundDecode.h"
#include "kit/format/ByteReader.h"

namespace {

// Stores the reason and returns false, so each refusal is a single return; `problem` must not be
// null.
bool Refuse(std::string* problem, const std::string& text) {
    *problem = text;
    return false;
}

} // namespace

// Checks the 12-byte RIFF header with "WAVE" at offset 8, then walks chunks from offset 12. The
// format chunk must come before the data chunk, and decoding ends at the first data chunk.
bool DecodeWav(const uint8_t* data, size_t size, DecodedSound* sound, std::string* problem) {
    ByteReader reader(data, size);
    const uint8_t* tag = nullptr;
    if (!reader.Bytes(0, 12, &tag) || std::memcmp(tag, "RIFF", 4) != 0 ||
        std::memcmp(tag + 8, "WAVE", 4) != 0)
        return Refuse(problem, "not a RIFF WAVE file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    // Chunks are word-aligned; a data chunk that claims more than the file holds is cut short.
    for (uint64_t at = 12; reader.Has(at, 8);) {
        uint32_t chunkSize = 0;
        // Has(at, 8) was checked by the loop, so these reads cannot fail.
        reader.Bytes(at, 4, &tag);
        reader.U32(at + 4, &chunkSize);
        const uint64_t body = at + 8;
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            // Reads the format tag, channels, rate at +4 and bits at +14, skipping the byte rate
            // and block align.
            if (!reader.U16(body, &format) || !reader.U16(body + 2, &channels) ||
                !reader.U32(body + 4, &rate) || !reader.U16(body + 14, &bits))
                return Refuse(problem, "format chunk cut short");
            haveFormat = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!haveFormat) return Refuse(problem, "data before the format chunk");
            if (format != 1 || (bits != 8 && bits != 16))
                return Refuse(problem, "only 8- and 16-bit PCM is played");
            if (!IsUsableSoundLayout(channels, rate))
                return Refuse(problem, "unusable channel count or rate");
            // A chunk claiming more than the file holds is clipped to what remains, and cutShort
            // records it.
            const uint64_t length = std::min<uint64_t>(chunkSize, reader.Size() - body);
            // A sample is one byte at 8 bits and two at 16 bits, so an odd trailing byte of 16-bit
            // data is dropped.
            const uint64_t count = bits == 8 ? length : length / 2;
            if (count > kMaxDecodedSamples) return Refuse(problem, "sound too long");
            sound->channels = channels;
            sound->rate = static_cast<int>(rate);
            sound->cutShort = length < chunkSize;
            // Trimmed to whole frames: 7 samples in stereo keep 6.
            sound->samples.resize(static_cast<size_t>(count - count % channels));
            for (size_t i = 0; i < sound->samples.size(); ++i) {
                if (bits == 8) {
                    // 8-bit PCM is unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
                    sound->samples[i] = static_cast<int16_t>((data[body + i] - 128) << 8);
                } else {
                    int16_t value = 0;
                    reader.I16(body + 2 * i, &value);
                    sound->samples[i] = value;
                }
            }
            return true;
        }
        // Unknown chunks are skipped. An odd-sized chunk is followed by a pad byte: size 5 puts
        // the next chunk at body + 6.
        at = body + chunkSize + (chunkSize & 1);
    }
    return Refuse(problem, "no data chunk");
}
