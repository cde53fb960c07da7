// The SDL backend: the real window. The back buffer is uploaded to a streaming texture and
// scaled into the window with its aspect kept (black bars where the shapes differ).
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "kit/KitBackend.h"
#include "kit/KitInput.h"
#include "kit/KitMenuStrip.h"
#include "kit/KitSay.h"
#include "kit/KitScanCodes.h"
#include "kit/KitSdl.h"
#include "kit/KitSoundMixer.h"
#include "kit/Sjis.h"

namespace {

// The pacing used when the display does not say its rate.
const int kAssumedRefreshRate = 60;
// Presents of an unchanged picture after the window changed.
const int kSettlingPresents = 3;

struct SdlWindow {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // SDL's software renderer draws straight into the window surface, which keeps its pixels
    // between presents: a part of it can be sent to the display server alone.
    bool rendersIntoWindowSurface = false;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    // The texture does not hold the frame the window shows (a black frame was shown by a
    // clear): the next upload is whole.
    bool textureBehind = false;
    // The window menu's strip above the picture, and the strip height the window was sized for.
    SDL_Texture* stripTexture = nullptr;
    int stripTextureWidth = 0;
    int sizedStripHeight = 0;
    // The back-buffer size the window was last fitted to.
    int fittedWidth = 0;
    int fittedHeight = 0;
    // The window size the kit last asked for; a resize to any other size came from the player.
    int requestedWidth = 0;
    int requestedHeight = 0;
    // The pointer in window coordinates.
    int pointerX = 0;
    int pointerY = 0;
    // The renderer's output and the window in their own pixels, read again only when the
    // window changed size: each query may be a round trip to the display server.
    int outputWidth = 1;
    int outputHeight = 1;
    int windowWidth = 1;
    int windowHeight = 1;
    // The display's refresh rate as it reports it (0 unknown), read again when the window
    // moves to another display.
    int refreshRate = 0;
    // The interval between presents as measured where the display does not say its rate.
    double measuredIntervalMs = 0.0;
    double lastPresentMs = 0.0;
    // Presents still to make of an unchanged picture after the window changed: the display
    // server may follow a change a frame or two after it reported it.
    int settlingPresents = 0;
};

SdlWindow& Window() {
    static SdlWindow sdl;
    return sdl;
}

void ReportSdlError(const char* what) {
    SayLine(std::string(what) + ": " + Sdl2().SDL_GetError());
}

// Without a display SDL quietly picks a driver that shows nothing, and the game would run for
// ever unseen. Such a driver is used only when the player named it in SDL_VIDEODRIVER.
bool IsUnaskedInvisibleDriver() {
    const char* asked = Sdl2().SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    const char* driver = Sdl2().SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Once SDL found no display it is not asked again: each attempt would probe every driver anew.
bool gNoDisplay = false;

void ReportNoDisplay() {
    gNoDisplay = true;
    SayLine("no display to show the game on; run it inside a desktop session, or use "
            "TOLV_KIT=headless with a replay (TOLV_REPLAY)");
}

// Xlib ends the process by itself when the display connection breaks, with its own message and
// nothing saved. Its handler is replaced through the library SDL loaded for its X11 driver.
struct _XDisplay;
using XIoErrorHandler = int (*)(_XDisplay*);

int EndOnX11IoError(_XDisplay*) {
    EndAfterLostDisplay();
}

void WatchX11Connection() {
    const char* driver = Sdl2().SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using SetHandler = XIoErrorHandler (*)(XIoErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(EndOnX11IoError);
}

bool StartVideo() {
    SdlWindow& sdl = Window();
    if (sdl.videoStarted) return true;
    if (gNoDisplay) return false;
    if (!LoadSdl()) {
        gNoDisplay = true;
        return false;
    }
    if (Sdl2().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportSdlError("cannot start the video system");
        return false;
    }
    if (IsUnaskedInvisibleDriver()) {
        Sdl2().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ReportNoDisplay();
        return false;
    }
    WatchX11Connection();
    sdl.videoStarted = true;
    return true;
}

int DisplayIndex() {
    const int index = Window().window ? Sdl2().SDL_GetWindowDisplayIndex(Window().window) : 0;
    return std::max(index, 0);
}

void WindowSizeForScale(const BackBuffer& buffer, int* width, int* height) {
    const KitWindowState& state = GetKitWindowState();
    *width = std::max(1, static_cast<int>(std::lround(buffer.width * state.scaleX)));
    *height = std::max(1, static_cast<int>(std::lround(buffer.height * state.scaleY)));
}

// The scaled picture with the menu strip above it.
void RequestWindowSize() {
    SdlWindow& sdl = Window();
    WindowSizeForScale(PeekBackBuffer(), &sdl.requestedWidth, &sdl.requestedHeight);
    sdl.sizedStripHeight = MenuStripHeight();
    sdl.requestedHeight += sdl.sizedStripHeight;
}

void ReadOutputSize();

void ResizeWindowToScale() {
    SdlWindow& sdl = Window();
    RequestWindowSize();
    Sdl2().SDL_SetWindowSize(sdl.window, sdl.requestedWidth, sdl.requestedHeight);
    ReadOutputSize();
}

// Full screen in a display mode of the back buffer's size when the display offers one,
// else over the desktop with bars.
int EnterFullScreen(const BackBuffer& buffer) {
    SdlWindow& sdl = Window();
    SDL_DisplayMode wanted = {0, buffer.width, buffer.height, 0, nullptr};
    SDL_DisplayMode closest;
    if (Sdl2().SDL_GetClosestDisplayMode(DisplayIndex(), &wanted, &closest) && closest.w == buffer.width &&
        closest.h == buffer.height && Sdl2().SDL_SetWindowDisplayMode(sdl.window, &closest) == 0 &&
        Sdl2().SDL_SetWindowFullscreen(sdl.window, SDL_WINDOW_FULLSCREEN) == 0) {
        ReadOutputSize();
        return 0;
    }
    if (Sdl2().SDL_SetWindowFullscreen(sdl.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
        ReadOutputSize();
        return 0;
    }
    ReportSdlError("cannot enter full screen");
    return -1;
}

// The window must show the picture again.
void WindowChanged() {
    ForgetShownFrame();
    Window().settlingPresents = kSettlingPresents;
}

// After the window changed size, by the player or by the kit, and after the renderer was made.
void ReadOutputSize() {
    SdlWindow& sdl = Window();
    Sdl2().SDL_GetRendererOutputSize(sdl.renderer, &sdl.outputWidth, &sdl.outputHeight);
    Sdl2().SDL_GetWindowSize(sdl.window, &sdl.windowWidth, &sdl.windowHeight);
    WindowChanged();
}

// Output pixels per window coordinate (above 1 on high-density displays).
void OutputDensity(double* x, double* y) {
    const SdlWindow& sdl = Window();
    *x = static_cast<double>(sdl.outputWidth) / std::max(sdl.windowWidth, 1);
    *y = static_cast<double>(sdl.outputHeight) / std::max(sdl.windowHeight, 1);
}

// The output rows the menu strip takes at the top of the window.
int StripBand() {
    double densityX = 1.0, densityY = 1.0;
    OutputDensity(&densityX, &densityY);
    return static_cast<int>(std::lround(MenuStripHeight() * densityY));
}

// Where the back buffer lands in the renderer's output, in output pixels: below the menu
// strip, in the rest of the window.
SDL_Rect PictureRect(const BackBuffer& buffer) {
    SdlWindow& sdl = Window();
    const KitWindowState& state = GetKitWindowState();
    const int outputWidth = std::max(sdl.outputWidth, 1);
    int outputHeight = std::max(sdl.outputHeight, 1);
    const int band = StripBand();
    outputHeight = std::max(outputHeight - band, 1);
    if (state.fit || !state.windowed) {
        const double scale = std::min(static_cast<double>(outputWidth) / buffer.width,
                                      static_cast<double>(outputHeight) / buffer.height);
        const int width = static_cast<int>(std::lround(buffer.width * scale));
        const int height = static_cast<int>(std::lround(buffer.height * scale));
        return {(outputWidth - width) / 2, band + (outputHeight - height) / 2, width, height};
    }
    double densityX = 1.0, densityY = 1.0;
    OutputDensity(&densityX, &densityY);
    int width = 0, height = 0;
    WindowSizeForScale(buffer, &width, &height);
    return {0, band, static_cast<int>(width * densityX), static_cast<int>(height * densityY)};
}

void MapPointerToBackBuffer() {
    const SdlWindow& sdl = Window();
    const BackBuffer& buffer = PeekBackBuffer();
    const SDL_Rect picture = PictureRect(buffer);
    double densityX = 1.0, densityY = 1.0;
    OutputDensity(&densityX, &densityY);
    KitInputState& input = GetKitInputState();
    input.mouseX = static_cast<int>(
        std::floor((sdl.pointerX * densityX - picture.x) * buffer.width / std::max(picture.w, 1)));
    input.mouseY = static_cast<int>(
        std::floor((sdl.pointerY * densityY - picture.y) * buffer.height / std::max(picture.h, 1)));
}

int RefreshRate();

// A GL driver that rasterises on the CPU costs more for each upload and scale than SDL's own
// software renderer, which blits straight to the window surface.
bool IsSoftwareGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (Sdl2().SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(Sdl2().SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"}) {
        if (text.find(software) != std::string::npos) return true;
    }
    return false;
}

// Without a device node of a graphics card (the kernel's DRM nodes, or the NVIDIA driver's),
// any GL driver rasterises on the CPU: it is not even loaded, which saves its memory too.
bool HasGraphicsDevice() {
    struct stat node;
    return stat("/dev/dri", &node) == 0 || stat("/dev/nvidiactl", &node) == 0;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        HasGraphicsDevice()
            ? Sdl2().SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer && IsSoftwareGlRenderer(renderer)) {
        Sdl2().SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (renderer) return renderer;
    // The software renderer's window surface goes to the display server as it is, not through
    // a GL texture of its own.
    Sdl2().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return Sdl2().SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

int Initialize() {
    if (!StartVideo()) return -1;
    SdlWindow& sdl = Window();
    const KitWindowState& state = GetKitWindowState();
    const BackBuffer& buffer = PeekBackBuffer();
    RequestWindowSize();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (state.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (state.style == 2) flags |= SDL_WINDOW_BORDERLESS;
    const int x = state.positioned ? state.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = state.positioned ? state.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    sdl.window = Sdl2().SDL_CreateWindow(SjisToUtf8(state.title).c_str(), x, y, sdl.requestedWidth,
                                         sdl.requestedHeight, flags);
    if (!sdl.window) {
        ReportSdlError("cannot make the window");
        return -1;
    }
    sdl.renderer = CreateRenderer(sdl.window);
    if (!sdl.renderer) {
        ReportSdlError("cannot make the renderer");
        Sdl2().SDL_DestroyWindow(sdl.window);
        sdl.window = nullptr;
        return -1;
    }
    SDL_RendererInfo info;
    sdl.rendersIntoWindowSurface =
        Sdl2().SDL_GetRendererInfo(sdl.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    sdl.fittedWidth = buffer.width;
    sdl.fittedHeight = buffer.height;
    ReadOutputSize();
    sdl.refreshRate = RefreshRate();
    Sdl2().SDL_ShowCursor(state.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    // SDL starts with text input on; the input method stays out of the way until a name
    // field asks for it.
    Sdl2().SDL_StopTextInput();
    if (!state.windowed && EnterFullScreen(buffer) != 0) GetKitWindowState().windowed = true;
    return 0;
}

void Shutdown() {
    SdlWindow& sdl = Window();
    if (sdl.texture) Sdl2().SDL_DestroyTexture(sdl.texture);
    if (sdl.stripTexture) Sdl2().SDL_DestroyTexture(sdl.stripTexture);
    if (sdl.renderer) Sdl2().SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window) Sdl2().SDL_DestroyWindow(sdl.window);
    if (sdl.videoStarted) Sdl2().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdl = SdlWindow{};
}

int MouseButtonBit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

// Only a windowed size other than the one the scale in force gives is the player's doing;
// the size the kit last asked for may be one the player has dragged away from since. A
// switch of the window mode reports sizes too; by the time they are read the window may
// have changed again, so an event that no longer matches the window is history.
bool IsPlayerResize(int width, int height) {
    const SdlWindow& sdl = Window();
    if (!GetKitWindowState().windowed) return false;
    int scaledWidth = 0, scaledHeight = 0;
    WindowSizeForScale(PeekBackBuffer(), &scaledWidth, &scaledHeight);
    if (width == scaledWidth && height == scaledHeight + sdl.sizedStripHeight) return false;
    int currentWidth = 0, currentHeight = 0;
    Sdl2().SDL_GetWindowSize(sdl.window, &currentWidth, &currentHeight);
    return width == currentWidth && height == currentHeight;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    KitInputState& input = GetKitInputState();
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        input.closed = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        input.active = true;
        // A Shift held since before the window had the focus sends no key event: the window
        // system's state of the keys is read now. Holding it at start puts a full screen that
        // does not work back into a window.
        const SDL_Keymod held = Sdl2().SDL_GetModState();
        NoteKeyChange(KEY_LSHIFT, (held & KMOD_LSHIFT) != 0);
        NoteKeyChange(KEY_RSHIFT, (held & KMOD_RSHIFT) != 0);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        input.active = false;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        TrackMenuStripPointer(-1, -1);
        break;
    case SDL_WINDOWEVENT_RESIZED:
        if (IsPlayerResize(event.data1, event.data2))
            NoteUserWindowResize(event.data1, event.data2 - Window().sizedStripHeight);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ReadOutputSize();
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        Window().refreshRate = RefreshRate();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
        WindowChanged();
        break;
    default:
        break;
    }
}

// The texture is gone with the device; the engine re-makes its own graphs as well.
void ForgetTextureAfterReset() {
    SdlWindow& sdl = Window();
    if (sdl.texture) Sdl2().SDL_DestroyTexture(sdl.texture);
    sdl.texture = nullptr;
    if (sdl.stripTexture) Sdl2().SDL_DestroyTexture(sdl.stripTexture);
    sdl.stripTexture = nullptr;
    WindowChanged();
    RunGraphRestoreCallback();
}

void HandleEvent(SDL_Event& event) {
    KitInputState& input = GetKitInputState();
    SdlWindow& sdl = Window();
    switch (event.type) {
    case SDL_QUIT:
        input.closed = true;
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_MOUSEMOTION:
        sdl.pointerX = event.motion.x;
        sdl.pointerY = event.motion.y;
        TrackMenuStripPointer(sdl.pointerX, sdl.pointerY);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        sdl.pointerX = event.button.x;
        sdl.pointerY = event.button.y;
        if (event.type == SDL_MOUSEBUTTONDOWN && sdl.pointerY < MenuStripHeight()) {
            // The menu strip takes a press over it; the game never sees it.
            if (event.button.button == SDL_BUTTON_LEFT) PressMenuStrip(sdl.pointerX);
        } else {
            NoteButtonChange(MouseButtonBit(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_MOUSEWHEEL:
        input.wheelSteps += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        NoteKeyChange(KeyCodeFromSdlScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        input.typedText += Utf8ToSjis(event.text.text);
        input.composition.clear();
        break;
    case SDL_TEXTEDITING:
        input.composition = Utf8ToSjis(event.edit.text);
        break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
        if (event.drop.file && event.type == SDL_DROPFILE)
            input.droppedFiles.push_back(Utf8ToSjis(event.drop.file));
        Sdl2().SDL_free(event.drop.file);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        ForgetTextureAfterReset();
        break;
    default:
        break;
    }
}

void PumpEvents() {
    BeginInputPump();
    SDL_Event event;
    while (Sdl2().SDL_PollEvent(&event))
        HandleEvent(event);
    MapPointerToBackBuffer();
}

int RefreshRate() {
    if (!StartVideo()) return 0;
    SDL_DisplayMode mode;
    if (Sdl2().SDL_GetCurrentDisplayMode(DisplayIndex(), &mode) != 0) return 0;
    return mode.refresh_rate;
}

// The window follows a new back-buffer size: its scaled size in a window, a display mode of
// that size in a true full screen. A window also grows or shrinks as the menu strip comes
// and goes.
void FitWindowToBackBuffer(const BackBuffer& buffer) {
    SdlWindow& sdl = Window();
    const bool resized = buffer.width != sdl.fittedWidth || buffer.height != sdl.fittedHeight;
    sdl.fittedWidth = buffer.width;
    sdl.fittedHeight = buffer.height;
    if (GetKitWindowState().windowed) {
        if (resized || MenuStripHeight() != sdl.sizedStripHeight) ResizeWindowToScale();
    } else if (resized) {
        EnterFullScreen(buffer);
    }
}

// The menu strip at the window's width, scaled into the output rows above the picture; it is
// uploaded again only when it was drawn again.
void DrawMenuStrip(int band) {
    SdlWindow& sdl = Window();
    BackBuffer& strip = GetMenuStripPicture(sdl.windowWidth);
    if (!sdl.stripTexture || sdl.stripTextureWidth != strip.width) {
        if (sdl.stripTexture) Sdl2().SDL_DestroyTexture(sdl.stripTexture);
        sdl.stripTexture = Sdl2().SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_BGRA32,
                                                    SDL_TEXTUREACCESS_STREAMING, strip.width, strip.height);
        sdl.stripTextureWidth = strip.width;
        if (!sdl.stripTexture) return;
        Sdl2().SDL_SetTextureBlendMode(sdl.stripTexture, SDL_BLENDMODE_NONE);
        strip.shown = false;
    }
    if (!strip.shown)
        Sdl2().SDL_UpdateTexture(sdl.stripTexture, nullptr, strip.pixels.data(), strip.width * 4);
    strip.shown = true;
    const SDL_Rect where = {0, 0, sdl.outputWidth, band};
    Sdl2().SDL_RenderCopy(sdl.renderer, sdl.stripTexture, nullptr, &where);
}

// False when the texture could not be made; *fresh when it was made anew (and holds nothing).
bool PrepareTexture(const BackBuffer& buffer, bool* fresh) {
    SdlWindow& sdl = Window();
    *fresh = false;
    if (sdl.texture && sdl.textureWidth == buffer.width && sdl.textureHeight == buffer.height) return true;
    *fresh = true;
    if (sdl.texture) Sdl2().SDL_DestroyTexture(sdl.texture);
    // BGRA32 names the byte order, B, G, R, A, on every machine, as the back buffer has it.
    sdl.texture = Sdl2().SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STREAMING,
                                           buffer.width, buffer.height);
    if (!sdl.texture) {
        ReportSdlError("cannot make the screen texture");
        return false;
    }
    // The back buffer's alpha means nothing on the screen.
    Sdl2().SDL_SetTextureBlendMode(sdl.texture, SDL_BLENDMODE_NONE);
    Sdl2().SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeLinear);
    sdl.textureWidth = buffer.width;
    sdl.textureHeight = buffer.height;
    return true;
}

// The clock needs no SDL: the engine reads it before the window is made.
double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepFor(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Where the display does not say its rate, the interval is what the presents that vsync held
// took; presents that come back at once (no vsync) leave the assumed rate in force.
double RefreshIntervalMs() {
    const SdlWindow& sdl = Window();
    if (sdl.refreshRate > 0) return 1000.0 / sdl.refreshRate;
    return sdl.measuredIntervalMs > 0.0 ? sdl.measuredIntervalMs : 1000.0 / kAssumedRefreshRate;
}

// An interval from 4 ms to 100 ms is a refresh that held the present; a running average
// keeps one late frame from moving it much.
void MeasurePresentInterval(double sinceLastMs) {
    SdlWindow& sdl = Window();
    if (sdl.refreshRate > 0 || sinceLastMs < 4.0 || sinceLastMs > 100.0) return;
    sdl.measuredIntervalMs =
        sdl.measuredIntervalMs > 0.0 ? sdl.measuredIntervalMs * 0.9 + sinceLastMs * 0.1 : sinceLastMs;
}

// The main loop relies on the present to pace it. Where vsync does not hold the present
// (no support, a software renderer, a hidden window, a virtual display, or no present at all
// because nothing changed) the frame sleeps out the rest of one refresh interval.
void WaitForRefreshInterval(bool presented) {
    SdlWindow& sdl = Window();
    const double before = NowMs();
    if (presented) MeasurePresentInterval(before - sdl.lastPresentMs);
    const double earliest = sdl.lastPresentMs + RefreshIntervalMs();
    if (before + 1.0 < earliest) SleepFor(static_cast<int>(earliest - before + 0.5));
    sdl.lastPresentMs = NowMs();
}

// Uploads what the window lacks of the frame: its changed area, or all of it.
bool UploadFrame(const BackBuffer& buffer, bool whole) {
    const SdlWindow& sdl = Window();
    const PixelArea area = whole ? PixelArea{0, 0, buffer.width, buffer.height} : buffer.changed;
    const SDL_Rect rect = {area.x, area.y, area.width, area.height};
    const uint8_t* first = buffer.pixels.data() + (static_cast<size_t>(area.y) * buffer.width + area.x) * 4;
    if (Sdl2().SDL_UpdateTexture(sdl.texture, &rect, first, buffer.width * 4) == 0) return true;
    ReportSdlError("cannot upload the frame");
    return false;
}

// Sends only the changed area to the display server, where the window surface holds the rest
// of the picture unscaled; false when the whole picture must be presented instead (a scaled
// area would not match the edges of its scaled surroundings).
bool PresentChangedArea(const BackBuffer& buffer) {
    SdlWindow& sdl = Window();
    const SDL_Rect picture = PictureRect(buffer);
    if (!sdl.rendersIntoWindowSurface || picture.w != buffer.width || picture.h != buffer.height)
        return false;
    const SDL_Rect source = {buffer.changed.x, buffer.changed.y, buffer.changed.width, buffer.changed.height};
    const SDL_Rect target = {picture.x + source.x, picture.y + source.y, source.w, source.h};
    return Sdl2().SDL_RenderCopy(sdl.renderer, sdl.texture, &source, &target) == 0 &&
           Sdl2().SDL_RenderFlush(sdl.renderer) == 0 &&
           Sdl2().SDL_UpdateWindowSurfaceRects(sdl.window, &target, 1) == 0;
}

int Present(const BackBuffer& buffer) {
    SdlWindow& sdl = Window();
    FitWindowToBackBuffer(buffer);
    bool fresh = false;
    if (!PrepareTexture(buffer, &fresh)) return -1;
    const int band = StripBand();
    const bool stripChanged = band > 0 && !GetMenuStripPicture(sdl.windowWidth).shown;
    const bool settling = sdl.settlingPresents > 0;
    if (settling) --sdl.settlingPresents;
    if (buffer.shown && !fresh && !stripChanged && !settling) {
        WaitForRefreshInterval(false);
        return 0;
    }
    // A frame still waiting for its clear is black, which the renderer's clear shows without
    // the frame's bytes: the texture then lags behind the frame until a whole upload.
    const bool black = buffer.clearPending;
    if (black) {
        sdl.textureBehind = true;
    } else if (!buffer.shown || fresh || sdl.textureBehind) {
        if (!UploadFrame(buffer, buffer.changedWhole || fresh || sdl.textureBehind)) return -1;
        sdl.textureBehind = false;
    }
    const bool areaOnly =
        !black && !buffer.shown && !buffer.changedWhole && !fresh && !stripChanged && !settling;
    if (!areaOnly || !PresentChangedArea(buffer)) {
        Sdl2().SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        Sdl2().SDL_RenderClear(sdl.renderer);
        const SDL_Rect picture = PictureRect(buffer);
        if (!black) Sdl2().SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &picture);
        if (band > 0) DrawMenuStrip(band);
        Sdl2().SDL_RenderPresent(sdl.renderer);
    }
    WaitForRefreshInterval(true);
    return 0;
}

// Counted from the first reading.
uint64_t Milliseconds() {
    static const double start = NowMs();
    return static_cast<uint64_t>(NowMs() - start);
}

void ApplyTitle() {
    Sdl2().SDL_SetWindowTitle(Window().window, SjisToUtf8(GetKitWindowState().title).c_str());
}

void ApplyResizable() {
    Sdl2().SDL_SetWindowResizable(Window().window, GetKitWindowState().resizable ? SDL_TRUE : SDL_FALSE);
}

void ApplyScale() {
    if (GetKitWindowState().windowed) ResizeWindowToScale();
}

int ApplyWindowMode() {
    SdlWindow& sdl = Window();
    if (!GetKitWindowState().windowed) return EnterFullScreen(PeekBackBuffer());
    if (Sdl2().SDL_SetWindowFullscreen(sdl.window, 0) != 0) {
        ReportSdlError("cannot leave full screen");
        return -1;
    }
    ResizeWindowToScale();
    return 0;
}

void ApplyStyle() {
    Sdl2().SDL_SetWindowBordered(Window().window, GetKitWindowState().style == 2 ? SDL_FALSE : SDL_TRUE);
}

void ApplyPosition() {
    Sdl2().SDL_SetWindowPosition(Window().window, GetKitWindowState().x, GetKitWindowState().y);
}

void ApplyCursorVisible() {
    Sdl2().SDL_ShowCursor(GetKitWindowState().cursorVisible ? SDL_ENABLE : SDL_DISABLE);
}

// A back-buffer point in window coordinates.
SDL_Point WindowPointOf(int x, int y) {
    const BackBuffer& buffer = PeekBackBuffer();
    const SDL_Rect picture = PictureRect(buffer);
    double densityX = 1.0, densityY = 1.0;
    OutputDensity(&densityX, &densityY);
    const double outputX = picture.x + (x + 0.5) * picture.w / buffer.width;
    const double outputY = picture.y + (y + 0.5) * picture.h / buffer.height;
    return {static_cast<int>(outputX / densityX), static_cast<int>(outputY / densityY)};
}

void WarpMouse(int x, int y) {
    const SDL_Point point = WindowPointOf(x, y);
    Sdl2().SDL_WarpMouseInWindow(Window().window, point.x, point.y);
}

void SetTextInput(bool on, int x, int y, int width, int height) {
    // Without a window there is no input method to steer; the window starts with it off.
    if (!Window().window) return;
    if (!on) {
        Sdl2().SDL_StopTextInput();
        return;
    }
    const SDL_Point topLeft = WindowPointOf(x, y);
    const SDL_Point bottomRight = WindowPointOf(x + width, y + height);
    SDL_Rect area = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    Sdl2().SDL_SetTextInputRect(&area);
    Sdl2().SDL_StartTextInput();
}

std::vector<DisplayMode> DisplayModes() {
    std::vector<DisplayMode> modes;
    if (!StartVideo()) return modes;
    const int display = DisplayIndex();
    const int count = Sdl2().SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode mode;
        // Bytes, not significant bits: a 24-bit colour mode in 4-byte pixels is a 32-bit mode.
        if (Sdl2().SDL_GetDisplayMode(display, i, &mode) == 0) {
            modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8});
        }
    }
    return modes;
}

void DesktopBounds(int* width, int* height, int* workAreaHeight) {
    *width = 0;
    *height = 0;
    *workAreaHeight = 0;
    if (!StartVideo()) return;
    const int display = DisplayIndex();
    SDL_DisplayMode mode;
    if (Sdl2().SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    }
    SDL_Rect usable;
    *workAreaHeight = Sdl2().SDL_GetDisplayUsableBounds(display, &usable) == 0 ? usable.h : *height;
}

void ShowErrorBox(const std::string& utf8) {
    if (!Window().window) return;
    Sdl2().SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, SjisToUtf8(GetKitWindowState().title).c_str(),
                                    utf8.c_str(), Window().window);
}

const KitBackend kSdlBackend = {
    .initialize = Initialize,
    .shutdown = Shutdown,
    .pumpEvents = PumpEvents,
    .present = Present,
    .milliseconds = Milliseconds,
    .sleep = SleepFor,
    .applyTitle = ApplyTitle,
    .applyResizable = ApplyResizable,
    .applyScale = ApplyScale,
    .applyWindowMode = ApplyWindowMode,
    .applyStyle = ApplyStyle,
    .applyPosition = ApplyPosition,
    .applyCursorVisible = ApplyCursorVisible,
    .warpMouse = WarpMouse,
    .displayRefreshRate = RefreshRate,
    .displayModes = DisplayModes,
    .desktopBounds = DesktopBounds,
    .setTextInput = SetTextInput,
    .showErrorBox = ShowErrorBox,
    .openAudio = OpenSdlAudioDevice,
    .closeAudio = CloseSdlAudioDevice,
};

} // namespace

const KitBackend& GetSdlBackend() {
    return kSdlBackend;
}

SDL_Window* GetSdlKitWindow() {
    return Window().window;
}
