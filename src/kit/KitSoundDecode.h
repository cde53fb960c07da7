// Inside the kit: the sound decoders (Ogg Vorbis, MP3, PCM WAV) into 16-bit samples.
#pragma once

#include <cstdint>
#include <memory>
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

bool DecodeWav(const uint8_t* data, size_t size, DecodedSound* sound, std::string* problem);

struct OggVorbisPieces;

// A loaded sound's samples, handed out a piece at a time in the order they play: held whole
// (WAV and MP3, decoded when they load), or decoded from the file's bytes as far as they are
// asked for (Ogg Vorbis), so that loading a sound costs little more than reading its file.
class SoundSamples {
  public:
    SoundSamples();
    // Samples decoded whole, interleaved.
    SoundSamples(std::vector<int16_t> samples, int channels, int rate);
    SoundSamples(SoundSamples&& other) noexcept;
    SoundSamples& operator=(SoundSamples&& other) noexcept;
    ~SoundSamples();

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // The frames the sound holds; an Ogg stream's as its pages announce them, so a damaged
    // stream may hand out fewer.
    size_t Frames() const { return frames_; }
    // The next frames, at most `frames` of them, in *piece (valid until the next call) and
    // their count in *got, 0 at the end; false with the reason when the data is damaged.
    bool Next(size_t frames, const int16_t** piece, size_t* got, std::string* problem);

  private:
    friend bool OpenOggVorbis(std::vector<uint8_t> bytes, SoundSamples* sound, std::string* problem);

    int channels_ = 0;
    int rate_ = 0;
    size_t frames_ = 0;
    size_t handedOut_ = 0;
    std::vector<int16_t> samples_; // the whole sound, or the last piece decoded
    std::unique_ptr<OggVorbisPieces> ogg_;
};

// Ogg and WAV are told by their bytes; MP3 only when the caller says so. false with a reason
// when the file cannot be read (an Ogg stream's headers and length are read now, its
// samples as they are asked for).
bool OpenSoundBytes(std::vector<uint8_t> bytes, bool isMp3, SoundSamples* sound, std::string* problem);
bool OpenOggVorbis(std::vector<uint8_t> bytes, SoundSamples* sound, std::string* problem);
