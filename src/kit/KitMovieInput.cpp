/*
 * Reads a movie's bytes in order, with seeks, from a file-layer handle or from memory the caller
 * owns; the size is fixed when the input is made. Read and Seek keep position_ inside 0..size_,
 * and for a file the handle's position is set to match on every seek. Moving hands the handle over
 * and zeroes the source, so each handle is closed once.
 */
#include "kit/KitMovieInput.h"

#include <algorithm>
#include <cstring>
#include <utility>

MovieInput MovieInput::FromFile(DataFileHandle file) {
    MovieInput input;
    input.file_ = file;
    SeekDataFileHook(file, 0, SEEK_END);
    // A failed, negative tell leaves the input empty rather than with a negative size.
    input.size_ = std::max<int64_t>(TellDataFileHook(file), 0);
    SeekDataFileHook(file, 0, SEEK_SET);
    return input;
}

MovieInput MovieInput::FromMemory(const uint8_t* data, size_t size) {
    MovieInput input;
    input.memory_ = data;
    input.size_ = static_cast<int64_t>(size);
    return input;
}

MovieInput::MovieInput(MovieInput&& other) noexcept {
    *this = std::move(other);
}

MovieInput& MovieInput::operator=(MovieInput&& other) noexcept {
    if (this != &other) {
        // A handle this input already holds is closed before it takes the other's.
        if (file_ != 0) CloseDataFileHook(file_);
        file_ = std::exchange(other.file_, 0);
        memory_ = std::exchange(other.memory_, nullptr);
        size_ = std::exchange(other.size_, 0);
        position_ = std::exchange(other.position_, 0);
    }
    return *this;
}

MovieInput::~MovieInput() {
    if (file_ != 0) CloseDataFileHook(file_);
}

size_t MovieInput::Read(uint8_t* buffer, size_t length) {
    const size_t count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), size_ - position_));
    if (count == 0) return 0;
    if (memory_ != nullptr) {
        std::memcpy(buffer, memory_ + position_, count);
    } else {
        const int64_t read = ReadDataFileHook(buffer, 1, count, file_);
        if (read <= 0) return 0;
        // For a file the position moves only by the bytes the file layer really gave.
        position_ += read;
        return static_cast<size_t>(read);
    }
    position_ += static_cast<int64_t>(count);
    return count;
}

int64_t MovieInput::Seek(int64_t offset, int origin) {
    const int64_t base = origin == SEEK_CUR ? position_ : origin == SEEK_END ? size_ : 0;
    // Offsets come from the demuxer and may be anything; the sum is kept from overflowing.
    const int64_t target = offset > 0 && base > INT64_MAX - offset ? size_ : base + offset;
    // Example: Seek(-5, SEEK_SET) gives 0, and a target past the end gives size_.
    position_ = std::clamp<int64_t>(target, 0, size_);
    if (file_ != 0) SeekDataFileHook(file_, position_, SEEK_SET);
    return position_;
}
