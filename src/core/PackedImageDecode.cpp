// The three decoding stages of a packed picture, over whole in-memory buffers. Every read
// is checked against the input and every write clipped to the stage's output.
#include <cstring>

#include "core/PackedImage.h"

namespace {

// A read cursor over a whole stage buffer. Callers ask Has before every Next or copy, so pos never
// passes size and size - pos cannot wrap.
struct StageInput {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool Has(size_t n) const { return size - pos >= n; }
    uint8_t Next() { return data[pos++]; }
};

// Copies a match byte by byte forward, so that a distance shorter than the length repeats
// the pattern; done in chunks of the distance, which gives the same bytes.
void CopyMatch(uint8_t* out, size_t pos, size_t distance, size_t length) {
    // Each chunk reads the first distance bytes behind the match start, which lie wholly before
    // to, so no memcpy overlaps. With distance 2 and length 5 over "ab" it copies ab, ab, a and
    // gives ababa.
    uint8_t* to = out + pos;
    const uint8_t* from = to - distance;
    while (length > 0) {
        size_t chunk = length < distance ? length : distance;
        std::memcpy(to, from, chunk);
        to += chunk;
        length -= chunk;
    }
}

enum class TokenResult { Done, InputEnded, Damaged };

// Performs one LZ token: a literal byte when the control bit is clear, else a literal run or
// a match. Bytes past the target are dropped; the stage ends after such a token anyway.
TokenResult DecodeLzToken(StageInput& in, bool flagged, uint8_t* out, size_t& op, size_t target) {
    size_t left = target - op;
    if (!in.Has(1)) return TokenResult::InputEnded;
    if (!flagged) {
        out[op++] = in.Next();
        return TokenResult::Done;
    }
    unsigned a = in.Next();
    size_t distance;
    size_t length;
    // Literal run: a byte from 0x03 to 0x7F with low bits 11 carries (a >> 2) + 9 bytes, 9 to 40;
    // 0x07 copies 10.
    if (a < 0x80 && (a & 3) == 3) {
        length = (a >> 2) + 9;
        size_t used = length < left ? length : left;
        if (!in.Has(used)) return TokenResult::InputEnded;
        std::memcpy(out + op, in.data + in.pos, used);
        in.pos += used;
        op += used;
        return TokenResult::Done;
    }
    if (a < 0x80) {
        // Short match in one byte: distance 1 to 32, length 2 to 4; 0x0D gives distance 4 and
        // length 3.
        distance = (a >> 2) + 1;
        length = (a & 3) + 2;
    } else if ((a & 0x40) == 0) {
        if (!in.Has(1)) return TokenResult::InputEnded;
        unsigned x = in.Next();
        // Middle match in two bytes: 10 bits of distance (1 to 1024) and a length of 3 to 18.
        distance = ((a & 0x3F) << 4) + (x >> 4) + 1;
        length = (x & 0x0F) + 3;
    } else {
        if (!in.Has(2)) return TokenResult::InputEnded;
        unsigned x = in.Next();
        unsigned l = in.Next();
        distance = ((a & 0x3F) << 8) + x + 1;
        // Long match in three bytes: distance 1 to 16384. The last byte gives 3 to 255, and 253,
        // 254 and 255 give 256, 1024 and 4096.
        length = l == 255 ? 4096 : l == 254 ? 1024 : l == 253 ? 256 : l + 3;
    }
    // A distance equal to op reaches the first output byte; one more would read before the buffer.
    if (distance > op) return TokenResult::Damaged;
    size_t used = length < left ? length : left;
    CopyMatch(out, op, distance, used);
    op += used;
    return TokenResult::Done;
}

// Each control byte flags the next eight tokens, high bit first. The stage stops as soon as target
// bytes are out, so further input is left unread.
bool DecodeLz(StageInput& in, uint8_t* out, size_t target, std::string* error) {
    size_t op = 0;
    TokenResult result = TokenResult::InputEnded;
    if (in.Has(1)) {
        unsigned control = in.Next();
        int tokensOfControl = 0;
        result = TokenResult::Done;
        while (op < target && result == TokenResult::Done) {
            result = DecodeLzToken(in, (control & 0x80) != 0, out, op, target);
            control = (control << 1) & 0xFF;
            // A new control byte is read only when another token will follow. This matches the
            // writer, which places one just before the first token that needs it, so a stream
            // ending on an eighth token carries none after it.
            if (++tokensOfControl == 8 && op < target && result == TokenResult::Done) {
                if (!in.Has(1)) {
                    result = TokenResult::InputEnded;
                    break;
                }
                control = in.Next();
                tokensOfControl = 0;
            }
        }
    }
    if (result == TokenResult::Damaged) {
        *error = "an LZ match reaches before the start of the picture";
        return false;
    }
    // InputEnded also lands here: the input ran out while the output was still short.
    if (op < target) {
        *error = "the LZ stream ends before the picture is complete";
        return false;
    }
    return true;
}

// A clear high bit copies (t & 0x7F) + 1 literal bytes, 1 to 128; a set one repeats a 1- to 4-byte
// unit up to 8192 times. For example, 0xA1 then 0x02 repeats a 2-byte unit 259 times, giving 518
// bytes.
bool DecodeRunLength(StageInput& in, uint8_t* o, size_t target, std::string* error) {
    size_t op = 0;
    while (op < target) {
        if (!in.Has(1)) break;
        unsigned t = in.Next();
        size_t left = target - op;
        if ((t & 0x80) == 0) {
            size_t length = (t & 0x7F) + 1;
            size_t used = length < left ? length : left;
            if (!in.Has(used)) break;
            std::memcpy(o + op, in.data + in.pos, used);
            in.pos += used;
            op += used;
            continue;
        }
        size_t unit = ((t >> 5) & 3) + 1;
        if (!in.Has(1 + unit)) break;
        size_t count = ((t & 0x1F) << 8) + in.Next() + 1;
        const uint8_t* bytes = in.data + in.pos;
        in.pos += unit;
        // Only whole units are written; a remainder smaller than a unit is left for the next item
        // to fill.
        if (count * unit > left) count = left / unit;
        for (size_t i = 0; i < count; ++i, op += unit)
            std::memcpy(o + op, bytes, unit);
    }
    if (op < target) {
        *error = "the run-length stream ends before the picture is complete";
        return false;
    }
    return true;
}

// Runs forward, so bytes[i - 4] is already restored and each byte lane (B, G, R, A) becomes a
// running sum along the picture. The first pixel is stored as is.
void UndoDelta(uint8_t* bytes, size_t size) {
    for (size_t i = 4; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(bytes[i] + bytes[i - 4]);
}

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool ReadPackedImageHeader(const uint8_t* data, size_t size, PackedImageHeader* header, std::string* error) {
    if (size < kPackedImageHeaderSize) {
        *error = "the packed picture is shorter than its header";
        return false;
    }
    // Bytes 0 and 1 are not read. Flags are at 2, bytes per pixel at 3, C at 4, S at 8, width at
    // 12 and height at 14, all little-endian.
    header->flags = data[2];
    uint8_t bytesPerPixel = data[3];
    header->packedSize = ReadU32(data + 4);
    header->runLengthSize = ReadU32(data + 8);
    header->width = ReadU16(data + 12);
    header->height = ReadU16(data + 14);
    if (bytesPerPixel != 4) {
        *error = "the packed picture has " + std::to_string(bytesPerPixel) + " bytes per pixel, not 4";
        return false;
    }
    // Width and height are at most 65535, so the product fits easily in 64 bits.
    uint64_t pictureBytes = uint64_t(header->width) * uint64_t(header->height) * 4;
    if (pictureBytes == 0) {
        *error = "the packed picture has no pixels";
        return false;
    }
    bool runLength = (header->flags & kPackedImageRunLength) != 0;
    // With the run-length stage the LZ stage fills S bytes; otherwise it fills the picture itself.
    uint64_t lzTarget = runLength ? header->runLengthSize : pictureBytes;
    if (pictureBytes > kPackedImageMaxBytes || lzTarget > kPackedImageMaxBytes) {
        *error = "the packed picture claims more than " + std::to_string(kPackedImageMaxBytes >> 20) + " MB";
        return false;
    }
    // size is at least 16 here, so the subtraction cannot wrap.
    if (header->packedSize > size - kPackedImageHeaderSize) {
        *error = "the packed picture is shorter than its header says";
        return false;
    }
    // No token gives more than 1366 bytes per input byte (a long match: 3 bytes and a control
    // bit for 4096), and no run item more than 5462 (6 bytes for 32768): a header that claims
    // more cannot be met, and is refused before anything that large is allocated.
    if (lzTarget > header->packedSize * 1366 || (runLength && pictureBytes > lzTarget * 5462)) {
        *error = "the packed picture claims more pixels than its stream can hold";
        return false;
    }
    return true;
}

// Expects a header that ReadPackedImageHeader accepted for the same data and an out of width x
// height x 4 bytes. Only the C bytes after the header are read.
bool DecodePackedImageInto(const uint8_t* data, const PackedImageHeader& header, uint8_t* out,
                           std::string* error) {
    size_t pictureBytes = size_t(header.width) * size_t(header.height) * 4;
    StageInput lzInput{data + kPackedImageHeaderSize, static_cast<size_t>(header.packedSize)};
    if (header.flags & kPackedImageRunLength) {
        std::vector<uint8_t> runs(header.runLengthSize);
        if (!DecodeLz(lzInput, runs.data(), runs.size(), error)) return false;
        StageInput runInput{runs.data(), runs.size()};
        if (!DecodeRunLength(runInput, out, pictureBytes, error)) return false;
    } else if (!DecodeLz(lzInput, out, pictureBytes, error)) {
        return false;
    }
    // Delta is undone last, after both stages, because the packer applies it first.
    if (header.flags & kPackedImageDelta) UndoDelta(out, pictureBytes);
    return true;
}

bool DecodePackedImageBytes(const uint8_t* data, size_t size, PackedImagePixels* image, std::string* error) {
    PackedImageHeader header;
    if (!ReadPackedImageHeader(data, size, &header, error)) return false;
    std::vector<uint8_t> pixels(size_t(header.width) * size_t(header.height) * 4);
    if (!DecodePackedImageInto(data, header, pixels.data(), error)) return false;
    image->width = header.width;
    image->height = header.height;
    image->bgra = std::move(pixels);
    return true;
}
