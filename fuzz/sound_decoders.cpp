// The kit's sound decoders from outside bytes (Ogg Vorbis, WAV, and MP3 when the first byte
// is odd), and the conversion to the device's stereo rate of whatever opens (an Ogg stream is
// decoded as the conversion asks for it).
#include <utility>

#include "kit/KitResampler.h"
#include "kit/KitSoundDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SoundSamples sound;
    std::string problem;
    const bool mp3 = (data[0] & 1) != 0;
    if (!OpenSoundBytes(std::vector<uint8_t>(data + 1, data + size), mp3, &sound, &problem)) return 0;
    if (sound.Channels() < 1) __builtin_trap();
    if (sound.Frames() > 1 << 20) return 0;
    const int rate = sound.Rate();
    SoundConversion conversion;
    if (!conversion.Open(std::move(sound), rate, 48000, &problem)) return 0;
    std::vector<int16_t> stereo;
    if (conversion.ConvertUpTo(conversion.Frames(), &stereo, &problem) &&
        stereo.size() != 2 * conversion.Frames())
        __builtin_trap();
    return 0;
}
