// Test access to the headless backend: injected input, the virtual clock, presented frames.
// InitializeKit starts a run afresh (clock 0, nothing held, no frames); ShutdownKit also puts
// the settings below (refresh rate, desktop, pump hook, kept frames) back to their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 60 unless set.
void HeadlessSetRefreshRate(int hz);
// 1920 x 1080 with a work area 1040 high unless set.
void HeadlessSetDesktopSize(int width, int height, int workAreaHeight);
// Input takes effect at the next ProcessWindowMessages.
void HeadlessMoveMouse(int x, int y);
void HeadlessSetMouseButton(int bit, bool down);
void HeadlessWheel(int steps);
void HeadlessSetKey(int code, bool down);
void HeadlessDropFile(const std::string& sjisPath);
void HeadlessTypeText(const std::string& sjisText);
// Another window took the focus (false) or gave it back.
void HeadlessSetWindowActive(bool active);
// The player drags the window to this size (window pixels).
void HeadlessResizeWindow(int width, int height);
void HeadlessCloseWindow();
// Moves the virtual clock as if the engine had worked this long.
void HeadlessAdvanceClock(int milliseconds);
// Every PresentFrame, the pacing point of a frame.
int HeadlessPresentCount();
// The presents that showed new pixels: something was drawn, or the window was resized, since
// the present before.
int HeadlessShownFrameCount();
int HeadlessSleepTotal();
int HeadlessPumpCount();
// Whether a shown frame is copied for HeadlessLastFrame; on unless set. A run that never
// looks at its frames spares the copy of the back buffer.
void HeadlessKeepShownFrames(bool keep);
// The last presented frame, B, G, R, A rows; empty while frames are not kept.
const std::vector<uint8_t>& HeadlessLastFrame(int* width, int* height);
// Keeps what the virtual audio device mixes from now on (48 kHz interleaved stereo floats);
// HeadlessTakeAudio hands it over and starts afresh. Off at each ShutdownKit.
void HeadlessCaptureAudio(bool on);
std::vector<float> HeadlessTakeAudio();
// Runs f before each ProcessWindowMessages (a scripted player for tests); nullptr to stop.
void HeadlessSetPumpHook(void (*hook)(int pumpIndex));
