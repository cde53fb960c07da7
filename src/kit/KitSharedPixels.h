// Pixel bytes that a soft image and the graphs made from it share until one side writes:
// a picture shown as a graph costs its bytes once. Reading never copies; asking to write
// copies first while anyone else holds the same bytes, so a write is only ever seen by its
// own image or graph. Nothing outside src/kit includes this.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "kit/KitPixelPool.h"
#include "kit/KitSoftImage.h"

class SharedPixels {
  public:
    SharedPixels() = default;
    // bytes bytes whose values are unset, or set to 0 when zeroed; throws std::bad_alloc when
    // they cannot be had.
    explicit SharedPixels(size_t bytes, bool zeroed = false)
        : bytes_(std::make_shared<Block>(bytes, zeroed)) {}

    const uint8_t* data() const { return bytes_ ? bytes_->bytes : nullptr; }
    size_t size() const { return bytes_ ? bytes_->size : 0; }
    // Someone else holds the same bytes, so a write access would not write into these.
    bool Shared() const { return bytes_.use_count() > 1; }
    // The bytes to write into, copied first when they are shared; nullptr when the copy
    // cannot be made.
    uint8_t* Writable() { return Own(true); }
    // The bytes to write every one of: when they are shared, the others keep them and these
    // take fresh bytes whose values are unset, since a copy would only be overwritten.
    uint8_t* Overwritable() { return Own(false); }
    // Whether every fourth byte is 255; worked out once for the bytes as they stand and again
    // only after a write access, so a picture that many graphs are made from is read once.
    bool AllAlphaOpaque() const {
        if (!bytes_) return true;
        if (bytes_->alpha == Alpha::Unknown)
            bytes_->alpha = ScanAlphaOpaque(bytes_->bytes, bytes_->size) ? Alpha::Opaque : Alpha::Mixed;
        return bytes_->alpha == Alpha::Opaque;
    }

  private:
    // Whole words ANDed a row-sized piece at a time: the loop vectorises, and a picture with
    // transparent parts usually stops within its first piece.
    static bool ScanAlphaOpaque(const uint8_t* pixels, size_t bytes) {
        constexpr size_t kPieceBytes = 4096;
        constexpr uint32_t kAlpha = 0xFF000000u;
        for (size_t start = 0; start + 4 <= bytes; start += kPieceBytes) {
            const size_t end = std::min(bytes, start + kPieceBytes);
            uint32_t all = kAlpha;
            for (size_t i = start; i + 4 <= end; i += 4) {
                uint32_t pixel;
                std::memcpy(&pixel, pixels + i, 4);
                all &= pixel;
            }
            if ((all & kAlpha) != kAlpha) return false;
        }
        return true;
    }

    enum class Alpha { Unknown, Opaque, Mixed };
    struct Block {
        Block(size_t n, bool zeroed) : bytes(zeroed ? TakeZeroedPixelBytes(n) : TakePixelBytes(n)), size(n) {
            if (!bytes) throw std::bad_alloc();
        }
        ~Block() { ReturnPixelBytes(bytes, size); }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        uint8_t* bytes;
        size_t size;
        Alpha alpha = Alpha::Unknown;
    };

    uint8_t* Own(bool keepValues) {
        if (!bytes_) return nullptr;
        if (bytes_.use_count() > 1) {
            try {
                auto fresh = std::make_shared<Block>(bytes_->size, false);
                if (keepValues) std::memcpy(fresh->bytes, bytes_->bytes, bytes_->size);
                bytes_ = std::move(fresh);
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
        }
        bytes_->alpha = Alpha::Unknown;
        return bytes_->bytes;
    }

    std::shared_ptr<Block> bytes_;
};

// The soft image's bytes, shared; empty for a dead handle.
SharedPixels ShareSoftImagePixels(int soft);
// A new soft image whose pixels are the bytes given, shared: exactly the rows of its size.
// -1 when the size is out of range, the bytes do not fit it or the handle cannot be had.
int AdoptSoftImagePixels(SoftImageFormat format, int width, int height, SharedPixels pixels);
