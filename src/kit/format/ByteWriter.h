// The writing side of ByteReader: little-endian values appended to a byte vector, and values
// put over bytes already written (a header whose sizes are known only at the end). A put that
// would land outside what was written fails instead of growing the file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>* out) : out_(out) {}

    uint64_t Size() const { return out_->size(); }

    void U8(uint8_t value) { out_->push_back(value); }
    void U16(uint16_t value) { Little(value); }
    void I16(int16_t value) { Little(static_cast<uint16_t>(value)); }
    void U32(uint32_t value) { Little(value); }
    void I32(int32_t value) { Little(static_cast<uint32_t>(value)); }
    // Grown first and then copied into: GCC 12 follows a range insert into a still empty vector
    // through its reallocation path and warns of a write into zero bytes that never happens.
    void Bytes(const uint8_t* bytes, uint64_t count) {
        const size_t at = out_->size();
        out_->resize(at + count);
        if (count != 0) std::memcpy(out_->data() + at, bytes, count);
    }
    void Zeros(uint64_t count) { out_->resize(out_->size() + count, 0); }
    // The text and its NUL.
    void Text(const std::string& text) {
        out_->insert(out_->end(), text.begin(), text.end());
        out_->push_back(0);
    }

    bool PutU16(uint64_t offset, uint16_t value) { return PutLittle(offset, value); }
    bool PutU32(uint64_t offset, uint32_t value) { return PutLittle(offset, value); }

  private:
    template <typename T> void Little(T value) {
        for (size_t i = 0; i < sizeof(T); ++i)
            out_->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    template <typename T> bool PutLittle(uint64_t offset, T value) {
        if (offset > out_->size() || sizeof(T) > out_->size() - offset) return false;
        for (size_t i = 0; i < sizeof(T); ++i)
            (*out_)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return true;
    }

    std::vector<uint8_t>* out_;
};
