// qvtool movie: writes a short movie painted here, as Ogg Theora with a Vorbis tone, with
// --mpeg as an MPEG-1 program stream with an MP2 tone, or with --jpeg as a picture sequence
// OUT01.JPG, OUT02.JPG ..., so tests and the sample game need no downloaded movie. The
// picture turns from night to dusk while a lamp's beam sweeps across it.
#include <algorithm>
#include <cstdlib>

#include "QvTool.h"
#include "kit/KitFiles.h"
#include "kit/KitJpegWrite.h"
#include "kit/KitMovieWrite.h"

namespace {

const char kName[] = "movie";
constexpr int kFramesPerSecond = 30;
constexpr int kToneHz = 440;
constexpr int kMaxSeconds = 60;
constexpr int kJpegQuality = 90;

// Night turns to dusk from the top of the sky down while a lamp's beam sweeps across it.
void PaintSweep(const MovieClip& clip, int frame, uint8_t* bgra) {
    const int last = clip.frameCount > 1 ? clip.frameCount - 1 : 1;
    const int dusk = frame * 255 / last;
    const int beamCentre = frame * clip.width / last;
    const int beamHalf = clip.width / 10;
    for (int y = 0; y < clip.height; ++y) {
        const int depth = y * 255 / clip.height;
        // Top: deep blue. Bottom: deep blue at night, amber at dusk.
        const int warm = depth * dusk / 255;
        const int red = 20 + warm * 210 / 255, green = 24 + warm * 120 / 255, blue = 90 - warm * 50 / 255;
        const int beamRow = std::abs(y - clip.height / 3) < clip.height / 12;
        for (int x = 0; x < clip.width; ++x) {
            uint8_t* p = bgra + (size_t(y) * size_t(clip.width) + size_t(x)) * 4;
            const int light = beamRow ? std::max(0, beamHalf - std::abs(x - beamCentre)) * 255 / beamHalf : 0;
            p[0] = static_cast<uint8_t>(blue + (255 - blue) * light / 255);
            p[1] = static_cast<uint8_t>(green + (255 - green) * light / 255);
            p[2] = static_cast<uint8_t>(red + (255 - red) * light / 255);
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

// The frames as numbered JPEG files, as many digits as the last number has.
int WriteJpegSequence(const MovieClip& clip, const std::string& prefix) {
    const size_t digits = std::to_string(clip.frameCount).size();
    std::vector<uint8_t> bgra(size_t(clip.width) * size_t(clip.height) * 4);
    for (int frame = 0; frame < clip.frameCount; ++frame) {
        clip.paint(frame, bgra.data());
        const std::vector<uint8_t> jpeg = EncodeJpeg(bgra.data(), clip.width, clip.height, kJpegQuality);
        std::string number = std::to_string(frame + 1);
        number.insert(0, digits - number.size(), '0');
        const std::string path = prefix + number + ".JPG";
        if (jpeg.empty() || !WriteFileAtomically(path, jpeg.data(), jpeg.size()))
            return QvToolFail(kName, "cannot write " + path);
    }
    return 0;
}

int RunMovie(const QvToolArgs& args) {
    const bool mpeg = args.Has("--mpeg"), jpeg = args.Has("--jpeg");
    if (mpeg && jpeg) return QvToolUsageError(kName, "--mpeg and --jpeg exclude each other");
    MovieClip clip;
    int seconds = 0;
    if (!ParsePositive(args.operands[0], kMaxSeconds, &seconds) ||
        !ParsePositive(args.operands[1], 4096, &clip.width) ||
        !ParsePositive(args.operands[2], 4096, &clip.height))
        return QvToolUsageError(kName, "SECONDS is 1 to 60, WIDTH and HEIGHT 1 to 4096");
    const std::string& output = args.operands[3];
    clip.framesPerSecond = kFramesPerSecond;
    clip.frameCount = seconds * kFramesPerSecond;
    clip.toneHz = kToneHz;
    clip.paint = [&clip](int frame, uint8_t* bgra) { PaintSweep(clip, frame, bgra); };
    if (jpeg) return WriteJpegSequence(clip, output);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!(mpeg ? EncodeMpegMovie(clip, &bytes, &error) : EncodeTheoraMovie(clip, &bytes, &error)))
        return QvToolFail(kName, error);
    if (!WriteFileAtomically(output, bytes.data(), bytes.size()))
        return QvToolFail(kName, "cannot write " + output);
    return 0;
}

const QvToolCommand kCommand(kName, "SECONDS WIDTH HEIGHT OUT",
                             "write a generated test movie (Ogg Theora unless told)",
                             {{"--mpeg", nullptr, "an MPEG-1 program stream"},
                              {"--jpeg", nullptr, "a picture sequence OUT01.JPG, OUT02.JPG ..."}},
                             4, 4, RunMovie);

} // namespace
