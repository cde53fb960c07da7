// Inside the kit: whole-file sound decoders (Ogg Vorbis, MP3, PCM WAV) into 16-bit samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedSound {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples; // interleaved
    // The file ended before the samples it announced: what was there is played.
    bool cutShort = false;
};

// A decoded sound never holds more samples than this (about twelve minutes of 48 kHz stereo).
constexpr size_t kMaxDecodedSamples = size_t{1} << 26;

inline bool IsUsableSoundLayout(int channels, long rate) {
    return channels >= 1 && channels <= 8 && rate >= 1 && rate <= 384000;
}

// Ogg and WAV are told by their bytes; MP3 only when the caller says so. false with a reason.
bool DecodeSoundBytes(const uint8_t* data, size_t size, bool isMp3, DecodedSound* sound,
                      std::string* problem);
bool DecodeWav(const uint8_t* data, size_t size, DecodedSound* sound, std::string* problem);
bool DecodeOggVorbis(const uint8_t* data, size_t size, DecodedSound* sound, std::string* problem);
