// Reads what the X server shows of the SDL backend's window (kept apart from the tests:
// the X headers' names clash with the kit's).
#pragma once

#include <ostream>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c);

struct WindowCapture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    // A point outside the capture reads as an impossible colour, so the check fails instead
    // of the test reading past the pixels.
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

// Empty while the window is not viewable yet.
WindowCapture CaptureKitWindow();

// Resizes the window from outside, as the player dragging its frame would.
void ResizeKitWindowFromOutside(int width, int height);
// Moves and resizes the window from outside, as a window manager does with a full-screen
// window (Xvfb has none).
void PlaceKitWindowFromOutside(int x, int y, int width, int height);

// SDL unloads the GL driver with the window, and the blocks the driver's globals still held
// then look leaked at exit. Keeping every library the window brought in mapped until exit
// leaves those blocks reachable.
void KeepLoadedLibrariesMapped();
