// qvtool wady, ogg and tone: the sound tools. "wady" encodes a 16-bit PCM WAV into a streamed
// music track (qvtool pack music collects tracks into the music archive), "ogg" encodes a WAV
// into Ogg Vorbis for the voice and effect archives, "tone" writes a sine tone as WAV or Ogg.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <numbers>
#include <string_view>

#include "QvTool.h"
#include "kit/KitFiles.h"
#include "kit/KitSoundDecode.h"
#include "kit/KitSoundEncode.h"
#include "scene/SoundStreamFormat.h"

namespace {

// Decodes the WAV into *sound; on false, *status holds the exit code for the caller to return, and
// on true it is left alone. ReadToolInput has already reported its own failure, so only the status
// is set here, while decode and truncation failures are reported through QvToolFail, which also
// gives 1.
bool ReadWav(const std::string& command, const std::string& path, DecodedSound* sound, int* status) {
    std::vector<uint8_t> bytes;
    if (!ReadToolInput(command, path, &bytes)) {
        *status = 1;
        return false;
    }
    std::string problem;
    if (!DecodeWav(bytes.data(), bytes.size(), sound, &problem)) {
        *status = QvToolFail(command, path + ": " + problem);
        return false;
    }
    // The game would play what is there; a tool making data from it would hide the loss.
    if (sound->cutShort) {
        *status = QvToolFail(command, path + ": the file ends before the samples its data chunk announces");
        return false;
    }
    return true;
}

// "ogg" for "X.OGG"; empty without an extension.
std::string LowerExtension(const std::string& path) {
    // The filesystem extension keeps its leading dot, which is dropped before lowering; "song.OGG"
    // gives ".OGG" and then "ogg".
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// An output named for another sound format would hold something else than its name says.
bool NamesOtherSoundFormat(const std::string& path, std::initializer_list<std::string_view> own) {
    // True only when the extension is one of these sound formats and is not in own. For example,
    // "out.WAV" with own {"ogg"} is refused, while "out.bin" or a name without an extension
    // passes. With an empty own, as wady passes, every listed extension is refused.
    static constexpr std::string_view kSoundFormats[] = {"wav", "ogg", "mp3", "flac", "opus",
                                                         "aac", "m4a", "wma", "aiff"};
    const std::string extension = LowerExtension(path);
    return std::find(std::begin(kSoundFormats), std::end(kSoundFormats), extension) !=
               std::end(kSoundFormats) &&
           std::find(own.begin(), own.end(), extension) == own.end();
}

// Returns 2, since a refused output name is treated as a command line the tool cannot use.
int RefuseOutputName(const std::string& command, const std::string& path, const char* formats) {
    return QvToolUsageError(command, path + ": the output of " + command + " is " + formats);
}

// A write failure counts as failed work, giving exit status 1.
int WriteOut(const std::string& command, const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
        return QvToolFail(command, "cannot write " + path);
    return 0;
}

// The whole text must be consumed and the value must not be negative. "12" passes, while "12x" and
// "-3" fail. strtol leaves end at the start of an empty string, which already points at '\0', so
// the empty check is what rejects "".
bool ParseCount(const std::string& text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && *value >= 0;
}

// Options are checked before the input is read, so a bad command line costs no decoding. Without
// --loop, both ends stay 0, and an end of 0 stands for the whole track, as the --loop help says.
int RunWady(const QvToolArgs& args) {
    const char name[] = "wady";
    long scale = 2, loopStart = 0, loopEnd = 0;
    // The 1 to 255 range is what keeps the later cast of scale to int exact.
    if (args.Has("--scale") && (!ParseCount(args.Value("--scale"), &scale) || scale < 1 || scale > 255))
        return QvToolUsageError(name, "--scale takes 1 to 255");
    if (args.Has("--loop")) {
        const std::string loop = args.Value("--loop");
        // Splits at the first comma, so "10,20,30" leaves "20,30" as the end text, and ParseCount
        // rejects it.
        const size_t comma = loop.find(',');
        if (comma == std::string::npos || !ParseCount(loop.substr(0, comma), &loopStart) ||
            !ParseCount(loop.substr(comma + 1), &loopEnd))
            return QvToolUsageError(name, "--loop takes START,END in frames");
    }
    // kWady registers exactly two operands and the parser enforces that count, so operands[1] is
    // OUT here.
    if (NamesOtherSoundFormat(args.operands[1], {}))
        return RefuseOutputName(name, args.operands[1], "a music track, not another sound format");
    DecodedSound sound;
    int status = 0;
    if (!ReadWav(name, args.operands[0], &sound, &status)) return status;
    // The channel and rate limits can only be checked after decoding, because both come from the
    // file.
    if (sound.channels > 2 || sound.rate > kWadyMaxRate)
        return QvToolFail(name, "a track has one or two channels at 44100 Hz or less");
    // Samples are interleaved, so 88200 stereo samples make 44100 frames.
    const long frames = static_cast<long>(sound.samples.size()) / sound.channels;
    // With 1000 frames, "--loop 200,0" passes. "--loop 1000,0" fails because a start with no end
    // must lie inside the track, "--loop 300,200" fails because the start must come before the
    // end, and "--loop 0,1001" fails because the end passes the track.
    if (loopEnd > frames || (loopEnd != 0 && loopStart >= loopEnd) || (loopEnd == 0 && loopStart >= frames))
        return QvToolFail(name, "the loop start must come before the loop end, inside the track");
    return WriteOut(name, args.operands[1],
                    EncodeWadyTrack(sound.samples, sound.channels, sound.rate, static_cast<int>(scale),
                                    static_cast<uint32_t>(loopStart), static_cast<uint32_t>(loopEnd)));
}

// Shared by ogg and tone; an encoder failure is reported with the encoder's own problem text.
int EncodeOggOut(const std::string& command, const DecodedSound& sound, const std::string& path) {
    std::vector<uint8_t> ogg;
    std::string problem;
    if (!EncodeOggVorbis(sound.samples, sound.channels, sound.rate, &ogg, &problem))
        return QvToolFail(command, problem);
    return WriteOut(command, path, ogg);
}

// OUT may end in .ogg or in anything that is not another listed sound format.
int RunOgg(const QvToolArgs& args) {
    const char name[] = "ogg";
    if (NamesOtherSoundFormat(args.operands[1], {"ogg"}))
        return RefuseOutputName(name, args.operands[1], "Ogg Vorbis");
    DecodedSound sound;
    int status = 0;
    if (!ReadWav(name, args.operands[0], &sound, &status)) return status;
    return EncodeOggOut(name, sound, args.operands[1]);
}

// Operands are OUT HZ MILLISECONDS [RATE], with RATE 22050 unless given. MILLISECONDS is capped at
// 600000, which is ten minutes.
int RunTone(const QvToolArgs& args) {
    const char name[] = "tone";
    const std::vector<std::string>& in = args.operands;
    long hz = 0, ms = 0, rate = 22050;
    if (!ParseCount(in[1], &hz) || !ParseCount(in[2], &ms) || (in.size() == 4 && !ParseCount(in[3], &rate)) ||
        rate < 8000 || rate > 48000 || ms > 600000)
        return QvToolUsageError(name, "HZ and MILLISECONDS are counts, RATE 8000 to 48000");
    const std::string& out = in[0];
    if (NamesOtherSoundFormat(out, {"wav", "ogg"})) return RefuseOutputName(name, out, "WAV or Ogg Vorbis");
    DecodedSound sound;
    sound.channels = 1;
    sound.rate = static_cast<int>(rate);
    // The sample count is rate * ms / 1000, so 22050 Hz for 1500 ms gives 33075 mono samples.
    sound.samples.resize(static_cast<size_t>(rate * ms / 1000));
    // The amplitude is 12000 of the 32767 an int16_t can hold, and a HZ of 0 gives silence.
    for (size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = static_cast<int16_t>(
            std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * double(hz) * double(i) / double(rate))));
    // Only an "ogg" extension selects Vorbis; ".wav", no extension or any unlisted extension all
    // get WAV bytes.
    if (LowerExtension(out) == "ogg") return EncodeOggOut(name, sound, out);
    return WriteOut(name, out, EncodeWav16(sound.samples, 1, sound.rate));
}

// Each of these objects registers its command while statics are initialized, giving the operand
// count limits that ParseCommandLine enforces.
const QvToolCommand
    kWady("wady", "IN.wav OUT", "encode a 16-bit PCM WAV as a streamed music track",
          {{"--scale", "N", "the step multiplier, 1 to 255 (2 unless given)"},
           {"--loop", "START,END", "the loop start and end in frames (the whole track unless given)"}},
          2, 2, RunWady);
const QvToolCommand kOgg("ogg", "IN.wav OUT.ogg", "encode a 16-bit PCM WAV as Ogg Vorbis", {}, 2, 2, RunOgg);
const QvToolCommand kTone("tone", "OUT.wav|OUT.ogg HZ MILLISECONDS [RATE]", "write a sine tone", {}, 3, 4,
                          RunTone);

} // namespace
