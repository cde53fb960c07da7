/*
 * Load opens kSdlLibrary through OpenSdl and says one line when that fails; LoadSdl and Sdl2 both
 * reach it through LoadOnce<Sdl, Load>.
 */
#include "kit/KitSdl.h"

#include "kit/KitSay.h"

namespace {

SharedFunctions<Sdl> Load() {
    SharedFunctions<Sdl> loaded = OpenSdl(kSdlLibrary);
    if (!loaded.error.empty()) {
        SayLine("SDL2 cannot be loaded, so the game has no window: " + loaded.error);
    }
    return loaded;
}

} // namespace

SharedFunctions<Sdl> OpenSdl(const std::string& library) {
    SharedFunctions<Sdl> loaded;
    void* const sdl = OpenSharedLibrary(library, &loaded.error);
    // Each entry of the list names the handle sdl, so this local must keep that name.
    TOLV_SDL_FUNCTIONS(TOLV_FIND_SHARED_FUNCTION)
    return loaded;
}

const Sdl* LoadSdl() {
    std::string reason;
    return LoadOnce<Sdl, Load>().Get(&reason);
}

const Sdl& Sdl2() {
    return LoadOnce<Sdl, Load>().functions;
}
