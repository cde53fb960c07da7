// qvtool wady, ogg and tone: the sound tools. "wady" encodes a 16-bit PCM WAV into a streamed
// music track (qvtool pack music collects tracks into the music archive), "ogg" encodes a WAV
// into Ogg Vorbis for the voice and effect archives, "tone" writes a sine tone as WAV or Ogg.
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "QvTool.h"
#include "kit/KitFiles.h"
#include "kit/KitSoundDecode.h"
#include "kit/KitSoundEncode.h"
#include "scene/SoundStreamFormat.h"

namespace {

bool ReadWav(const std::string& command, const std::string& path, DecodedSound* sound, int* status) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *status = QvToolFail(command, "cannot read " + path);
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    if (!DecodeWav(bytes.data(), bytes.size(), sound, &problem)) {
        *status = QvToolFail(command, path + ": " + problem);
        return false;
    }
    return true;
}

int WriteOut(const std::string& command, const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
        return QvToolFail(command, "cannot write " + path);
    return 0;
}

bool ParseCount(const std::string& text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && *value >= 0;
}

int RunWady(const QvToolArgs& args) {
    const char name[] = "wady";
    const char usage[] = "usage: qvtool wady IN.wav OUT [--scale N] [--loop START END] (frames)";
    if (args.size() < 2) return QvToolFail(name, usage);
    long scale = 2, loopStart = 0, loopEnd = 0;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--scale" && i + 1 < args.size() && ParseCount(args[i + 1], &scale) && scale >= 1 &&
            scale <= 255) {
            ++i;
        } else if (args[i] == "--loop" && i + 2 < args.size() && ParseCount(args[i + 1], &loopStart) &&
                   ParseCount(args[i + 2], &loopEnd)) {
            i += 2;
        } else {
            return QvToolFail(name, usage);
        }
    }
    DecodedSound sound;
    int status = 0;
    if (!ReadWav(name, args[0], &sound, &status)) return status;
    if (sound.channels > 2 || sound.rate > kWadyMaxRate)
        return QvToolFail(name, "a track has one or two channels at 44100 Hz or less");
    const long frames = static_cast<long>(sound.samples.size()) / sound.channels;
    if (loopEnd > frames || (loopEnd != 0 && loopStart >= loopEnd) || (loopEnd == 0 && loopStart >= frames))
        return QvToolFail(name, "the loop start must come before the loop end, inside the track");
    return WriteOut(name, args[1],
                    EncodeWadyTrack(sound.samples, sound.channels, sound.rate, static_cast<int>(scale),
                                    static_cast<uint32_t>(loopStart), static_cast<uint32_t>(loopEnd)));
}

int EncodeOggOut(const std::string& command, const DecodedSound& sound, const std::string& path) {
    std::vector<uint8_t> ogg;
    std::string problem;
    if (!EncodeOggVorbis(sound.samples, sound.channels, sound.rate, &ogg, &problem))
        return QvToolFail(command, problem);
    return WriteOut(command, path, ogg);
}

int RunOgg(const QvToolArgs& args) {
    const char name[] = "ogg";
    if (args.size() != 2) return QvToolFail(name, "usage: qvtool ogg IN.wav OUT.ogg");
    DecodedSound sound;
    int status = 0;
    if (!ReadWav(name, args[0], &sound, &status)) return status;
    return EncodeOggOut(name, sound, args[1]);
}

int RunTone(const QvToolArgs& args) {
    const char name[] = "tone";
    const char usage[] = "usage: qvtool tone OUT.wav|OUT.ogg HZ MILLISECONDS [RATE]";
    long hz = 0, ms = 0, rate = 22050;
    if ((args.size() != 3 && args.size() != 4) || !ParseCount(args[1], &hz) || !ParseCount(args[2], &ms) ||
        (args.size() == 4 && !ParseCount(args[3], &rate)) || rate < 8000 || rate > 48000 || ms > 600000)
        return QvToolFail(name, usage);
    DecodedSound sound;
    sound.channels = 1;
    sound.rate = static_cast<int>(rate);
    sound.samples.resize(static_cast<size_t>(rate * ms / 1000));
    for (size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = static_cast<int16_t>(
            std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * double(hz) * double(i) / double(rate))));
    const std::string& out = args[0];
    if (out.size() > 4 && out.compare(out.size() - 4, 4, ".ogg") == 0) return EncodeOggOut(name, sound, out);
    return WriteOut(name, out, EncodeWav16(sound.samples, 1, sound.rate));
}

const QvToolCommand kWady("wady", "IN.wav OUT [--scale N] [--loop START END]   encode a streamed music track",
                          RunWady);
const QvToolCommand kOgg("ogg", "IN.wav OUT.ogg   encode Ogg Vorbis", RunOgg);
const QvToolCommand kTone("tone", "OUT.wav|OUT.ogg HZ MILLISECONDS [RATE]   write a sine tone", RunTone);

} // namespace
