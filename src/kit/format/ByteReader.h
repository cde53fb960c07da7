// Bounds-checked reads of outside bytes (archives, compiled scripts, pictures, saves); their
// writers go through ByteWriter. Every read names its offset and fails instead of reading
// past the end. Offsets and counts are 64-bit, so a size taken
// from a file added to an offset taken from a file cannot wrap around and pass a check.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    uint64_t Size() const { return size_; }
    // Whether count bytes starting at offset lie inside.
    bool Has(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

    bool U8(uint64_t offset, uint8_t* value) const { return Little(offset, value); }
    bool U16(uint64_t offset, uint16_t* value) const { return Little(offset, value); }
    bool I16(uint64_t offset, int16_t* value) const { return Little(offset, value); }
    bool U32(uint64_t offset, uint32_t* value) const { return Little(offset, value); }
    bool I32(uint64_t offset, int32_t* value) const { return Little(offset, value); }

    // Points *bytes at count bytes starting at offset.
    bool Bytes(uint64_t offset, uint64_t count, const uint8_t** bytes) const {
        if (!Has(offset, count)) return false;
        *bytes = data_ + offset;
        return true;
    }

    // The text from offset up to its NUL, which must come before the end; *next receives
    // the offset just after the NUL.
    bool Text(uint64_t offset, std::string* text, uint64_t* next) const {
        if (offset >= size_) return false;
        const void* nul = std::memchr(data_ + offset, 0, size_ - offset);
        if (!nul) return false;
        uint64_t length = static_cast<uint64_t>(static_cast<const uint8_t*>(nul) - (data_ + offset));
        text->assign(reinterpret_cast<const char*>(data_ + offset), length);
        *next = offset + length + 1;
        return true;
    }

  private:
    template <typename T> bool Little(uint64_t offset, T* value) const {
        if (!Has(offset, sizeof(T))) return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<uint64_t>(data_[offset + i]) << (8 * i);
        *value = static_cast<T>(v);
        return true;
    }

    const uint8_t* data_;
    uint64_t size_;
};
