/*
 * Owns a block of pixel bytes from the pixel pool, and gives it back with the size it was taken
 * with whenever the block is replaced or destroyed. Moves hand the block over and leave the source
 * empty; equality compares sizes, then bytes.
 */
#include <cstring>
#include <new>
#include <utility>

#include "kit/KitDraw.h"
#include "kit/KitPixelPool.h"

PatchPixels::PatchPixels(PatchPixels&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PatchPixels& PatchPixels::operator=(PatchPixels&& other) noexcept {
    if (this != &other) {
        ReturnPixelBytes(bytes_, size_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

PatchPixels::~PatchPixels() {
    ReturnPixelBytes(bytes_, size_);
}

void PatchPixels::resize(size_t bytes) {
    // Asking for the same size keeps both the block and its bytes unchanged.
    if (bytes == size_) return;
    ReturnPixelBytes(bytes_, size_);
    bytes_ = nullptr;
    size_ = 0;
    if (bytes == 0) return;
    bytes_ = TakePixelBytes(bytes);
    // By this point the object is already empty, so the destructor returns nothing twice.
    if (!bytes_) throw std::bad_alloc();
    size_ = bytes;
}

void PatchPixels::assign(size_t bytes, uint8_t value) {
    resize(bytes);
    if (bytes != 0) std::memset(bytes_, value, bytes);
}

bool operator==(const PatchPixels& a, const PatchPixels& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.bytes_, b.bytes_, a.size_) == 0);
}
