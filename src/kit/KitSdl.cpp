#include "kit/KitSdl.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

struct Loaded {
    Sdl functions;
    bool ok = false;
};

Loaded Load() {
    Loaded loaded;
    std::string error;
    loaded.ok = OpenSdl(kSdlLibrary, &loaded.functions, &error);
    if (!loaded.ok) {
        const std::string line = "tolv: SDL2 cannot be loaded, so the game has no window: " + error + "\n";
        std::fputs(line.c_str(), stderr);
    }
    return loaded;
}

const Loaded& Library() {
    static const Loaded loaded = Load();
    return loaded;
}

} // namespace

bool OpenSdl(const char* library, Sdl* functions, std::string* error) {
    void* const handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        *error = reason ? reason : std::string(library) + " cannot be loaded";
        return false;
    }
#define TOLV_SDL_RESOLVE(name)                                                                               \
    functions->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                             \
    if (functions->name == nullptr) {                                                                        \
        *error = std::string(library) + " has no " #name;                                                    \
        return false;                                                                                        \
    }
    TOLV_SDL_FUNCTIONS(TOLV_SDL_RESOLVE)
#undef TOLV_SDL_RESOLVE
    return true;
}

const Sdl* LoadSdl() {
    return Library().ok ? &Library().functions : nullptr;
}

const Sdl& Sdl2() {
    return Library().functions;
}
