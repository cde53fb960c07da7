// The kit's sound decoders from outside bytes (Ogg Vorbis, WAV, and MP3 when the first byte
// is odd), and the conversion to the device's stereo rate of whatever decodes.
#include <utility>

#include "kit/KitResampler.h"
#include "kit/KitSoundDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    DecodedSound sound;
    std::string problem;
    const bool mp3 = (data[0] & 1) != 0;
    if (!DecodeSoundBytes(data + 1, size - 1, mp3, &sound, &problem)) return 0;
    if (sound.channels < 1 || sound.samples.size() % size_t(sound.channels) != 0) __builtin_trap();
    if (sound.samples.size() > 1 << 20) return 0;
    SoundConversion conversion;
    if (!conversion.Open(std::move(sound.samples), sound.channels, sound.rate, 48000, &problem)) return 0;
    std::vector<int16_t> stereo;
    if (conversion.ConvertUpTo(conversion.Frames(), &stereo, &problem) && stereo.size() != 2 * conversion.Frames())
        __builtin_trap();
    return 0;
}
