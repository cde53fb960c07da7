// Pixel bytes that a soft image and the graphs made from it share until one side writes:
// a picture shown as a graph costs its bytes once. Reading never copies; asking to write
// copies first while anyone else holds the same bytes, so a write is only ever seen by its
// own image or graph. Nothing outside src/kit includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SharedPixels {
  public:
    SharedPixels() = default;
    // bytes bytes of fill; throws std::bad_alloc like the vector it wraps.
    SharedPixels(size_t bytes, uint8_t fill) : bytes_(std::make_shared<std::vector<uint8_t>>(bytes, fill)) {}

    const uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }
    size_t size() const { return bytes_ ? bytes_->size() : 0; }
    // The bytes to write into, copied first when they are shared; nullptr when the copy
    // cannot be made.
    uint8_t* Writable() {
        if (!bytes_) return nullptr;
        if (bytes_.use_count() > 1) {
            try {
                bytes_ = std::make_shared<std::vector<uint8_t>>(*bytes_);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        }
        return bytes_->data();
    }

  private:
    std::shared_ptr<std::vector<uint8_t>> bytes_;
};

// The soft image's bytes, shared; empty for a dead handle.
SharedPixels ShareSoftImagePixels(int soft);
