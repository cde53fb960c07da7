// qvtool movie: writes a short movie painted here, as Ogg Theora with a Vorbis tone or, with
// --mpeg, as an MPEG-1 program stream with an MP2 tone, so tests and the sample game need no
// downloaded movie. The picture fades from deep blue to amber while a white bar crosses it.
#include <cstdlib>

#include "QvTool.h"
#include "kit/KitFiles.h"
#include "kit/KitMovieWrite.h"

namespace {

const char kName[] = "movie";
constexpr int kFramesPerSecond = 30;
constexpr int kToneHz = 440;
constexpr int kMaxSeconds = 60;

void PaintSweep(const MovieClip& clip, int frame, uint8_t* bgra) {
    const int last = clip.frameCount > 1 ? clip.frameCount - 1 : 1;
    const int mix = frame * 255 / last;
    const int barLeft = frame * (clip.width - clip.width / 8) / last;
    for (int y = 0; y < clip.height; ++y) {
        for (int x = 0; x < clip.width; ++x) {
            uint8_t* p = bgra + (size_t(y) * size_t(clip.width) + size_t(x)) * 4;
            const bool bar = x >= barLeft && x < barLeft + clip.width / 8 && y > clip.height / 3 &&
                             y < clip.height * 2 / 3;
            p[0] = bar ? 255 : static_cast<uint8_t>(160 - mix * 140 / 255);
            p[1] = bar ? 255 : static_cast<uint8_t>(40 + mix * 120 / 255);
            p[2] = bar ? 255 : static_cast<uint8_t>(20 + mix * 220 / 255);
            p[3] = 255;
        }
    }
}

bool ParsePositive(const std::string& text, int limit, int* value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed <= 0 || parsed > limit) return false;
    *value = static_cast<int>(parsed);
    return true;
}

int RunMovie(const QvToolArgs& args) {
    const bool mpeg = !args.empty() && args[0] == "--mpeg";
    const size_t at = mpeg ? 1 : 0;
    MovieClip clip;
    int seconds = 0;
    if (args.size() != at + 4 || !ParsePositive(args[at], kMaxSeconds, &seconds) ||
        !ParsePositive(args[at + 1], 4096, &clip.width) || !ParsePositive(args[at + 2], 4096, &clip.height))
        return QvToolFail(kName, "usage: qvtool movie [--mpeg] SECONDS WIDTH HEIGHT OUT");
    clip.framesPerSecond = kFramesPerSecond;
    clip.frameCount = seconds * kFramesPerSecond;
    clip.toneHz = kToneHz;
    clip.paint = [&clip](int frame, uint8_t* bgra) { PaintSweep(clip, frame, bgra); };
    std::vector<uint8_t> bytes;
    std::string error;
    if (!(mpeg ? EncodeMpegMovie(clip, &bytes, &error) : EncodeTheoraMovie(clip, &bytes, &error)))
        return QvToolFail(kName, error);
    if (!WriteFileAtomically(args[at + 3], bytes.data(), bytes.size()))
        return QvToolFail(kName, "cannot write " + args[at + 3]);
    return 0;
}

const QvToolCommand kCommand(kName, "[--mpeg] SECONDS WIDTH HEIGHT OUT   write a generated test movie", RunMovie);

} // namespace
