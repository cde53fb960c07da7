// Streamed music tracks from outside bytes: the header, then decoding past the loop end, the
// way the player refills its ring.
#include <algorithm>
#include <cstring>

#include "scene/SoundStreamFormat.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
};

size_t ReadCodes(void* source, uint64_t at, uint8_t* out, size_t count) {
    const Bytes& bytes = *static_cast<Bytes*>(source);
    const uint64_t start = kWadyHeaderSize + at;
    if (start >= bytes.size) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, bytes.size - start));
    std::memcpy(out, bytes.data + start, n);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WadyHeader header;
    std::string problem;
    if (!ParseWadyHeader(data, size, size, &header, &problem)) return 0;
    if (header.loopEnd > size - kWadyHeaderSize || header.loopStart >= header.loopEnd) __builtin_trap();
    Bytes bytes{data, size};
    WadyCursor cursor;
    std::vector<uint8_t> scratch;
    // Three passes over the data, a block at a time, wrapping as often as they need.
    const int frames =
        static_cast<int>(std::min<uint64_t>(header.dataBytes / header.channels * 3 + 7, 1 << 16));
    std::vector<int16_t> pcm(size_t(frames) * size_t(header.channels));
    DecodeWadyFrames(header, cursor, ReadCodes, &bytes, pcm.data(), frames, data[size - 1] & 1, scratch);
    return 0;
}
