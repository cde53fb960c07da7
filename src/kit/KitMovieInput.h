// The bytes of a movie, read in order with seeks: a file of the kit's file layer (so movies
// inside archives play too) or, for tests and fuzzing, memory the caller keeps alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/KitArchiveReader.h"

class MovieInput {
  public:
    MovieInput() = default;
    // An open file of the file layer, closed with the input.
    static MovieInput FromFile(DataFileHandle file);
    static MovieInput FromMemory(const uint8_t* data, size_t size);
    MovieInput(MovieInput&& other) noexcept;
    MovieInput& operator=(MovieInput&& other) noexcept;
    MovieInput(const MovieInput&) = delete;
    MovieInput& operator=(const MovieInput&) = delete;
    ~MovieInput();

    // The bytes read, 0 at the end.
    size_t Read(uint8_t* buffer, size_t length);
    // origin SEEK_SET, SEEK_CUR or SEEK_END; the new position, clamped into the input.
    int64_t Seek(int64_t offset, int origin);
    int64_t Size() const { return size_; }

  private:
    DataFileHandle file_ = 0;
    const uint8_t* memory_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};
