// Movies from outside bytes: Ogg Theora with Vorbis, and MPEG streams, each chosen by content
// as the kit chooses, decoded to the end with every picture converted as the kit shows it and
// the sound read ahead between the pictures as the player reads it.
#include <vector>

#include "kit/KitMovieDecoder.h"

namespace {

// Enough pictures to reach past the headers and a few key frames, without a long input
// spending the run on one movie.
constexpr int kMaxPictures = 64;
constexpr int kSoundReadsPerPicture = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto decoder = OpenMovieDecoder(MovieInput::FromMemory(data, size), &error);
    if (!decoder) return 0;
    std::vector<uint8_t> bgra(size_t(decoder->width) * size_t(decoder->height) * 4);
    MoviePicture picture;
    for (int n = 0; n < kMaxPictures && decoder->NextPicture(picture); ++n) {
        for (int read = 0; read < kSoundReadsPerPicture; ++read)
            decoder->ReadAheadForSound();
        if (picture.width != decoder->width || picture.height != decoder->height || picture.durationMs < 0)
            __builtin_trap();
        ConvertYuvToBgra(picture, bgra.data());
    }
    return 0;
}
