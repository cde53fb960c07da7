// Pixel bytes that a soft image and the graphs made from it share until one side writes:
// a picture shown as a graph costs its bytes once. Reading never copies; asking to write
// copies first while anyone else holds the same bytes, so a write is only ever seen by its
// own image or graph. Nothing outside src/kit includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "kit/KitPixelPool.h"

class SharedPixels {
  public:
    SharedPixels() = default;
    // bytes bytes whose values are unset; throws std::bad_alloc when they cannot be had.
    explicit SharedPixels(size_t bytes) : bytes_(std::make_shared<Block>(bytes)) {}

    const uint8_t* data() const { return bytes_ ? bytes_->bytes : nullptr; }
    size_t size() const { return bytes_ ? bytes_->size : 0; }
    // The bytes to write into, copied first when they are shared; nullptr when the copy
    // cannot be made.
    uint8_t* Writable() { return Own(true); }
    // The bytes to write every one of: when they are shared, the others keep them and these
    // take fresh bytes whose values are unset, since a copy would only be overwritten.
    uint8_t* Overwritable() { return Own(false); }

  private:
    struct Block {
        explicit Block(size_t n) : bytes(TakePixelBytes(n)), size(n) {
            if (!bytes) throw std::bad_alloc();
        }
        ~Block() { ReturnPixelBytes(bytes, size); }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        uint8_t* bytes;
        size_t size;
    };

    uint8_t* Own(bool keepValues) {
        if (!bytes_) return nullptr;
        if (bytes_.use_count() > 1) {
            try {
                auto fresh = std::make_shared<Block>(bytes_->size);
                if (keepValues) std::memcpy(fresh->bytes, bytes_->bytes, bytes_->size);
                bytes_ = std::move(fresh);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        }
        return bytes_->bytes;
    }

    std::shared_ptr<Block> bytes_;
};

// The soft image's bytes, shared; empty for a dead handle.
SharedPixels ShareSoftImagePixels(int soft);
