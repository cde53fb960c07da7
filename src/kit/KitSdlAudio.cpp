// The SDL backend's audio device: float stereo at whatever rate the device prefers, pulled
// from the mixer on SDL's audio thread.
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "kit/KitSay.h"
#include "kit/KitSdl.h"
#include "kit/KitSoundMixer.h"

namespace {

SDL_AudioDeviceID gSdlAudioDevice = 0;

void PullMix(void* /*user*/, Uint8* stream, int bytes) {
    MixSoundFrames(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// ALSA, which SDL opens the device through where there is no sound server, writes its own
// lines to stderr: eight of them for a machine without a sound card, and more while a device
// plays. They go nowhere. The last one that the opening itself caused says why it failed, and
// the program's own line gives it; SDL's thread that looks for new devices talks to ALSA too.
std::mutex gAlsaCauseLock;
bool gKeepingAlsaCause = false;
std::thread::id gAlsaOpener;
char gAlsaCause[256];

void KeepAlsaCause(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                   const char* format, ...) {
    const std::lock_guard<std::mutex> hold(gAlsaCauseLock);
    if (!gKeepingAlsaCause || std::this_thread::get_id() != gAlsaOpener) return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(gAlsaCause, sizeof gAlsaCause, format, arguments);
    va_end(arguments);
}

// SDL opens the same library by the same name, and with it this handler.
void QuietenAlsa() {
    std::string error;
    void* const alsa = OpenSharedLibrary("libasound.so.2", &error);
    const auto setHandler = reinterpret_cast<decltype(&snd_lib_error_set_handler)>(
        FindSharedFunction(alsa, "snd_lib_error_set_handler", &error));
    if (setHandler != nullptr) setHandler(KeepAlsaCause);
    const std::lock_guard<std::mutex> hold(gAlsaCauseLock);
    gAlsaCause[0] = 0;
    gAlsaOpener = std::this_thread::get_id();
    gKeepingAlsaCause = true;
}

// What to add to the line that says the opening failed; from now on ALSA's lines are dropped.
std::string AlsaCause() {
    const std::lock_guard<std::mutex> hold(gAlsaCauseLock);
    gKeepingAlsaCause = false;
    return gAlsaCause[0] != 0 ? std::string(" (ALSA: ") + gAlsaCause + ")" : std::string();
}

} // namespace

int OpenSdlAudioDevice(int* rate) {
    if (!LoadSdl()) return -1;
    QuietenAlsa();
    if (Sdl2().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayLine(std::string("no audio: ") + Sdl2().SDL_GetError() + AlsaCause());
        return -1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = PullMix;
    SDL_AudioSpec obtained{};
    gSdlAudioDevice =
        Sdl2().SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    const std::string cause = AlsaCause();
    if (gSdlAudioDevice == 0) {
        SayLine(std::string("cannot open the audio device: ") + Sdl2().SDL_GetError() + cause);
        Sdl2().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    *rate = obtained.freq;
    Sdl2().SDL_PauseAudioDevice(gSdlAudioDevice, 0);
    return 0;
}

void CloseSdlAudioDevice() {
    if (gSdlAudioDevice == 0) return;
    Sdl2().SDL_CloseAudioDevice(gSdlAudioDevice);
    gSdlAudioDevice = 0;
    Sdl2().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
