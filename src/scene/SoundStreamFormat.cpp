/*
 * Reads, decodes and writes the code-byte music format. ParseWadyHeader checks the header and
 * clamps it to the entry. DecodeWadyFrames pulls code bytes through the caller's reader and
 * decodes them with DecodeWadyBlock, going back to the loop start with the stored predictors.
 * EncodeWadyTrack writes the same layout. A code byte with its high bit set is an absolute sample;
 * any other code adds scale × a table step to its channel's predictor. Stereo samples alternate
 * between two predictors.
 */
#include "scene/SoundStreamFormat.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "kit/format/ByteReader.h"
#include "kit/format/ByteWriter.h"

namespace {

constexpr std::array<int16_t, 64> kMagnitudes = {
    0,   2,   4,   6,   8,   10,  12,  15,  18,  21,  24,  28,  32,  36,  40,  44,
    49,  54,  59,  64,  70,  76,  82,  88,  95,  102, 109, 116, 124, 132, 140, 148,
    160, 170, 180, 190, 200, 210, 220, 230, 240, 255, 270, 285, 300, 320, 340, 360,
    380, 400, 425, 450, 475, 500, 525, 550, 580, 610, 650, 700, 750, 800, 900, 1000};

// Entries 0–63 are the magnitudes and entries 65–127 their negatives, so code 65 is -2; entry 64
// stays 0.
constexpr std::array<int16_t, 128> BuildDeltaTable() {
    std::array<int16_t, 128> table{};
    for (int i = 0; i < 64; ++i)
        table[size_t(i)] = kMagnitudes[size_t(i)];
    for (int i = 1; i < 64; ++i)
        table[size_t(64 + i)] = static_cast<int16_t>(-kMagnitudes[size_t(i)]);
    return table;
}

constexpr std::array<int16_t, 128> kDeltaTable = BuildDeltaTable();

constexpr uint16_t kPcmFormatTag = 1;
constexpr uint16_t kPcmBits = 16;

inline int16_t DecodeCode(uint8_t code, int scale, int16_t predictor) {
    // Absolute codes wrap through 16 bits: 0x81 gives 512, 0xC0 gives 64<<9 = 32768, which reads
    // as -32768, and 0xFF gives -512.
    if (code >= 0x80) return static_cast<int16_t>(static_cast<uint16_t>((code & 0x7F) << 9));
    // The delta result also wraps to 16 bits rather than saturating.
    return static_cast<int16_t>(static_cast<uint16_t>(predictor + scale * kDeltaTable[code]));
}

bool Fail(std::string* problem, const char* text) {
    *problem = text;
    return false;
}

// The code whose decoded value lies nearest the target.
uint8_t NearestCode(int target, int scale, int16_t predictor) {
    // Rounds the target to the nearest multiple of 512 to get an absolute candidate. Target 1000
    // gives 2, code 0x82, value 1024. Target -1000 gives (-744)>>9 = -2, code 0xFE, value -1024.
    const int absolute = std::clamp((target + 256) >> 9, -64, 63);
    uint8_t best = static_cast<uint8_t>(0x80 | (absolute & 0x7F));
    int bestError = std::abs(DecodeCode(best, scale, predictor) - target);
    // Scans the 128 delta codes and stops early on an exact match. A tie keeps the earlier choice,
    // so the absolute code wins.
    for (int code = 0; code < 128 && bestError > 0; ++code) {
        const int error = std::abs(DecodeCode(static_cast<uint8_t>(code), scale, predictor) - target);
        if (error < bestError) {
            bestError = error;
            best = static_cast<uint8_t>(code);
        }
    }
    return best;
}

} // namespace

bool ParseWadyHeader(const uint8_t* bytes, size_t size, uint64_t entrySize, WadyHeader* header,
                     std::string* problem) {
    ByteReader reader(bytes, size);
    const uint8_t* magic = nullptr;
    if (!reader.Bytes(0, 4, &magic) || std::memcmp(magic, "WADY", 4) != 0)
        return Fail(problem, "not a WADY track");
    uint8_t scale = 0;
    uint16_t channels = 0, formatTag = 0, formatChannels = 0, bits = 0;
    uint32_t rate = 0, formatRate = 0;
    // The whole 48 bytes must be present. Bytes 4, 16–19 and 40–45 are not read.
    if (!reader.Has(0, kWadyHeaderSize) || !reader.U8(5, &scale) || !reader.U16(6, &channels) ||
        !reader.U32(8, &rate) || !reader.U32(12, &header->dataBytes) || !reader.U32(20, &header->loopEnd) ||
        !reader.U32(24, &header->loopStart) || !reader.I16(28, &header->loopPredictors[0]) ||
        !reader.I16(30, &header->loopPredictors[1]) || !reader.U16(32, &formatTag) ||
        !reader.U16(34, &formatChannels) || !reader.U32(36, &formatRate) || !reader.U16(46, &bits))
        return Fail(problem, "the track header is cut short");
    if (channels < 1 || channels > 2) return Fail(problem, "a track has one or two channels");
    if (rate == 0 || rate > kWadyMaxRate) return Fail(problem, "the track's rate is 0 or above 44100");
    if (formatTag != kPcmFormatTag || bits != kPcmBits || formatChannels != channels || formatRate != rate)
        return Fail(problem, "the track's output is not 16-bit PCM of its own layout");
    header->scale = scale;
    header->channels = channels;
    header->rate = static_cast<int>(rate);
    // The entry's room for codes, or 0 when the entry is no larger than the header.
    const uint64_t available = entrySize > uint64_t(kWadyHeaderSize) ? entrySize - kWadyHeaderSize : 0;
    if (header->dataBytes > available) header->dataBytes = static_cast<uint32_t>(available);
    // Trims to whole frames: stereo 1001 becomes 1000.
    header->dataBytes -= header->dataBytes % channels;
    if (header->loopEnd == 0 || header->loopEnd > header->dataBytes) header->loopEnd = header->dataBytes;
    // Also refuses empty data, because loopEnd and loopStart would both be 0.
    if (header->loopStart >= header->loopEnd)
        return Fail(problem, "the loop start is not before the loop end");
    if (header->loopStart % channels != 0 || header->loopEnd % channels != 0)
        return Fail(problem, "a loop point falls between the channels of a frame");
    return true;
}

void DecodeWadyBlock(const uint8_t* codes, int16_t* pcm, int frames, int scale, int16_t* predictors,
                     int channels, bool silent) {
    const size_t count = size_t(frames) * size_t(channels);
    for (size_t i = 0; i < count; ++i) {
        // For stereo, i & 1 picks the channel. Predictors advance even when silent, so the stream
        // stays in step.
        int16_t& p = predictors[channels == 2 ? i & 1 : 0];
        p = DecodeCode(codes[i], scale, p);
        pcm[i] = silent ? 0 : p;
    }
}

std::vector<uint8_t> EncodeWadyTrack(const std::vector<int16_t>& samples, int channels, int rate, int scale,
                                     uint32_t loopStartFrame, uint32_t loopEndFrame) {
    // A trailing partial frame is dropped.
    const size_t count = samples.size() - samples.size() % size_t(channels);
    const size_t loopStart = size_t(loopStartFrame) * size_t(channels);
    // The codes first, so that the header can carry the predictors as they stand before the
    // loop start's first frame.
    std::vector<uint8_t> codes(count);
    int16_t predictors[2] = {};
    int16_t loopPredictors[2] = {};
    for (size_t i = 0; i < count; ++i) {
        const size_t channel = channels == 2 ? i & 1 : 0;
        int16_t& p = predictors[channel];
        // Records each channel's predictor just before its first sample at the loop start, which
        // is what the decoder restores on a wrap. If the loop start lies past the data, the
        // predictors stay 0.
        if (i >= loopStart && i < loopStart + size_t(channels)) loopPredictors[channel] = p;
        // Codes are chosen against the decoded predictor, not the source sample, so the encoder
        // tracks exactly what the decoder will produce.
        codes[i] = NearestCode(samples[i], scale, p);
        p = DecodeCode(codes[i], scale, p);
    }
    std::vector<uint8_t> out;
    ByteWriter w(&out);
    w.Bytes(reinterpret_cast<const uint8_t*>("WADY"), 4);
    w.U8(0);
    w.U8(static_cast<uint8_t>(scale));
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(rate));
    w.U32(static_cast<uint32_t>(count));
    w.U32(0);
    // A loopEndFrame of 0 writes 0, which ParseWadyHeader reads as the end of the data.
    w.U32(loopEndFrame * static_cast<uint32_t>(channels));
    w.U32(static_cast<uint32_t>(loopStart));
    w.I16(loopPredictors[0]);
    w.I16(loopPredictors[1]);
    w.U16(kPcmFormatTag);
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(rate));
    // The byte rate and block alignment fill offsets 40–45, which the parser does not read.
    w.U32(static_cast<uint32_t>(rate * channels * 2));
    w.U16(static_cast<uint16_t>(channels * 2));
    w.U16(kPcmBits);
    w.Bytes(codes.data(), codes.size());
    return out;
}

void DecodeWadyFrames(const WadyHeader& header, WadyCursor& cursor, WadyCodeReader read, void* source,
                      int16_t* pcm, int frames, bool silentAfterLoop, std::vector<uint8_t>& codes) {
    const int channels = header.channels;
    int done = 0;
    while (done < frames) {
        // Needs loopStart below loopEnd, as ParseWadyHeader ensures; with them equal, run would
        // stay 0.
        if (cursor.position >= header.loopEnd) {
            cursor.position = header.loopStart;
            cursor.predictors[0] = header.loopPredictors[0];
            cursor.predictors[1] = header.loopPredictors[1];
            cursor.looped = true;
        }
        // With loopEnd 1000, position 900 and stereo, 50 frames remain before the wrap.
        const uint64_t framesLeftInLoop = (header.loopEnd - cursor.position) / uint64_t(channels);
        const int run = static_cast<int>(std::min<uint64_t>(framesLeftInLoop, uint64_t(frames - done)));
        const size_t count = size_t(run) * size_t(channels);
        codes.resize(count);
        const size_t got = read(source, cursor.position, codes.data(), count);
        // Codes the reader does not return become 0x80, which decodes as an absolute 0.
        std::fill(codes.begin() + static_cast<std::ptrdiff_t>(std::min(got, count)), codes.end(),
                  uint8_t{0x80});
        DecodeWadyBlock(codes.data(), pcm + size_t(done) * size_t(channels), run, header.scale,
                        cursor.predictors, channels, silentAfterLoop && cursor.looped);
        cursor.position += count;
        done += run;
    }
}
