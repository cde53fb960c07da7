// Writers of sound files, for the data tools and the tests that need real sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 16-bit PCM WAV file of interleaved samples.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int channels, int rate);
// An Ogg Vorbis file through libvorbisenc (quality 0.4); false with a reason.
bool EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, std::vector<uint8_t>* out,
                     std::string* problem);
