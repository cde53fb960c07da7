// The SDL backend's real audio device, on SDL's dummy driver so that it runs anywhere: the
// device's own thread pulls the mix until the sound has played to its end.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>

#include "SdlWindowCapture.h"
#include "kit/KitClock.h"
#include "kit/KitSound.h"
#include "kit/KitWindow.h"
#include "support/RepeatUntil.h"
#include "support/SoundFixtures.h"

namespace {

TEST(SoundSdl, TheDummyDevicePlaysASoundToItsEnd) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "the SDL backend opens a window: run it through ./test (xvfb-run)";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SelectKitBackend(KitBackendKind::Sdl);
    ASSERT_EQ(SetScreenResolution(64, 48, 32, 60), 0);
    ASSERT_EQ(InitializeKit(), 0);
    KeepLoadedLibrariesMapped();
    ASSERT_EQ(OpenSoundDevice(), 0);
    EXPECT_GT(GetSoundDeviceRate(), 0);
    const std::vector<uint8_t> wav = ToneWav(440, 200);
    const int sound = LoadSoundMemory(wav.data(), wav.size(), false);
    ASSERT_GE(sound, 0);
    ASSERT_EQ(PlaySoundHandle(sound, kPlayOnce, 1), 0);
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    const int start = GetMilliseconds();
    RepeatUntil([&] {
        Sleep(10);
        return IsSoundPlaying(sound) != 1;
    });
    const int took = GetMilliseconds() - start;
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_GE(took, 150) << "the device plays in real time";
    ShutdownKit();
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
