// The back buffer's bytes. A picture of the frame as it stands (the old scene that a
// transition fades out) shares them instead of copying them; the next draw onto the frame
// then writes into bytes held ready for it and leaves the shared ones to the picture, copying
// them over first only when the draw keeps some of them. So starting a fade costs no copy of
// the frame, and a draw can never write into the picture. Nothing outside src/kit includes
// this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "kit/KitSharedPixels.h"

class FramePixels {
  public:
    FramePixels() = default;
    FramePixels(size_t bytes, uint8_t value) { assign(bytes, value); }

    const uint8_t* data() const { return bytes_.data(); }
    // The bytes to write into, the frame's own with their values.
    uint8_t* data() { return Own(true); }
    // The bytes to write every one of, the frame's own; their values are unset.
    uint8_t* Overwrite() { return Own(false); }
    size_t size() const { return bytes_.size(); }
    uint8_t& operator[](size_t i) { return data()[i]; }
    const uint8_t& operator[](size_t i) const { return data()[i]; }
    // Bytes whose values are unset, unless the size is the same already; throws
    // std::bad_alloc when they cannot be had.
    void resize(size_t bytes) {
        if (bytes == size()) return;
        bytes_ = bytes == 0 ? SharedPixels() : SharedPixels(bytes);
        ready_ = {};
    }
    void assign(size_t bytes, uint8_t value) {
        resize(bytes);
        if (bytes != 0) std::memset(Overwrite(), value, bytes);
    }
    operator std::vector<uint8_t>() const { return std::vector<uint8_t>(data(), data() + size()); }
    friend bool operator==(const FramePixels& a, const std::vector<uint8_t>& b) {
        return a.size() == b.size() && (b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0);
    }

    // Bytes of the frame's size that nobody else holds, for the next draw after a share: a
    // picture of the frame that gives back the bytes of an earlier one spares the frame a fresh
    // block. Refused while bytes are held ready already.
    void HoldReady(SharedPixels spare) {
        if (ready_.size() != bytes_.size() && spare.size() == bytes_.size() && !spare.Shared())
            ready_ = std::move(spare);
    }
    // The bytes as they stand, for a picture that shares them. The bytes for the frame's next
    // draw are taken now, so that the draw cannot fail for want of them; empty when they cannot
    // be had.
    SharedPixels Share() {
        if (ready_.size() != bytes_.size()) {
            try {
                ready_ = SharedPixels(bytes_.size());
            } catch (const std::bad_alloc&) {
                return {};
            }
        }
        return bytes_;
    }

  private:
    uint8_t* Own(bool keepValues) {
        if (!bytes_.Shared()) {
            ready_ = {};
            return bytes_.Writable();
        }
        if (ready_.size() != bytes_.size()) return keepValues ? bytes_.Writable() : bytes_.Overwritable();
        uint8_t* fresh = ready_.Writable();
        if (keepValues) std::memcpy(fresh, bytes_.data(), bytes_.size());
        bytes_ = std::move(ready_);
        ready_ = {};
        return fresh;
    }

    SharedPixels bytes_;
    SharedPixels ready_;
};
