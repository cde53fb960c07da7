// The streamed music format: a 48-byte header ("WADY") and one code byte per sample, each an
// absolute value or a scaled step from a fixed table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kWadyHeaderSize = 48;
constexpr int kWadyMaxRate = 44100;

struct WadyHeader {
    int scale = 0;
    int channels = 0;
    int rate = 0;
    uint32_t dataBytes = 0;
    uint32_t loopEnd = 0; // code-byte offset after the header; 0 = the end of the data
    uint32_t loopStart = 0;
    int16_t loopPredictors[2] = {};
};

// false with a reason: a bad magic, a layout the player cannot stream (1 or 2 channels, a rate
// of 1 to 44100, 16-bit PCM output) or a loop start not before the loop end. dataBytes is cut
// to what entrySize holds.
bool ParseWadyHeader(const uint8_t* bytes, size_t size, uint64_t entrySize, WadyHeader* header,
                     std::string* problem);

// Decodes frames of codes into interleaved samples; predictors run on per channel. With
// silent set the samples come out 0 while the predictors still advance.
void DecodeWadyBlock(const uint8_t* codes, int16_t* pcm, int frames, int scale, int16_t* predictors,
                     int channels, bool silent);

// A whole track from interleaved 16-bit samples: a greedy nearest-code encoder that stores
// the predictors at the loop start. loopEnd 0 loops the whole track.
std::vector<uint8_t> EncodeWadyTrack(const std::vector<int16_t>& samples, int channels, int rate, int scale,
                                     uint32_t loopStartFrame, uint32_t loopEndFrame);

// Where decoding stands in a track: the next code byte (counted from the end of the header),
// the running predictors and whether the data has wrapped to the loop start yet.
struct WadyCursor {
    uint64_t position = 0;
    int16_t predictors[2] = {};
    bool looped = false;
};

// Reads count code bytes starting at code offset `at`; returns how many it read.
using WadyCodeReader = size_t (*)(void* source, uint64_t at, uint8_t* out, size_t count);

// Decodes frames from the cursor into interleaved samples, wrapping at the loop end to the
// loop start (with the stored predictors) as often as the frames need. Once the track has
// wrapped and silentAfterLoop is set the samples come out 0. codes is scratch space. Codes
// the reader cannot deliver (a file cut short) decode as silence.
void DecodeWadyFrames(const WadyHeader& header, WadyCursor& cursor, WadyCodeReader read, void* source,
                      int16_t* pcm, int frames, bool silentAfterLoop, std::vector<uint8_t>& codes);
