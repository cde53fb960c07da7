// Test access to the headless backend: injected input, the virtual clock, presented frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void HeadlessSetRefreshRate(int hz);
void HeadlessSetDesktopSize(int width, int height, int workAreaHeight);
// Input takes effect at the next ProcessWindowMessages.
void HeadlessMoveMouse(int x, int y);
void HeadlessSetMouseButton(int bit, bool down);
void HeadlessWheel(int steps);
void HeadlessSetKey(int code, bool down);
void HeadlessDropFile(const std::string& sjisPath);
void HeadlessCloseWindow();
// Moves the virtual clock as if the engine had worked this long.
void HeadlessAdvanceClock(int milliseconds);
int HeadlessPresentCount();
int HeadlessSleepTotal();
// The last presented frame, B, G, R, A rows.
const std::vector<uint8_t>& HeadlessLastFrame(int* width, int* height);
// Runs f before each ProcessWindowMessages (a scripted player for tests); nullptr to stop.
void HeadlessSetPumpHook(void (*hook)(int pumpIndex));
