/*
 * Resolves the libtheoradec functions named by TOLV_THEORA_FUNCTIONS on first use; LoadTheora and
 * Th share the one table LoadOnce keeps.
 */
#include "kit/KitTheora.h"

namespace {

SharedFunctions<Theora> Load() {
    SharedFunctions<Theora> loaded;
    // The handle must be named theoradec, the first argument each macro entry uses.
    void* const theoradec = OpenSharedLibrary(kTheoraDecoderLibrary, &loaded.error);
    TOLV_THEORA_FUNCTIONS(TOLV_FIND_SHARED_FUNCTION)
    return loaded;
}

} // namespace

const Theora* LoadTheora(std::string* error) {
    return LoadOnce<Theora, Load>().Get(error);
}

const Theora& Th() {
    return LoadOnce<Theora, Load>().functions;
}
