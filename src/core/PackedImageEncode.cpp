// The packer of packed pictures, used by the data tools and by tests to build fixtures.
// It emits every token kind the decoder knows: single literals, literal runs, short,
// middle and long matches, and run items of one to four bytes.
#include <algorithm>
#include <cstring>

#include "core/PackedImage.h"

namespace {

// kMaxDistance and kMaxMatch are the long match's largest distance and length. The hash table has
// 2^kHashBits heads, and at most kChainLimit candidates are tried per position.
constexpr size_t kMaxDistance = 16384;
constexpr size_t kMaxMatch = 4096;
constexpr int kHashBits = 16;
constexpr int kChainLimit = 48;

// Writes LZ tokens into out but holds literals back until a match or FlushLiterals, so that nine
// or more of them can go out as one literal-run token.
class LzWriter {
  public:
    explicit LzWriter(std::vector<uint8_t>& out) : out_(out) {}

    void Literal(uint8_t byte) {
        pending_.push_back(byte);
        // 40 is the longest literal run a token can carry.
        if (pending_.size() == 40) FlushLiterals();
    }

    void Match(size_t distance, size_t length) {
        FlushLiterals();
        size_t d = distance - 1;
        // Picks the shortest form that fits. PackLz gives a length of 2 only with a distance of 32
        // or less, so the short form takes it.
        if (distance <= 32 && length <= 4) {
            Control(true);
            out_.push_back(static_cast<uint8_t>(d << 2 | (length - 2)));
        } else if (distance <= 1024 && length <= 18) {
            Control(true);
            out_.push_back(static_cast<uint8_t>(0x80 | d >> 4));
            out_.push_back(static_cast<uint8_t>((d & 0x0F) << 4 | (length - 3)));
        } else {
            Control(true);
            out_.push_back(static_cast<uint8_t>(0xC0 | d >> 8));
            out_.push_back(static_cast<uint8_t>(d & 0xFF));
            uint8_t l = length == 4096   ? 255
                        : length == 1024 ? 254
                        : length == 256  ? 253
                                         : static_cast<uint8_t>(length - 3);
            out_.push_back(l);
        }
    }

    // Pending literals of nine or more go out as literal runs, the rest one by one.
    void FlushLiterals() {
        size_t i = 0;
        // Each run takes at most 40 bytes: 50 pending give runs of 40 and 10, and 45 give a run of
        // 40 plus five single literals. The run byte (n - 9) << 2 | 3 stays below 0x80.
        while (pending_.size() - i >= 9) {
            size_t n = pending_.size() - i < 40 ? pending_.size() - i : 40;
            Control(true);
            out_.push_back(static_cast<uint8_t>((n - 9) << 2 | 3));
            out_.insert(out_.end(), pending_.begin() + i, pending_.begin() + i + n);
            i += n;
        }
        for (; i < pending_.size(); ++i) {
            Control(false);
            out_.push_back(pending_[i]);
        }
        pending_.clear();
    }

  private:
    // A control byte is placed in the stream just before the first token that needs it.
    void Control(bool flagged) {
        // bits_ starts at 8, so the first token opens a control byte. The byte is reserved ahead
        // of the token's own bytes, where the decoder looks for it, and its unused low bits stay
        // clear.
        if (bits_ == 8) {
            controlPos_ = out_.size();
            out_.push_back(0);
            bits_ = 0;
        }
        // High bit first, as the decoder tests 0x80 and then shifts left.
        if (flagged) out_[controlPos_] |= static_cast<uint8_t>(0x80 >> bits_);
        ++bits_;
    }

    std::vector<uint8_t>& out_;
    std::vector<uint8_t> pending_;
    size_t controlPos_ = 0;
    int bits_ = 8;
};

// A match length the tokens can say: 3 to 255, or exactly 256, 1024 or 4096.
size_t EncodableLength(size_t length) {
    // Rounds down to a length a long match can carry. For example, 300 becomes 256 and the other
    // 44 bytes are matched again on the next step.
    if (length >= 4096) return 4096;
    if (length >= 1024) return 1024;
    if (length >= 256) return 256;
    return length;
}

uint32_t Hash3(const uint8_t* p) {
    uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    // Multiplies the three bytes and keeps the top kHashBits bits as the bucket.
    return (v * 2654435761u) >> (32 - kHashBits);
}

std::vector<uint8_t> PackLz(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    LzWriter writer(out);
    size_t n = in.size();
    // head holds the newest position in each bucket, and previous links each position to the older
    // one in its bucket, so a chain runs from near to far.
    std::vector<int32_t> head(size_t{1} << kHashBits, -1);
    std::vector<int32_t> previous(n, -1);
    auto insert = [&](size_t p) {
        if (p + 3 > n) return;
        uint32_t h = Hash3(&in[p]);
        previous[p] = head[h];
        head[h] = static_cast<int32_t>(p);
    };
    size_t p = 0;
    while (p < n) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        size_t limit = n - p < kMaxMatch ? n - p : kMaxMatch;
        if (p + 3 <= n) {
            int chain = kChainLimit;
            for (int32_t c = head[Hash3(&in[p])]; c >= 0 && chain-- > 0; c = previous[c]) {
                size_t distance = p - static_cast<size_t>(c);
                // Chains go from newer to older, so once one candidate is too far, all later ones
                // are too.
                if (distance > kMaxDistance) break;
                size_t length = 0;
                // The compared span may run past p. The decoder copies matches forward, so such an
                // overlapping match decodes to these same bytes.
                while (length < limit && in[c + length] == in[p + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
            }
        }
        // Only the short form can carry a length of 2, so a pair is sought within 32 bytes back.
        // limit >= 2 keeps p + 1 inside the input.
        if (bestLength < 3) {
            bestLength = 0;
            for (size_t d = 1; d <= 32 && d <= p && limit >= 2; ++d) {
                if (in[p - d] == in[p] && in[p - d + 1] == in[p + 1]) {
                    bestLength = 2;
                    bestDistance = d;
                    break;
                }
            }
        }
        if (bestLength < 2) {
            writer.Literal(in[p]);
            insert(p);
            ++p;
            continue;
        }
        size_t length = EncodableLength(bestLength);
        writer.Match(bestDistance, length);
        // Every covered position goes into the chains so that later matches can start there.
        for (size_t i = 0; i < length; ++i)
            insert(p + i);
        p += length;
    }
    writer.FlushLiterals();
    return out;
}

std::vector<uint8_t> PackRunLength(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> literals;
    auto flush = [&] {
        if (literals.empty()) return;
        out.push_back(static_cast<uint8_t>(literals.size() - 1));
        out.insert(out.end(), literals.begin(), literals.end());
        literals.clear();
    };
    size_t n = in.size();
    size_t p = 0;
    while (p < n) {
        size_t bestUnit = 0;
        size_t bestCount = 0;
        size_t bestGain = 0;
        // Each unit is tried and the one saving most bytes is kept; a repeat item costs 2 bytes
        // plus the unit. Ten equal bytes give gains of 2, 4, 6 and 7 for units 4, 3, 2 and 1, so
        // unit 1 wins with one 3-byte item. Ties keep the larger unit.
        for (size_t unit : {4, 3, 2, 1}) {
            size_t count = 1;
            while (count < 8192 && p + (count + 1) * unit <= n &&
                   std::memcmp(&in[p + count * unit], &in[p], unit) == 0)
                ++count;
            size_t covered = count * unit;
            if (count >= 2 && covered > unit + 2 && covered - unit - 2 > bestGain) {
                bestGain = covered - unit - 2;
                bestUnit = unit;
                bestCount = count;
            }
        }
        if (bestUnit == 0) {
            literals.push_back(in[p++]);
            if (literals.size() == 128) flush();
            continue;
        }
        flush();
        size_t c = bestCount - 1;
        // count - 1 is at most 8191, so its top 5 bits fit beside the unit in the first byte.
        out.push_back(static_cast<uint8_t>(0x80 | (bestUnit - 1) << 5 | c >> 8));
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.insert(out.end(), in.begin() + p, in.begin() + p + bestUnit);
        p += bestCount * bestUnit;
    }
    flush();
    return out;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> EncodePackedImage(const uint8_t* bgra, int width, int height, uint8_t flags) {
    size_t size = size_t(width) * size_t(height) * 4;
    std::vector<uint8_t> stage(bgra, bgra + size);
    if (flags & kPackedImageDelta)
        for (size_t i = size; i-- > 4;)
            stage[i] = static_cast<uint8_t>(stage[i] - stage[i - 4]);
    uint32_t runLengthSize = 0;
    if (flags & kPackedImageRunLength) {
        stage = PackRunLength(stage);
        // S lets the decoder size its run-length buffer; it stays 0 without that stage.
        runLengthSize = static_cast<uint32_t>(stage.size());
    }
    std::vector<uint8_t> lz = PackLz(stage);
    std::vector<uint8_t> out(kPackedImageHeaderSize + lz.size());
    out[0] = 'Q';
    out[1] = 'P';
    out[2] = flags & (kPackedImageRunLength | kPackedImageDelta);
    out[3] = 4;
    PutU32(&out[4], static_cast<uint32_t>(lz.size()));
    PutU32(&out[8], runLengthSize);
    // Width and height keep only their low 16 bits.
    out[12] = static_cast<uint8_t>(width);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height);
    out[15] = static_cast<uint8_t>(height >> 8);
    std::copy(lz.begin(), lz.end(), out.begin() + kPackedImageHeaderSize);
    return out;
}
