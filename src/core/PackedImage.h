// Packed pictures of the engine's own picture archives: a 16-byte header and an LZ stream,
// optionally after a run-length stage (flag 0x40) and a byte-lane delta stage (flag 0x80).
// Pixels are B, G, R, A, rows from the top with nothing between them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint8_t kPackedImageRunLength = 0x40;
constexpr uint8_t kPackedImageDelta = 0x80;
constexpr size_t kPackedImageHeaderSize = 16;
// No picture of the game comes near this; a header that claims more is damaged.
constexpr uint64_t kPackedImageMaxBytes = uint64_t{256} << 20;

struct PackedImagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

struct PackedImageHeader {
    uint8_t flags = 0;
    int width = 0;
    int height = 0;
    uint64_t packedSize = 0;    // C, the LZ stream's length
    uint64_t runLengthSize = 0; // S, the LZ output when the run-length stage is present
};

// Reads and checks the header of an entry held whole in memory: 4 bytes per pixel, sizes
// within kPackedImageMaxBytes and within what the stream that follows could give.
bool ReadPackedImageHeader(const uint8_t* data, size_t size, PackedImageHeader* header, std::string* error);
// Decodes the checked entry's stream into width x height x 4 bytes at out.
bool DecodePackedImageInto(const uint8_t* data, const PackedImageHeader& header, uint8_t* out,
                           std::string* error);
// Decodes a whole entry (header and LZ stream) held in memory. On a damaged entry it
// returns false and says why in *error; nothing outside the buffers is touched.
bool DecodePackedImageBytes(const uint8_t* data, size_t size, PackedImagePixels* image, std::string* error);

// Reads one entry from the stream at its first byte (16 + C bytes, the stream stays open)
// and returns a new ARGB8 soft image, or -1 with the reason in *error.
int DecodePackedImage(FILE* stream, std::string* error);

// Packs w x h B, G, R, A pixels; flags choose the run-length and delta stages.
std::vector<uint8_t> EncodePackedImage(const uint8_t* bgra, int width, int height, uint8_t flags);
