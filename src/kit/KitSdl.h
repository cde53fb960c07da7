// SDL2, opened when the window or its display is first needed. Linked into the program it
// would load some 45 libraries (X11, Wayland, PulseAudio, ALSA, systemd) and 4.5 MB of
// resident memory at every start, though a headless run never shows a window.
#pragma once

#include <SDL.h>

#include <string>

#include "kit/KitSharedLibrary.h"

// Every SDL function the window, its input and the audio device call. SDL's macros that stand
// for a function (SDL_BlitSurface for SDL_UpperBlit, say) are listed by the function's own name.
#define TOLV_SDL_FUNCTIONS(X)                                                                                \
    X(sdl, SDL_CloseAudioDevice)                                                                             \
    X(sdl, SDL_CreateRenderer)                                                                               \
    X(sdl, SDL_CreateTexture)                                                                                \
    X(sdl, SDL_CreateWindow)                                                                                 \
    X(sdl, SDL_DestroyRenderer)                                                                              \
    X(sdl, SDL_DestroyTexture)                                                                               \
    X(sdl, SDL_DestroyWindow)                                                                                \
    X(sdl, SDL_GL_GetProcAddress)                                                                            \
    X(sdl, SDL_GetClosestDisplayMode)                                                                        \
    X(sdl, SDL_GetCurrentDisplayMode)                                                                        \
    X(sdl, SDL_GetCurrentVideoDriver)                                                                        \
    X(sdl, SDL_GetDesktopDisplayMode)                                                                        \
    X(sdl, SDL_GetDisplayMode)                                                                               \
    X(sdl, SDL_GetDisplayUsableBounds)                                                                       \
    X(sdl, SDL_GetError)                                                                                     \
    X(sdl, SDL_GetModState)                                                                                  \
    X(sdl, SDL_GetNumDisplayModes)                                                                           \
    X(sdl, SDL_GetRendererInfo)                                                                              \
    X(sdl, SDL_GetRendererOutputSize)                                                                        \
    X(sdl, SDL_GetWindowDisplayIndex)                                                                        \
    X(sdl, SDL_GetWindowSize)                                                                                \
    X(sdl, SDL_InitSubSystem)                                                                                \
    X(sdl, SDL_OpenAudioDevice)                                                                              \
    X(sdl, SDL_PauseAudioDevice)                                                                             \
    X(sdl, SDL_PollEvent)                                                                                    \
    X(sdl, SDL_QuitSubSystem)                                                                                \
    X(sdl, SDL_RenderClear)                                                                                  \
    X(sdl, SDL_RenderCopy)                                                                                   \
    X(sdl, SDL_RenderFlush)                                                                                  \
    X(sdl, SDL_RenderPresent)                                                                                \
    X(sdl, SDL_SetHint)                                                                                      \
    X(sdl, SDL_SetRenderDrawColor)                                                                           \
    X(sdl, SDL_SetTextInputRect)                                                                             \
    X(sdl, SDL_SetTextureBlendMode)                                                                          \
    X(sdl, SDL_SetTextureScaleMode)                                                                          \
    X(sdl, SDL_SetWindowBordered)                                                                            \
    X(sdl, SDL_SetWindowDisplayMode)                                                                         \
    X(sdl, SDL_SetWindowFullscreen)                                                                          \
    X(sdl, SDL_SetWindowPosition)                                                                            \
    X(sdl, SDL_SetWindowResizable)                                                                           \
    X(sdl, SDL_SetWindowSize)                                                                                \
    X(sdl, SDL_SetWindowTitle)                                                                               \
    X(sdl, SDL_ShowCursor)                                                                                   \
    X(sdl, SDL_ShowSimpleMessageBox)                                                                         \
    X(sdl, SDL_StartTextInput)                                                                               \
    X(sdl, SDL_StopTextInput)                                                                                \
    X(sdl, SDL_UpdateTexture)                                                                                \
    X(sdl, SDL_UpdateWindowSurfaceRects)                                                                     \
    X(sdl, SDL_WarpMouseInWindow)                                                                            \
    X(sdl, SDL_free)                                                                                         \
    X(sdl, SDL_getenv)

// The functions, each of the type SDL's own header gives it.
struct Sdl {
    TOLV_SDL_FUNCTIONS(TOLV_SHARED_FUNCTION_POINTER)
};

// The library SDL2's programs are linked against.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The library of that name (for dlopen) opened for the rest of the run, and every function of
// the table found in it; the reason in the error when the library or a function is missing.
SharedFunctions<Sdl> OpenSdl(const std::string& library);
// kSdlLibrary, opened once: nullptr, after one line on stderr saying why, when it cannot be.
const Sdl* LoadSdl();
// The functions once LoadSdl succeeded.
const Sdl& Sdl2();
