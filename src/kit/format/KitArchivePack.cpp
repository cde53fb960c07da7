// The kit-format archive's packed entries: literal bytes, an escape byte K, and matches
// of 4 to 8195 bytes reaching up to 16 MB back.
#include <cstring>

#include "kit/format/ByteReader.h"
#include "kit/format/KitArchiveFormat.h"

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 8195;
constexpr size_t kMaxDistance = size_t{1} << 20;
constexpr int kHashBits = 16;
// Caps the candidates tried at each position at 32, so the search per position stays bounded
// however repetitive the input is.
constexpr int kChainLimit = 32;

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The byte that occurs least often costs least as the escape.
uint8_t RarestByte(const uint8_t* data, size_t size) {
    size_t counts[256] = {};
    for (size_t i = 0; i < size; ++i)
        ++counts[data[i]];
    // Ties go to the lowest byte value, and empty input yields 0. Each occurrence of the escape in
    // the data costs one extra byte as a literal.
    size_t best = 0;
    for (size_t b = 1; b < 256; ++b)
        if (counts[b] < counts[best]) best = b;
    return static_cast<uint8_t>(best);
}

void PutMatch(std::vector<uint8_t>& out, uint8_t escape, size_t distance, size_t length) {
    size_t lengthCode = length - kMinMatch;
    size_t field = distance - 1;
    size_t fieldBytes = field < 0x100 ? 1 : field < 0x10000 ? 2 : 3;
    // The length code's low 5 bits go in bits 3 to 7, bit 2 flags an extra byte holding lengthCode
    // >> 5, and bits 0 to 1 hold the distance field's byte count minus one. Example: distance 300
    // and length 40 give lengthCode 36 and field 299 in 2 bytes, so code is 4 << 3 | 4 | 1 = 37,
    // followed by the extra byte 1 and the field bytes 2B 01.
    size_t code = (lengthCode & 31) << 3 | (lengthCode >= 32 ? 4 : 0) | (fieldBytes - 1);
    out.push_back(escape);
    // A code at or above the escape is moved up by one, so this byte never equals the escape,
    // which would read as a literal escape. fieldBytes is at most 3, so code is at most 254 and
    // code + 1 still fits in a byte.
    out.push_back(static_cast<uint8_t>(code < escape ? code : code + 1));
    if (lengthCode >= 32) out.push_back(static_cast<uint8_t>(lengthCode >> 5));
    for (size_t i = 0; i < fieldBytes; ++i)
        out.push_back(static_cast<uint8_t>(field >> (8 * i)));
}

uint32_t Hash4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    // Only the top 16 bits index head. The hash stays inside the packer and never reaches the
    // block.
    return (v * 2654435761u) >> (32 - kHashBits);
}

} // namespace

bool UnpackArchiveBlock(const uint8_t* block, size_t blockSize, uint64_t expectedSize,
                        std::vector<uint8_t>* out) {
    ByteReader reader(block, blockSize);
    uint32_t unpackedSize;
    uint32_t packedSize;
    uint8_t escape;
    if (!reader.U32(0, &unpackedSize) || !reader.U32(4, &packedSize) || !reader.U8(8, &escape)) return false;
    // packedSize counts the 9-byte header too and must lie within the block; any bytes after it
    // are ignored.
    if (unpackedSize != expectedSize || packedSize < kArchivePackedHeaderSize || packedSize > blockSize)
        return false;
    // A match of at most 8195 bytes takes at least 2 token bytes: a larger size cannot be met.
    if (unpackedSize > (uint64_t{packedSize} - kArchivePackedHeaderSize) * 4098) return false;
    out->assign(unpackedSize, 0);
    uint8_t* o = out->data();
    size_t op = 0;
    size_t ip = kArchivePackedHeaderSize;
    while (ip < packedSize) {
        uint8_t b = block[ip++];
        // A non-escape byte is a literal, and an escape followed by another escape is one literal
        // escape byte, with both bytes consumed.
        if (b != escape || (ip < packedSize && block[ip] == escape)) {
            if (b == escape) ++ip;
            if (op >= unpackedSize) return false;
            o[op++] = b;
            continue;
        }
        // A lone escape as the last byte cannot begin a token, so the block counts as damaged.
        if (ip >= packedSize) return false;
        uint8_t c = block[ip++];
        // Undoes the shift that PutMatch applies to codes at or above the escape.
        size_t code = c > escape ? c - 1u : c;
        size_t length = code >> 3;
        if (code & 4) {
            if (ip >= packedSize) return false;
            length += size_t{block[ip++]} << 5;
        }
        length += kMinMatch;
        size_t fieldBytes = (code & 3) + 1;
        // A field of 4 bytes is never written by PutMatch, and every distance byte must lie before
        // packedSize.
        if (fieldBytes == 4 || packedSize - ip < fieldBytes) return false;
        size_t distance = 1;
        for (size_t i = 0; i < fieldBytes; ++i)
            distance += size_t{block[ip++]} << (8 * i);
        // A match may not reach back before the start of the output or run past unpackedSize. The
        // byte-by-byte copy lets a match overlap its own output: after an 'x', distance 1 with
        // length 5 writes five more 'x'.
        if (distance > op || length > unpackedSize - op) return false;
        for (size_t i = 0; i < length; ++i, ++op)
            o[op] = o[op - distance];
    }
    // A block that ends before filling the output, which would leave zeros at its tail, is
    // refused.
    return op == unpackedSize;
}

std::vector<uint8_t> PackArchiveBlock(const uint8_t* data, size_t size) {
    uint8_t escape = RarestByte(data, size);
    std::vector<uint8_t> out(kArchivePackedHeaderSize);
    std::vector<int32_t> head(size_t{1} << kHashBits, -1);
    // head holds the latest position for each hash, and previous links each position to the
    // earlier one with the same hash, so a chain runs from the nearest position to the farthest.
    std::vector<int32_t> previous(size, -1);
    auto insert = [&](size_t p) {
        // The last three positions cannot start a 4-byte hash, so they are never chained.
        if (p + 4 > size) return;
        uint32_t h = Hash4(data + p);
        previous[p] = head[h];
        head[h] = static_cast<int32_t>(p);
    };
    size_t p = 0;
    while (p < size) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        size_t limit = size - p < kMaxMatch ? size - p : kMaxMatch;
        if (limit >= kMinMatch) {
            int chain = kChainLimit;
            for (int32_t c = head[Hash4(data + p)]; c >= 0 && chain-- > 0; c = previous[c]) {
                size_t distance = p - static_cast<size_t>(c);
                // Distances only grow along a chain, so the first candidate that is too far ends
                // the search.
                if (distance > kMaxDistance) break;
                size_t length = 0;
                // The compare may run past p into bytes that this match itself produces; the
                // unpacker's overlapping copy rebuilds exactly those bytes.
                while (length < limit && data[c + length] == data[p + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
            }
        }
        // Greedy: the longest match found is taken at once, with no look-ahead. When no match
        // reaches 4 bytes, one literal is written, doubled if it equals the escape.
        if (bestLength < kMinMatch) {
            out.push_back(data[p]);
            if (data[p] == escape) out.push_back(escape);
            insert(p++);
            continue;
        }
        PutMatch(out, escape, bestDistance, bestLength);
        for (size_t i = 0; i < bestLength; ++i)
            insert(p + i);
        p += bestLength;
    }
    // The header is filled last, once the output size is known: the unpacked size, the total block
    // size including the header, then the escape.
    PutU32(out, 0, static_cast<uint32_t>(size));
    PutU32(out, 4, static_cast<uint32_t>(out.size()));
    out[8] = escape;
    return out;
}
