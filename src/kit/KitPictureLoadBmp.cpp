// The kit's own BMP reader: 1, 4 and 8 bits with a palette, 16 (5-5-5 or bit fields), 24 and
// 32 bits, bottom-up or top-down. Compressed BMPs are not read.
#include "kit/KitPictureLoad.h"
#include "kit/format/ByteReader.h"

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitFields = 3;

struct BmpHeader {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0; // negative: rows from the top
    uint16_t bitCount = 0;
    uint32_t compression = kBiRgb;
    uint32_t paletteCount = 0;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
};

// Fills *h from the file header and either kind of information header. Some cut-short reads return
// false without a reason, and DecodeBmpInto then supplies one.
bool ReadHeader(const ByteReader& in, BmpHeader* h, std::string* error) {
    uint8_t b, m;
    if (!in.U8(0, &b) || !in.U8(1, &m) || b != 'B' || m != 'M' || !in.U32(10, &h->pixelOffset) ||
        !in.U32(14, &h->headerSize)) {
        *error = "BMP: no bitmap header";
        return false;
    }
    // A 12-byte header has 16-bit unsigned sizes and 3-byte palette entries, so its rows always
    // run bottom-up.
    if (h->headerSize == 12) {
        uint16_t w, hh;
        if (!in.U16(18, &w) || !in.U16(20, &hh) || !in.U16(24, &h->bitCount)) return false;
        h->width = w;
        h->height = hh;
    } else {
        int32_t w, hh;
        if (h->headerSize < 40 || !in.I32(18, &w) || !in.I32(22, &hh) || !in.U16(28, &h->bitCount) ||
            !in.U32(30, &h->compression) || !in.U32(46, &h->paletteCount)) {
            *error = "BMP: the information header is cut short";
            return false;
        }
        h->width = w;
        h->height = hh;
        if (h->compression == kBiBitFields) {
            // The masks follow a 40-byte header, or sit inside a larger one at the same place.
            for (int i = 0; i < 3; ++i)
                if (!in.U32(54 + 4 * i, &h->masks[i])) return false;
        }
    }
    // Uncompressed 32-bit pixels hold B, G, R in their low three bytes and are read through these
    // masks as bit fields would be. 16-bit ones keep the 5-5-5 defaults.
    if (h->compression != kBiBitFields && h->bitCount == 32) {
        h->masks[0] = 0xFF0000;
        h->masks[1] = 0xFF00;
        h->masks[2] = 0xFF;
    }
    if (h->compression != kBiRgb &&
        !(h->compression == kBiBitFields && (h->bitCount == 16 || h->bitCount == 32))) {
        *error = "BMP: compression " + std::to_string(h->compression) + " is not read";
        return false;
    }
    return true;
}

// The 8-bit value of a channel held under mask.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    // Scales the field to 0..255. For mask 0x7C00 the shift is 10 and max is 31, so a field of 16
    // gives 16 * 255 / 31 = 131 and a field of 31 gives 255.
    int shift = __builtin_ctz(mask);
    uint64_t max = mask >> shift;
    return static_cast<uint8_t>(uint64_t{(pixel & mask) >> shift} * 255 / max);
}

} // namespace

bool DecodeBmpInto(const uint8_t* data, size_t size, const PictureTarget& target, std::string* error) {
    ByteReader in(data, size);
    BmpHeader h;
    if (!ReadHeader(in, &h, error)) {
        if (error->empty()) *error = "BMP: the header is cut short";
        return false;
    }
    uint16_t bits = h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        *error = "BMP: " + std::to_string(bits) + " bits per pixel is not read";
        return false;
    }
    int64_t width = h.width;
    int64_t height = h.height < 0 ? -h.height : h.height;
    // Past this check both sides are at least 1 and their product is at most kMaxPicturePixels.
    // Each side therefore fits an int for the target, and the products below cannot overflow.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxPicturePixels) {
        *error = "BMP: " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be read";
        return false;
    }
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        // A count of 0, or one larger than the bit depth allows, means a full palette.
        uint64_t entries =
            h.paletteCount == 0 || h.paletteCount > (1u << bits) ? (1u << bits) : h.paletteCount;
        uint64_t entrySize = h.headerSize == 12 ? 3 : 4;
        for (uint64_t i = 0; i < entries; ++i) {
            const uint8_t* p;
            // The palette follows the information header. An entry past the end of the data stops
            // the reading, and the resize below fills the rest with black, so every index stays in
            // range.
            if (!in.Bytes(14 + uint64_t{h.headerSize} + i * entrySize, 3, &p)) break;
            palette.push_back(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
        }
        palette.resize(size_t{1} << bits, 0);
    }
    // Rows are padded to 4 bytes. For example, 10 pixels of 1 bit take 4 bytes, and 3 pixels of 24
    // bits take 9 bytes rounded up to 12.
    uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    // Checking all rows up front lets the loop read without bounds checks. It also means the
    // target is asked for memory only for a picture that can be read whole.
    if (!in.Has(h.pixelOffset, stride * uint64_t(height))) {
        *error = "BMP: the pixels are cut short";
        return false;
    }
    uint8_t* pixels = target(static_cast<int>(width), static_cast<int>(height), false);
    if (!pixels) {
        *error = "BMP: no memory for the picture";
        return false;
    }
    for (int64_t y = 0; y < height; ++y) {
        // A positive height stores the bottom row first, so output row y reads file row height - 1
        // - y.
        const uint8_t* row = data + h.pixelOffset + stride * uint64_t(h.height < 0 ? y : height - 1 - y);
        uint8_t* out = pixels + uint64_t(y) * uint64_t(width) * 4;
        for (int64_t x = 0; x < width; ++x, out += 4) {
            uint32_t rgb;
            if (bits <= 8) {
                uint64_t bit = uint64_t(x) * bits;
                // Pixels are packed from the high bits. With 4 bits, x = 0 shifts by 4 and takes
                // the high nibble, while x = 1 shifts by 0 and takes the low one.
                unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                rgb = palette[index];
            } else if (bits == 24) {
                const uint8_t* p = row + x * 3;
                rgb = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
            } else {
                const uint8_t* p = row + x * (bits / 8);
                uint32_t pixel = bits == 16 ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                                            : uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                                  uint32_t{p[3]} << 24;
                rgb = Channel(pixel, h.masks[2]) | Channel(pixel, h.masks[1]) << 8 |
                      Channel(pixel, h.masks[0]) << 16;
            }
            out[0] = static_cast<uint8_t>(rgb);
            out[1] = static_cast<uint8_t>(rgb >> 8);
            out[2] = static_cast<uint8_t>(rgb >> 16);
            // These pixels carry no alpha, so each one is opaque, matching the hasAlpha false
            // given to the target.
            out[3] = 255;
        }
    }
    return true;
}
