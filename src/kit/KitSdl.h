// SDL2, opened when the window or its display is first needed. Linked into the program it
// would load some 45 libraries (X11, Wayland, PulseAudio, ALSA, systemd) and 4.5 MB of
// resident memory at every start, though a headless run never shows a window.
#pragma once

#include <SDL.h>

#include <string>

// Every SDL function the window, its input and the audio device call. SDL's macros that stand
// for a function (SDL_BlitSurface for SDL_UpperBlit, say) are listed by the function's own name.
#define TOLV_SDL_FUNCTIONS(X)                                                                                \
    X(SDL_CloseAudioDevice)                                                                                  \
    X(SDL_CreateRenderer)                                                                                    \
    X(SDL_CreateTexture)                                                                                     \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyRenderer)                                                                                   \
    X(SDL_DestroyTexture)                                                                                    \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_GL_GetProcAddress)                                                                                 \
    X(SDL_GetClosestDisplayMode)                                                                             \
    X(SDL_GetCurrentDisplayMode)                                                                             \
    X(SDL_GetCurrentVideoDriver)                                                                             \
    X(SDL_GetDesktopDisplayMode)                                                                             \
    X(SDL_GetDisplayMode)                                                                                    \
    X(SDL_GetDisplayUsableBounds)                                                                            \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetNumDisplayModes)                                                                                \
    X(SDL_GetRendererInfo)                                                                                   \
    X(SDL_GetRendererOutputSize)                                                                             \
    X(SDL_GetWindowDisplayIndex)                                                                             \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_OpenAudioDevice)                                                                                   \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_RenderClear)                                                                                       \
    X(SDL_RenderCopy)                                                                                        \
    X(SDL_RenderFlush)                                                                                       \
    X(SDL_RenderPresent)                                                                                     \
    X(SDL_SetHint)                                                                                           \
    X(SDL_SetRenderDrawColor)                                                                                \
    X(SDL_SetTextInputRect)                                                                                  \
    X(SDL_SetTextureBlendMode)                                                                               \
    X(SDL_SetTextureScaleMode)                                                                               \
    X(SDL_SetWindowBordered)                                                                                 \
    X(SDL_SetWindowDisplayMode)                                                                              \
    X(SDL_SetWindowFullscreen)                                                                               \
    X(SDL_SetWindowPosition)                                                                                 \
    X(SDL_SetWindowResizable)                                                                                \
    X(SDL_SetWindowSize)                                                                                     \
    X(SDL_SetWindowTitle)                                                                                    \
    X(SDL_ShowCursor)                                                                                        \
    X(SDL_ShowSimpleMessageBox)                                                                              \
    X(SDL_StartTextInput)                                                                                    \
    X(SDL_StopTextInput)                                                                                     \
    X(SDL_UpdateTexture)                                                                                     \
    X(SDL_UpdateWindowSurfaceRects)                                                                          \
    X(SDL_WarpMouseInWindow)                                                                                 \
    X(SDL_free)                                                                                              \
    X(SDL_getenv)

// The functions, each of the type SDL's own header gives it.
struct Sdl {
#define TOLV_SDL_POINTER(name) decltype(&::name) name = nullptr;
    TOLV_SDL_FUNCTIONS(TOLV_SDL_POINTER)
#undef TOLV_SDL_POINTER
};

// The library SDL2's programs are linked against.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Opens the library (a name for dlopen) and finds every function of the table in it; false,
// with the reason in *error, when the library or one of the functions is missing. The library
// stays open for the rest of the run.
bool OpenSdl(const char* library, Sdl* functions, std::string* error);
// kSdlLibrary, opened once: nullptr, after one line on stderr saying why, when it cannot be.
const Sdl* LoadSdl();
// The functions once LoadSdl succeeded.
const Sdl& Sdl2();
