// Movie decoders inside the kit: Ogg Theora (with Vorbis sound) through libtheora and
// libvorbis, MPEG program and video streams through FFmpeg, chosen by content. Each hands out
// pictures in display order as YUV planes, and the sound it met on the way as 16-bit PCM.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/KitMovieInput.h"

// No movie of a game comes near this many pixels; a header that claims more is damaged.
constexpr int64_t kMaxMoviePixels = int64_t{1} << 24;

// One decoded picture. The planes stay valid until the decoder's next NextPicture.
struct MoviePicture {
    int width = 0;
    int height = 0;
    // Y, Cb, Cr with their row strides; the chroma planes are halved along an axis whose
    // shift is 1.
    const uint8_t* planes[3] = {};
    int strides[3] = {};
    int chromaShiftX = 1;
    int chromaShiftY = 1;
    // When it is due and how long it stays, in milliseconds from the movie's start.
    int64_t timeMs = 0;
    int64_t durationMs = 0;
};

// Interleaved 16-bit samples; no channels without a sound track.
struct MovieSound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    // Sound that runs this far ahead of the pictures is dropped rather than held, so a badly
    // interleaved or damaged movie cannot fill the memory with it.
    static constexpr size_t kMaxQueuedSeconds = 8;
    bool Full() const { return samples.size() >= size_t(rate) * size_t(channels) * kMaxQueuedSeconds; }
};

class MovieDecoder {
  public:
    virtual ~MovieDecoder() = default;
    // false at the end of the pictures (or where the stream is too damaged to go on).
    virtual bool NextPicture(MoviePicture& picture) = 0;
    // Reads one more piece of the file for its sound, keeping the pictures met on the way for
    // NextPicture, so the sound can be decoded ahead of the pictures however the file
    // interleaves the two. false at the end of the file, without a sound track, or when the
    // pictures kept would grow too large.
    virtual bool ReadAheadForSound() = 0;
    int width = 0;
    int height = 0;
    // The sound decoded so far and not yet taken.
    MovieSound sound;
};

// nullptr with the reason in *error for bytes that are no movie the kit plays, or damaged.
std::unique_ptr<MovieDecoder> OpenMovieDecoder(MovieInput input, std::string* error);
std::unique_ptr<MovieDecoder> OpenTheoraDecoder(MovieInput input, std::string* error);
std::unique_ptr<MovieDecoder> OpenMpegDecoder(MovieInput input, std::string* error);

// Whether the first bytes of a file are those of a movie the kit plays.
bool LooksLikeMovie(const uint8_t* head, size_t size);

// The picture as B, G, R, A rows of width x 4 bytes (alpha 255), by the kit's own integer
// ITU-R BT.601 conversion, so a frame is the same bytes on every machine.
void ConvertYuvToBgra(const MoviePicture& picture, uint8_t* bgra);
