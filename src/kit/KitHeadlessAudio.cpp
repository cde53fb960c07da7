// The headless backend's virtual audio device: it consumes the mixer's frames as the virtual
// clock moves, so a sound of one second ends after one second of virtual time, and keeps what
// it mixed for a test (or, with TOLV_HEADLESS_AUDIO=FILE.wav, for a file written at the end).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kit/KitBackend.h"
#include "kit/KitFiles.h"
#include "kit/KitHeadless.h"
#include "kit/KitSay.h"
#include "kit/KitSoundEncode.h"
#include "kit/KitSoundMixer.h"

namespace {

constexpr int kHeadlessAudioRate = 48000;
constexpr uint64_t kMixChunkFrames = 4096;

struct HeadlessAudio {
    bool open = false;
    uint64_t startMs = 0;
    uint64_t framesDone = 0;
    bool capturing = false;
    std::string captureFile; // UTF-8, from TOLV_HEADLESS_AUDIO
    std::vector<float> captured;
    std::vector<float> chunk;
};

HeadlessAudio& Audio() {
    static HeadlessAudio audio;
    return audio;
}

void WriteCaptureFile(const HeadlessAudio& audio) {
    std::vector<int16_t> samples(audio.captured.size());
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(audio.captured[i], -1.0f, 1.0f) * 32767.0f));
    std::vector<uint8_t> wav = EncodeWav16(samples, 2, kHeadlessAudioRate);
    if (!WriteFileAtomically(audio.captureFile, wav.data(), wav.size()))
        SayLine("cannot write " + audio.captureFile);
}

} // namespace

int OpenHeadlessAudioDevice(int* rate) {
    HeadlessAudio& audio = Audio();
    audio.open = true;
    audio.startMs = GetActiveKitBackend().milliseconds();
    audio.framesDone = 0;
    if (const char* file = std::getenv("TOLV_HEADLESS_AUDIO"); file && *file) {
        audio.captureFile = PathFromStartFolder(file);
        audio.capturing = true;
    }
    *rate = kHeadlessAudioRate;
    return 0;
}

void CloseHeadlessAudioDevice() {
    HeadlessAudio& audio = Audio();
    if (!audio.captureFile.empty()) WriteCaptureFile(audio);
    audio = HeadlessAudio{};
}

void AdvanceHeadlessAudio(uint64_t clockMs) {
    HeadlessAudio& audio = Audio();
    if (!audio.open || clockMs < audio.startMs) return;
    const uint64_t target = (clockMs - audio.startMs) * kHeadlessAudioRate / 1000;
    while (audio.framesDone < target) {
        const uint64_t frames = std::min(kMixChunkFrames, target - audio.framesDone);
        audio.chunk.resize(frames * 2);
        MixSoundFrames(audio.chunk.data(), static_cast<int>(frames));
        if (audio.capturing)
            audio.captured.insert(audio.captured.end(), audio.chunk.begin(), audio.chunk.end());
        audio.framesDone += frames;
    }
}

void HeadlessCaptureAudio(bool on) {
    Audio().capturing = on;
}

std::vector<float> HeadlessTakeAudio() {
    std::vector<float> taken;
    taken.swap(Audio().captured);
    return taken;
}
