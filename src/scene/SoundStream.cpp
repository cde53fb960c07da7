/*
 * Plays one streamed music track at a time out of an archive entry through a kit streaming buffer
 * that holds four one-second blocks. OpenWadyStream checks the header, fills the ring and starts
 * playback. PumpWadyStream is then called each frame: it advances any fade and rewrites the blocks
 * that playback has left behind. All of this state lives in the single WadyStream returned by
 * Stream(), and gWadyState mirrors it for callers. A track shorter than the ring is decoded whole
 * once and its blocks are never refilled.
 */
#include "scene/SoundStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Global.h"
#include "core/ScriptVariables.h"
#include "kit/KitFiles.h"
#include "kit/KitProblemLines.h"
#include "kit/KitSound.h"
#include "kit/Sjis.h"
#include "scene/Sound.h"
#include "scene/SoundInternal.h"
#include "scene/SoundStreamFormat.h"

// Set to playing by OpenWadyStream and ResumeWadyStream, to paused by PauseWadyStream and to
// stopped by StopWadyStream.
int gWadyState = kWadyStopped;
// Stays 0 until OpenSoundDevice succeeds; opening and pumping do nothing while it is 0.
int gDirectSoundReady = 0;

namespace {

constexpr int kRingBlocks = 4;
// pumpCount is reset only on open, so refills begin on the eighth pump and then run on every pump.
constexpr int kPumpsBeforeRefill = 8;
constexpr int kFadeEnd = 1000;
// Attenuations in hundredths of a decibel.
constexpr int kFullAttenuation = 5420;
constexpr int kSilentAttenuation = 9999;

// buffer is -1 when no kit buffer exists; fadeLevel 0 means no fade is running. The codes and pcm
// vectors are scratch space reused for every second that is decoded.
struct WadyStream {
    int buffer = -1;
    bool open = false;
    FILE* file = nullptr;
    uint64_t entryOffset = 0;
    uint64_t entrySize = 0;
    WadyHeader header;
    WadyCursor cursor;
    int bytesPerSecond = 0;
    int nextBlock = 0;
    int pumpCount = 0;
    bool isShort = false;
    int fadeLevel = 0;
    int fadeStep = 0;
    std::vector<uint8_t> codes;
    std::vector<int16_t> pcm;
};

WadyStream& Stream() {
    static WadyStream stream;
    return stream;
}

// Code bytes come from the file, never from beyond the track's entry.
size_t ReadEntryCodes(void* source, uint64_t at, uint8_t* out, size_t count) {
    // Code offset `at` counts from the end of the header, so at 0 reads from entryOffset + 48, and
    // a read is cut off at entrySize.
    WadyStream& s = *static_cast<WadyStream*>(source);
    const uint64_t start = uint64_t(kWadyHeaderSize) + at;
    if (start >= s.entrySize) return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, s.entrySize - start));
    if (std::fseek(s.file, static_cast<long>(s.entryOffset + start), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, count, s.file);
}

void Report(const std::string& path, const std::string& problem) {
    SayFileProblemOnce(SjisToUtf8(path) + ": music track refused: " + problem);
}

// Decodes seconds × rate frames. When the play-once script value is set, samples after the first
// wrap come out silent while the ring keeps running.
void DecodeSeconds(WadyStream& s, int seconds) {
    DecodeWadyFrames(s.header, s.cursor, ReadEntryCodes, &s, s.pcm.data(), seconds * s.header.rate,
                     gVarS[BgmPlayOnce] != 0, s.codes);
}

// Block b starts at b × bytesPerSecond; pcm holds exactly one second (rate × channels samples =
// bytesPerSecond bytes).
void WriteBlock(WadyStream& s, int block) {
    WriteStreamBuffer(s.buffer, block * s.bytesPerSecond, reinterpret_cast<const uint8_t*>(s.pcm.data()),
                      s.bytesPerSecond);
}

// The first four seconds, a block at a time, or a short track whole; the new ring is silent
// after it.
void FillRing(WadyStream& s) {
    const int ringFrames = kRingBlocks * s.header.rate;
    // dataBytes counts one code per sample. For example, at 22050 Hz stereo a track under 4 ×
    // 22050 × 2 = 176400 codes is short.
    s.isShort = s.header.dataBytes < uint64_t(ringFrames) * uint64_t(s.header.channels);
    if (!s.isShort) {
        s.pcm.resize(size_t(s.header.rate) * size_t(s.header.channels));
        for (int block = 0; block < kRingBlocks; ++block) {
            DecodeSeconds(s, 1);
            WriteBlock(s, block);
        }
        return;
    }
    // Played once from start to end; the loop points play no part.
    WadyHeader whole = s.header;
    whole.loopEnd = whole.dataBytes;
    whole.loopStart = 0;
    const int frames = static_cast<int>(whole.dataBytes / uint32_t(whole.channels));
    s.pcm.resize(size_t(frames) * size_t(whole.channels));
    DecodeWadyFrames(whole, s.cursor, ReadEntryCodes, &s, s.pcm.data(), frames, false, s.codes);
    // The track has fewer samples than four seconds' worth, so dataBytes × 2 bytes fits inside the
    // ring.
    WriteStreamBuffer(s.buffer, 0, reinterpret_cast<const uint8_t*>(s.pcm.data()),
                      static_cast<int>(s.pcm.size() * sizeof(int16_t)));
}

// The fade's share of the attenuation, in hundredths of a dB: the amplitude falls in a straight
// line to silence as the level goes to its end. A share in proportion to the track's own
// attenuation, two hundredths at full volume, would leave the music at full level until the
// fade cut it off.
int FadeAttenuation(int fadeLevel, int attenuation) {
    const int silence = kSilentAttenuation - attenuation;
    // Remaining amplitude as a fraction; fadeLevel 500 gives 0.5, and -2000·log10(0.5) ≈ 602
    // hundredths, about 6 dB.
    const double remaining = 1.0 - static_cast<double>(fadeLevel) / kFadeEnd;
    if (remaining <= 0.0) return silence;
    return std::min(silence, static_cast<int>(std::lround(-2000.0 * std::log10(remaining))));
}

} // namespace

void InitDirectSound() {
    if (OpenSoundDevice() != 0) return;
    gDirectSoundReady = 1;
    WadyStream& s = Stream();
    // Covers one second of stereo at the highest allowed rate, so per-second resizes stay within
    // the reservation.
    s.codes.reserve(size_t(kWadyMaxRate) * 2);
    s.pcm.reserve(size_t(kWadyMaxRate) * 2);
}

void OpenWadyStream(const std::string& path, uint32_t offset, uint32_t size) {
    WadyStream& s = Stream();
    if (gDirectSoundReady == 0) return;
    // Clears any running fade even when the new track is then refused.
    s.fadeLevel = 0;
    FILE* file = OpenGameFileForReading(path);
    if (!file) return;
    uint8_t bytes[kWadyHeaderSize] = {};
    WadyHeader header;
    std::string problem;
    // A failed seek leaves got at 0, so ParseWadyHeader refuses the short buffer.
    const size_t got = std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0
                           ? std::fread(bytes, 1, sizeof(bytes), file)
                           : 0;
    if (!ParseWadyHeader(bytes, got, size, &header, &problem)) {
        Report(path, problem);
        std::fclose(file);
        return;
    }
    // Runs only after the header passes, so a refused track returns earlier and leaves any open
    // stream untouched.
    StopWadyStream();
    s.file = file;
    s.open = true;
    s.entryOffset = offset;
    s.entrySize = size;
    s.header = header;
    s.cursor = WadyCursor{};
    // 16-bit samples: 44100 Hz stereo gives 176400 bytes per second.
    s.bytesPerSecond = header.rate * header.channels * 2;
    s.buffer = CreateStreamBuffer(header.channels, header.rate, kRingBlocks * s.bytesPerSecond);
    // The ring is filled and the volume set before playback starts, so the first block is ready
    // and plays at the right level.
    FillRing(s);
    ApplyWadyVolume();
    PlayStreamBuffer(s.buffer, s.isShort ? 0 : 1);
    s.nextBlock = 0;
    s.pumpCount = 0;
    gWadyState = kWadyPlaying;
}

void PumpWadyStream() {
    WadyStream& s = Stream();
    if (gDirectSoundReady == 0 || s.buffer < 0 || !s.open) return;
    if (s.fadeLevel != 0) {
        s.fadeLevel += s.fadeStep;
        // With step 10 the level starts at 10 and passes 1000 after 100 pumps.
        if (s.fadeLevel > kFadeEnd) {
            StopWadyStream();
            s.fadeLevel = 0;
            return;
        }
    }
    if (s.isShort) return;
    if (++s.pumpCount < kPumpsBeforeRefill) return;
    const int playing = std::clamp(GetStreamPlayPosition(s.buffer) / s.bytesPerSecond, 0, kRingBlocks - 1);
    // Rewrites every block from nextBlock up to, but not including, the one playing. With
    // nextBlock 0 and playing 2, blocks 0 and 1 are decoded.
    while (s.nextBlock != playing) {
        DecodeSeconds(s, 1);
        WriteBlock(s, s.nextBlock);
        s.nextBlock = (s.nextBlock + 1) % kRingBlocks;
    }
}

void StopWadyStream() {
    WadyStream& s = Stream();
    if (!s.open) return;
    s.open = false;
    DeleteStreamBuffer(s.buffer);
    s.buffer = -1;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    gWadyState = kWadyStopped;
}

void ApplyWadyVolume() {
    WadyStream& s = Stream();
    if (s.buffer < 0) return;
    const int master = EffectiveMasterVolume();
    const int music = GetCategoryVolume(kSoundBgm);
    // Higher master and music volumes subtract more from the full attenuation.
    int attenuation = kFullAttenuation - master * music / 12;
    int extra = s.fadeLevel != 0 ? FadeAttenuation(s.fadeLevel, attenuation) : 0;
    // With the window inactive or the panic overlay showing, extra raises the total to
    // kSilentAttenuation.
    if (gSoundActive == 0 || gOverlayMode == kPanicOverlay) extra = kSilentAttenuation - attenuation;
    // A zero volume means silence whatever the fade.
    if (master == 0 || music == 0) {
        attenuation = kSilentAttenuation;
        extra = 0;
    }
    SetStreamVolume(s.buffer, -attenuation - extra);
}

void SetWadyFadeStep(int step) {
    WadyStream& s = Stream();
    // A step below 1 becomes 1. The level starts at the step, so a nonzero fadeLevel marks a
    // running fade.
    s.fadeStep = std::max(step, 1);
    s.fadeLevel = s.fadeStep;
}

bool HasWadyBuffer() {
    return Stream().buffer >= 0;
}

void PauseWadyStream() {
    // Only the buffer stops; the buffer and file stay open for ResumeWadyStream.
    StopStreamBuffer(Stream().buffer);
    gWadyState = kWadyPaused;
}

void ResumeWadyStream() {
    WadyStream& s = Stream();
    PlayStreamBuffer(s.buffer, s.isShort ? 0 : 1);
    gWadyState = kWadyPlaying;
}
