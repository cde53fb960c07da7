// The movie format by content.
#include "kit/KitMovieDecoder.h"

#include <cstring>

namespace {

bool IsOgg(const uint8_t* head, size_t size) {
    return size >= 4 && std::memcmp(head, "OggS", 4) == 0;
}

// A pack header starts an MPEG program stream, a sequence header a bare video stream.
bool IsMpeg(const uint8_t* head, size_t size) {
    return size >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && (head[3] == 0xBA || head[3] == 0xB3);
}

} // namespace

bool LooksLikeMovie(const uint8_t* head, size_t size) {
    return IsOgg(head, size) || IsMpeg(head, size);
}

std::unique_ptr<MovieDecoder> OpenMovieDecoder(MovieInput input, std::string* error) {
    uint8_t head[4] = {};
    const size_t size = input.Read(head, sizeof head);
    input.Seek(0, SEEK_SET);
    if (IsOgg(head, size)) return OpenTheoraDecoder(std::move(input), error);
    if (IsMpeg(head, size)) return OpenMpegDecoder(std::move(input), error);
    *error = "not an Ogg Theora or MPEG movie";
    return nullptr;
}
