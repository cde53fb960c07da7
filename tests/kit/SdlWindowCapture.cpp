/*
 * Reads and moves the SDL backend's window through Xlib. The X display and window come from SDL's
 * window-manager info, and every function returns quietly when the window is not X11. A capture
 * syncs, swaps in an X error handler that ignores errors while the attributes and image are read,
 * then restores the old one. It turns each pixel into 0 to 255 channels by the image's masks. The
 * resize helpers act on the server directly, and the library helper pins every loaded object until
 * exit.
 */
#include "SdlWindowCapture.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <link.h>

#include "kit/KitBackend.h"

namespace {

// Returning 0 keeps a failed request from reaching Xlib's default handler, which ends the process.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Scales a masked field to 0 to 255. With mask 0xF800 the shift is 11 and the maximum 31, so 31
// gives 255 and 16 gives 16 * 255 / 31 = 131. A zero mask returns 0 before the shift loop, which
// would otherwise never end.
int ChannelOf(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<int>(value * 255 / maximum);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace {

bool X11WindowOfKit(Display** display, Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(GetSdlKitWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

} // namespace

void ResizeKitWindowFromOutside(int width, int height) {
    Display* display = nullptr;
    Window window = 0;
    if (!X11WindowOfKit(&display, &window)) return;
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // XSync waits until the server has applied the resize before returning.
    XSync(display, False);
}

void PlaceKitWindowFromOutside(int x, int y, int width, int height) {
    Display* display = nullptr;
    Window window = 0;
    if (!X11WindowOfKit(&display, &window)) return;
    XMoveResizeWindow(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display, False);
}

WindowCapture CaptureKitWindow() {
    WindowCapture capture;
    Display* display = nullptr;
    Window window = 0;
    if (!X11WindowOfKit(&display, &window)) return capture;
    // Syncs first, so errors from earlier requests go to the previous handler, not the ignoring
    // one.
    XSync(display, False);
    const auto previousHandler = XSetErrorHandler(IgnoreXError);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    // Only a viewable window is read; until then the capture stays empty.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    }
    // Syncs again before restoring, so any error from XGetImage is handled while errors are still
    // ignored.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    if (!image) return capture;
    capture.width = attributes.width;
    capture.height = attributes.height;
    for (int y = 0; y < capture.height; y++) {
        for (int x = 0; x < capture.width; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Row-major order, matching the index that WindowCapture::At uses.
            capture.pixels.push_back({ChannelOf(pixel, image->red_mask), ChannelOf(pixel, image->green_mask),
                                      ChannelOf(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return capture;
}

void KeepLoadedLibrariesMapped() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
